/*
 * Checks that engine sound tracks the simulated engine: pitch follows RPM and volume follows
 * throttle. The sound component drives the audio source on the same bus, and the test compares the
 * source with the controller after each group of steps.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/vehicle/VehicleEngineSound.h"
#include "engine/vehicle/VehicleTestScene.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

namespace {

TEST(VehicleEngineSoundTest, PitchFollowsRpmAndVolumeTheThrottle) {
    VehicleScene s;
    auto* source = s.bus->AddComponent<AudioSource>();
    source->clip = ClipSynth::EngineLoop();
    source->loop = true;
    auto* note = s.bus->AddComponent<VehicleEngineSound>();
    s.Settle();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->pitch, note->minPitch, 0.05f);   // idling
    EXPECT_NEAR(source->volume, note->idleVolume, 1e-4f);

    s.car->input.throttle = 1.0f;
    float lastPitch = source->pitch;
    bool rose = false;
    for (int i = 0; i < 40; ++i) {
        s.Steps(5);
        const float revs = (s.car->engineRPM() - s.car->minEngineRPM) / (s.car->maxEngineRPM - s.car->minEngineRPM);
        EXPECT_NEAR(source->pitch, note->minPitch + (note->maxPitch - note->minPitch) * revs, 1e-3f);
        // A single clear rise is enough, because an upshift lowers the RPM and with it the pitch.
        rose = rose || source->pitch > lastPitch + 0.05f;
        lastPitch = source->pitch;
    }
    EXPECT_TRUE(rose);
    EXPECT_NEAR(source->volume, note->fullThrottleVolume, 1e-3f);
}

} // namespace
