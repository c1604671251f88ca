#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

// The bus's headlights: they flash (the animator's "DipperAnim" state) while the player asks the
// vehicle ahead to change lanes.
class VehicleLight : public engine::Behaviour {
public:
    static constexpr const char* kDipperState = "DipperAnim";

    // The headlight animator; the first one on or under this object when the scene leaves it empty.
    engine::Ref<engine::Animator> anim;

    void Awake() override;
    void Update() override;
};

} // namespace game
