#pragma once

namespace engine {

// What the driver does this frame. The game, the scene or a scripted run sets it every frame; it
// stays as set until changed, like a held pedal. Only the raw input of the selected steering
// scheme counts; `steer` is the direct axis (keys, stick) and adds to it.
struct VehicleInput {
    float throttle = 0.0f;            // 0..1
    float brake = 0.0f;               // 0..1; at a standstill it drives backwards
    float steer = 0.0f;               // -1 full left .. 1 full right
    bool handbrake = false;

    bool steerLeftHeld = false;       // touch buttons; keys in the tilt scheme too
    bool steerRightHeld = false;
    float steeringWheelAngle = 0.0f;  // on-screen wheel, degrees, positive turns right
    float tilt = 0.0f;                // device tilt, -1 (left, 90 degrees) .. 1 (right)
};

} // namespace engine
