/*
 * Moves a passenger with a tween and keeps the walking animation in step with it. Both public
 * moves end in Walk(), whose completion callback turns the animation off and deactivates the
 * object.
 */
#include "game/pickup/Civillian.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace game {

void Civillian::MoveToBus(const engine::Transform& busPos) { Walk(busPos.position()); }

void Civillian::MoveToDest(const engine::Transform& dropPoint) {
    gameObject()->SetActive(true);
    const engine::Vec3 to = dropPoint.position();
    const engine::Vec3 along = to - transform().position();
    // A passenger already at the drop point has no direction to face, so the rotation is left
    // alone.
    if (glm::length(along) > 1e-5f) transform().SetRotation(engine::LookRotation(along));
    Walk(to);
}

// Stops only move tweens, so tweens of other kinds on the passenger keep running.
void Civillian::Walk(const engine::Vec3& to) {
    // A second walk replaces the first rather than fighting it.
    for (engine::Tween* running : engine::TweensOf(*gameObject()))
        if (running->kind() == engine::TweenKind::Move) running->Stop();
    SetWalking(true);
    engine::TweenDesc walk;
    walk.kind = engine::TweenKind::Move;
    walk.target = to;
    walk.time = kWalkSeconds;
    walk.easeType = "linear";
    // The tween may finish after the passenger is destroyed; the Ref then yields null.
    engine::Ref<Civillian> self(this);
    walk.onComplete = [self] {
        if (Civillian* c = self.get()) {
            c->SetWalking(false);
            c->gameObject()->SetActive(false);
        }
    };
    engine::StartTween(*gameObject(), std::move(walk));
}

void Civillian::SetWalking(bool walking) {
    if (auto* animator = gameObject()->GetComponentInChildren<engine::Animator>(true))
        animator->SetBool("Walk", walking);
}

} // namespace game
