/*
 * Checks that engine-wide state goes back to its defaults both when a HeadlessRunner is destroyed
 * and when a new one is built. A table pairs a function that spoils one piece of state with one
 * that tells whether it reads as new, and the first test takes the whole table through one
 * engine's life, a gap with no engine, and the next engine's start. The second test holds a plain
 * reference into the state across a teardown, to show that the reset happens in place.
 */
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/EngineState.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTextures.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace engine;

// One piece of engine state: how a run leaves it changed, and whether it reads as new.
struct StateCase {
    const char* name;
    std::function<void()> change;
    // A case is fresh only when all the fields it reads match, and it may read fields that change
    // leaves alone, such as the render settings' skybox.
    std::function<bool()> fresh;
};

const StateCase kCases[] = {
    {"time scale and clocks", [] { Time::timeScale = 0.0f; Time::fixedDeltaTime = 0.05f; },
     [] { return Time::timeScale == 1.0f && Time::fixedDeltaTime == 0.02f && Time::frameCount == 0 && Time::time == 0.0; }},
    {"screen", [] { Screen::orientation = ScreenOrientation::Portrait; Screen::width = 7; },
     [] { return !Screen::portrait() && Screen::width == 1920 && Screen::height == 1080; }},
    {"quit request", [] { Application::Quit(); }, [] { return !Application::quitRequested(); }},
    {"render settings", [] { RenderSettings::fog = true; RenderSettings::SetFogDensity(0.5f); },
     [] { return !RenderSettings::fog && RenderSettings::fogDensity == 0.01f && !RenderSettings::skybox; }},
    {"quality", [] { QualitySettings::SetQualityLevel(2, false); },
     [] { return QualitySettings::GetQualityLevel() == 0 && !QualitySettings::expensiveChangesPending(); }},
    {"listener", [] { AudioListener::SetVolume(0.25f); AudioListener::pause = true; },
     [] { return AudioListener::volume() == 1.0f && !AudioListener::pause; }},
    {"gravity", [] { Physics::gravity = Vec3(0.0f, -30.0f, 0.0f); },
     [] { return Physics::gravity == Physics::kDefaultGravity; }},
    {"layer names", [] { LayerMask::SetLayerName(9, "Passenger"); },
     [] { return LayerMask::NameToLayer("Passenger") == -1 && LayerMask::NameToLayer("Default") == 0; }},
    {"vehicle settings", [] { VehicleSettings::Instance().speedUnit = SpeedUnit::Mph; },
     [] { return VehicleSettings::Instance().speedUnit == SpeedUnit::Kmh; }},
    {"render textures", [] { RenderTextures::Publish("rear_view", {42, 500, 160}); },
     [] { return RenderTextures::Find("rear_view") == nullptr; }},
    {"async load time", [] { SceneManager::asyncLoadSeconds = 0.0f; },
     [] { return SceneManager::asyncLoadSeconds == 0.3f; }},
    {"input", [] { InputSystem::Instance().steeringWheelMaxAngle = 90.0f; },
     [] { return InputSystem::Instance().steeringWheelMaxAngle == 270.0f; }},
    {"main-thread queue", [] { MainThread::Post([] {}); }, [] { return MainThread::pendingCount() == 0; }},
};

TEST(EngineState, EveryPieceAnEngineChangedReadsAsNewInTheNextEngine) {
    {
        HeadlessRunner first;
        for (const StateCase& c : kCases) c.change();
        // Checked after the whole table has been applied, so a case also fails here if a later
        // change puts its state back. Without this pass, a change that did nothing would let the
        // checks below succeed for no reason.
        for (const StateCase& c : kCases) EXPECT_FALSE(c.fresh()) << c.name << ": the change did not take";
    }
    for (const StateCase& c : kCases) EXPECT_TRUE(c.fresh()) << c.name << ": left behind by an engine that has gone";

    for (const StateCase& c : kCases) c.change();   // changed with no engine running at all
    // The state is dirty at this point and only the constructor can clean it, so this covers
    // start-up separately from the teardown checked above.
    HeadlessRunner second;
    for (const StateCase& c : kCases) EXPECT_TRUE(c.fresh()) << c.name << ": seen by a new engine";
    EXPECT_NE(AudioBackend::Current(), nullptr) << "the new engine's backend plays the sources";
}

TEST(EngineState, AFacadeReadsTheSameValueAfterARebuild) {
    float& scale = Time::timeScale;   // game code may keep a reference across engines
    {
        HeadlessRunner run;
        scale = 0.5f;
        EXPECT_EQ(Time::state->timeScale, 0.5f);
    }
    // The reference taken before the engine existed still reads the live value: the state is reset
    // where it stands rather than allocated anew.
    EXPECT_EQ(scale, 1.0f);
    EXPECT_GE(EngineStateSlot::Count(), static_cast<int>(std::size(kCases)));
}

} // namespace
