#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

// Keeps the camera at a fixed offset from its target, leaving its rotation alone. It moves in
// LateUpdate, after every Update and timed sequence of the frame has moved the target, so the
// picture never lags the bus by a frame.
class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;
    engine::Vec3 offset{0.0f};

    void LateUpdate() override;
};

} // namespace game
