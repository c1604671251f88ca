/*
 * Turns a vehicle's engine speed into the pitch of an audio source and its throttle into the
 * volume, and changes nothing until both objects are found.
 */
#include "engine/vehicle/VehicleEngineSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/vehicle/VehicleController.h"

namespace engine {

void VehicleEngineSound::LateUpdate() {
    if (!vehicle) vehicle = gameObject()->GetComponentInParent<VehicleController>();
    if (!source) source = gameObject()->GetComponent<AudioSource>();
    VehicleController* car = vehicle.get();
    AudioSource* s = source.get();
    if (!car || !s) return;
    // With a range of 1000 to 6000, 3500 RPM gives 0.5, halfway between the two pitches.
    const float revs = Mathf::InverseLerp(car->minEngineRPM, car->maxEngineRPM, car->engineRPM());
    s->pitch = Mathf::Lerp(minPitch, maxPitch, revs);
    s->volume = Mathf::Lerp(idleVolume, fullThrottleVolume, car->throttleNow());
}

} // namespace engine
