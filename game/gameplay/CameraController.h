#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

// A camera that follows one target's rotation and another's position, smoothed every frame.
class CameraController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _Target;       // rotation followed
    engine::Ref<engine::GameObject> _moveTarget;   // position followed
    engine::Vec3 zeroVector{0.0f};                 // follow speed carried between frames

    void Update() override;
};

} // namespace game
