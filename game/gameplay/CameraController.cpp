/*
 * Eases the camera towards one target's rotation and another's position, with a smoothing time of
 * three frame lengths; an unset target leaves its part alone.
 */
#include "game/gameplay/CameraController.h"

#include "engine/core/Time.h"

namespace game {

void CameraController::Update() {
    const float dt = engine::Time::deltaTime;
    engine::Transform& own = transform();
    if (const engine::GameObject* target = _Target.get())
        own.SetRotation(engine::Slerp(own.rotation(), target->transform().rotation(), dt));
    if (const engine::GameObject* target = _moveTarget.get())
        own.SetPosition(engine::SmoothDamp(own.position(), target->transform().position(), zeroVector, dt * 3.0f, dt));
}

} // namespace game
