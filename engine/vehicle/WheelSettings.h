#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

// One wheel of a vehicle: where its suspension hangs from the body and what it does. The spring
// and tyre tuning is the controller's, shared by all wheels.
struct WheelSettings {
    Vec3 connectionPoint{0.0f};   // top of the suspension, in the body's local frame (metres)
    float radius = 0.5f;
    float suspensionRestLength = 0.5f;
    bool steer = false;           // turned by the steering
    bool drive = false;           // driven by the engine
    bool handbrake = false;       // held by the handbrake
    Ref<GameObject> visual;       // optional model posed from the wheel every frame
};

} // namespace engine
