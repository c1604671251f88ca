#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;
class VehicleController;

// The engine note of a vehicle: a looping source whose pitch follows the engine's RPM across
// its range and whose volume rises with the throttle. The source plays on its own (loop, play
// on awake); this only shapes it, after the physics of the frame.
class VehicleEngineSound : public Behaviour {
public:
    Ref<VehicleController> vehicle;   // null: the controller on this object or above
    Ref<AudioSource> source;          // null: the source on this object
    float minPitch = 0.6f;            // at minimum RPM
    float maxPitch = 1.8f;            // at maximum RPM
    float idleVolume = 0.35f;
    float fullThrottleVolume = 0.8f;

    void LateUpdate() override;
};

} // namespace engine
