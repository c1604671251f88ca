#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

// Keeps a visible wheel on its hub: the hub's height and rotation, the wheel's own x and z.
class WheelRotation : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _targetWheel;
    engine::Vec3 _targetPos{0.0f};

    // Late, so the hub has already spun this frame.
    void LateUpdate() override;
};

} // namespace game
