#include "BusScene.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/vehicle/VehicleCamera.h"
#include "game/traffic/PoliceCarChase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace bus_test {
namespace {

using Lines = TrafficVehicle::ChangingLines;

// Gives the heading as a signed angle, so 340 degrees reads as -20 and can be compared with the
// headings the tests set.
float Yaw(const GameObject* g) { return EndlessVehicleControl::WrapAngle(g->transform().eulerAngles().y); }

// Builds a clip in memory, which lets the music source play without an asset file.
engine::AudioClipPtr Tone() {
    return std::make_shared<engine::AudioClip>("tone", 8000, std::vector<float>(8000, 0.1f));
}

TEST(BusVehicle, EnablingTunesThePackageAndSetsTheBusRolling) {
    {
        BusScene s;
        EndlessVehicleControl* control = s.RealBus();
        // Set before the first frame, this value must have reached the car's own minimumSpeed by
        // the end of it.
        control->minimumSpeed = 42.0f;
        s.Frames(1);
        EXPECT_FLOAT_EQ(s.car->steerHelperLinearVelStrength, 0.8f);
        EXPECT_FLOAT_EQ(s.car->steerHelperAngularVelStrength, 0.8f);
        EXPECT_FLOAT_EQ(s.car->minimumSpeed, 42.0f);
        EXPECT_FLOAT_EQ(s.car->highSpeedSteerAngle, 10.0f);
        EXPECT_FLOAT_EQ(s.car->highSpeedSteerAngleAtSpeed, 70.0f);
        EXPECT_EQ(control->controllerV3.get(), s.car);
        EXPECT_EQ(control->gameController.get(), s.controller);
        EXPECT_EQ(control->trafficSpawner.get(), s.spawner);
    }
    BusScene s;
    s.Bus(Vec3(0.0f, kBusHeight, 0.0f), 20.0f);
    s.Frames(1);
    // The push follows the bus's heading, not the world's z axis: at 20 degrees of yaw the
    // velocity is about 3.42 in x and 9.40 in z.
    const Vec3 expected = s.bus->transform().forward() * 10.0f;
    EXPECT_NEAR(s.body->velocity().x, expected.x, 1e-3f);
    EXPECT_NEAR(s.body->velocity().z, expected.z, 1e-3f);
}

TEST(BusVehicle, RearViewMirrorShowsInPoliceChaseRunsOnly) {
    for (int chase : {0, 1}) {
        BusScene s;
        // The preference is written before the bus exists and the mirror is assigned before the
        // first frame, so both are in place when the behaviour starts. Writing 0 explicitly keeps
        // a stored value from deciding that case.
        engine::Prefs::SetInt("PoliceChase", chase);
        s.Bus();
        GameObject* mirror = s.scene().CreateGameObject("RearViewMirror");
        mirror->SetActive(false);
        s.control->rearViewMirror = mirror;
        s.Frames(2);
        EXPECT_EQ(mirror->activeSelf(), chase == 1) << "PoliceChase " << chase;
    }
}

TEST(BusVehicle, PassingTrafficPaysTenCoinsOncePerVehicle) {
    BusScene s;
    s.Bus();
    s.ParkedCar(4.0f, 20.0f);
    s.ParkedCar(-4.0f, 40.0f);
    s.ParkedCar(4.0f, 60.0f);
    GameObject* crashed = s.ParkedCar(-4.0f, 80.0f);

    // A car switched off while the bus is beside it was not passed.
    ASSERT_TRUE(s.Until([&] { return s.bus->transform().position().z >= 80.0f; }, 12.0));
    // At z = 80 the bus is inside the fourth pass volume, yet the count is 3: a pass is counted
    // when the bus leaves the volume, not when it enters.
    EXPECT_EQ(s.controller->trafficCount, 3);
    crashed->SetActive(false);
    ASSERT_TRUE(s.Until([&] { return s.bus->transform().position().z >= 100.0f; }, 5.0));
    EXPECT_EQ(s.controller->coinCount, 30);
    EXPECT_EQ(s.controller->trafficCount, 3);

    // Once the run is over, passes pay nothing.
    s.ParkedCar(4.0f, 120.0f);
    GameManager::Instance().showStats = true;
    // The pass volume ends at z = 122.3 and the bus reaches 5 units behind its pivot, so it has
    // left the volume once the pivot passes 127.3. Waiting for 135 makes sure a payment would have
    // shown.
    ASSERT_TRUE(s.Until([&] { return s.bus->transform().position().z >= 135.0f; }, 5.0));
    EXPECT_EQ(s.controller->coinCount, 30);
    EXPECT_EQ(s.controller->trafficCount, 3);
}

TEST(BusVehicle, ATapMakesTheVehicleAheadChangeLanesOnce) {
    struct Case {
        const char* what;
        float x, width;
        bool tap;
        int requests;
        bool stillPending;
    };
    // The narrow blocks cover 0.75 to 1.25 units to one side, so a single centre ray would miss
    // them. The block at -3 is outside all the rays, and the tap then stays pending instead of
    // being lost.
    const Case cases[] = {
        {"straight ahead", 0.0f, 2.0f, true, 1, false},
        {"under the left ray only", -1.0f, 0.5f, true, 1, false},
        {"under the right ray only", 1.0f, 0.5f, true, 1, false},
        {"beside every ray", -3.0f, 0.5f, true, 0, true},
        {"no tap", 0.0f, 2.0f, false, 0, false},
    };
    for (const Case& c : cases) {
        BusScene s;
        s.Bus();
        GameObject* ahead = s.Block(Vec3(c.x, 0.0f, 30.0f), Vec3(c.width, 1.5f, 4.0f));
        auto* probe = ahead->AddComponent<LaneChangeProbe>();
        s.Frames(2);
        GameManager::Instance().isPointerDown = c.tap;
        s.Frames(10);
        EXPECT_EQ(probe->requests, c.requests) << c.what;
        EXPECT_EQ(GameManager::Instance().isPointerDown, c.stillPending) << c.what;
    }
}

TEST(BusVehicle, ATapWithNobodyInRangeWaitsForTheNextVehicle) {
    BusScene s;
    s.Bus();
    GameObject* ahead = s.Block(Vec3(0.0f, 0.0f, 62.0f));   // rear face at z = 60
    auto* probe = ahead->AddComponent<LaneChangeProbe>();
    s.Frames(2);
    GameManager::Instance().isPointerDown = true;
    s.Frames(10);
    EXPECT_EQ(probe->requests, 0);
    EXPECT_TRUE(GameManager::Instance().isPointerDown);

    // The rays reach 40 units: the bus's pivot must come to z = 20.
    ASSERT_TRUE(s.Until([&] { return probe->requests > 0; }, 5.0));
    // The bus covers 0.2 units a frame, so the tolerance allows for a frame or two of lag between
    // the rays reaching the block and the loop noticing.
    EXPECT_NEAR(s.bus->transform().position().z, 20.0f, 0.5f);
    EXPECT_FALSE(GameManager::Instance().isPointerDown);
    // The block is still within range during these frames; the count stays at 1 because the first
    // request used up the tap.
    s.Frames(20);
    EXPECT_EQ(probe->requests, 1);
}

// The side is picked at random, so one seed can show only one direction. Eight seeded scenes are
// run, and both sides must turn up among them.
TEST(BusVehicle, TheHornMakesTheRearmostSameDirectionVehicleGiveWay) {
    bool sawLeft = false, sawRight = false;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        BusScene s(seed);
        testing_support::LogCapture log;
        s.Bus();
        // The volume spans z from -10 to 50, so the bus starts inside it and stays there for the
        // whole test.
        s.Volume("Horn", Vec3(0.0f, kBusHeight, 20.0f), Vec3(6.0f, 4.0f, 60.0f));
        TrafficVehicle* ahead = s.ListedCar(-6.0f, 60.0f);
        TrafficVehicle* rearmost = s.ListedCar(6.0f, 30.0f);
        // The oncoming car is the nearest of the three. A choice by distance alone would pick it,
        // so this shows that direction is filtered before the rearmost car, at z = 30, is chosen.
        TrafficVehicle* oncoming = s.ListedCar(-10.0f, 10.0f, true);
        s.Frames(3);
        s.controller->hornPressed = true;
        ASSERT_TRUE(s.Until([&] { return !s.controller->hornPressed; }, 1.0)) << "seed " << seed;
        EXPECT_TRUE(rearmost->canChangeLane);
        ASSERT_NE(rearmost->changingLines, Lines::Straight);
        (rearmost->changingLines == Lines::Left ? sawLeft : sawRight) = true;
        EXPECT_FALSE(ahead->canChangeLane);
        EXPECT_FALSE(oncoming->canChangeLane);

        // One press, one lane change.
        s.Frames(20);
        EXPECT_EQ(log.Count("horn"), 1);
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
}

TEST(BusVehicle, TheHornWithNobodyToGiveWayDoesNothing) {
    enum class Listed { Nothing, OnlyOncoming, Destroyed };
    for (Listed listed : {Listed::Nothing, Listed::OnlyOncoming, Listed::Destroyed}) {
        BusScene s;
        testing_support::LogCapture log;
        s.Bus();
        s.Volume("Horn", Vec3(0.0f, kBusHeight, 20.0f), Vec3(6.0f, 4.0f, 60.0f));
        TrafficVehicle* oncoming = nullptr;
        if (listed == Listed::OnlyOncoming) oncoming = s.ListedCar(-6.0f, 40.0f, true);
        // ListedCar has already added the object to the spawner's list, so the horn code meets an
        // entry whose vehicle is gone and must skip it.
        if (listed == Listed::Destroyed) engine::Destroy(s.ListedCar(6.0f, 40.0f)->gameObject());
        s.Frames(3);
        s.controller->hornPressed = true;
        s.Frames(10);
        const int kind = static_cast<int>(listed);
        EXPECT_TRUE(s.controller->hornPressed) << "the press waits for a vehicle that can give way; case " << kind;
        EXPECT_EQ(log.Count("horn"), 0) << kind;
        if (oncoming) {
            EXPECT_FALSE(oncoming->canChangeLane);
        }

        // A vehicle that can give way arrives while the horn is still held.
        TrafficVehicle* arrives = s.ListedCar(6.0f, 50.0f);
        ASSERT_TRUE(s.Until([&] { return !s.controller->hornPressed; }, 1.0)) << kind;
        EXPECT_TRUE(arrives->canChangeLane) << kind;
        EXPECT_EQ(log.Count("horn"), 1) << kind;
    }
}

TEST(BusVehicle, CrashIntoTrafficCostsALifeFlickersAndCoolsDown) {
    BusScene s;
    s.Bus();
    GameObject* car = s.Block(Vec3(0.0f, 0.0f, 12.0f));
    // The block's rear face is at z = 10 and the front of the bus at z = 5, so contact comes after
    // about half a second. This crash arrives through the physics; the later ones are sent by
    // hand.
    ASSERT_TRUE(s.Until([&] { return s.control->lives < 3; }, 3.0));
    EXPECT_EQ(s.control->lives, 2);
    EXPECT_EQ(s.controller->livesText->text, "2");
    EXPECT_TRUE(s.control->isCool);
    const double crashedAt = engine::Time::time;

    // Clear the road so the bus drives on rather than stalling against the car.
    car->SetActive(false);
    s.body->SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
    bool sawHidden = false, sawShown = false;
    // Samples the mesh once per frame and records both states, so the check does not depend on the
    // flicker's exact rhythm.
    while (engine::Time::time - crashedAt < 2.0) {
        s.Frames(1);
        (s.bodyMesh->enabled ? sawShown : sawHidden) = true;
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawShown);
    s.Seconds(0.3);
    EXPECT_TRUE(s.bodyMesh->enabled) << "the flicker ends visible";
    EXPECT_TRUE(s.control->canFliker);

    // Waits for whatever is left up to 2.9 seconds after the crash, however many frames the loop
    // above took. The cool-down lasts 3 seconds, so this crash falls inside it and the one 0.2
    // seconds later falls outside.
    s.Seconds(2.9 - (engine::Time::time - crashedAt));
    EXPECT_TRUE(s.control->isCool);
    s.Crash(car);
    EXPECT_EQ(s.control->lives, 2) << "a crash in the cool-down costs nothing";
    s.Seconds(0.2);
    EXPECT_FALSE(s.control->isCool);
    s.Crash(car);
    EXPECT_EQ(s.control->lives, 1);
}

TEST(BusVehicle, EveryCountedCrashCostsALifeUntilTheReviveOffer) {
    BusScene s;
    s.Bus();
    // The block stands clear of the bus, whose side is at x = 1.25, so no physical contact can
    // cost an extra life.
    GameObject* car = s.Block(Vec3(8.0f, 0.0f, 0.0f));
    s.Frames(3);
    for (int expected : {2, 1, 0}) {
        s.Crash(car);
        EXPECT_EQ(s.control->lives, expected);
        EXPECT_EQ(s.controller->livesText->text, std::to_string(expected));
        // Outlasts the 3 second cool-down; a shorter wait would make the next crash count for
        // nothing.
        s.Seconds(3.1);
    }
    EXPECT_FALSE(s.controller->isTrafficHit);

    // The fourth: no life left, the bus is pushed on and the offer opens a second later.
    s.body->SetVelocity(Vec3(0.0f, 0.0f, 3.0f));
    s.Crash(car);
    EXPECT_EQ(s.control->lives, 0);
    EXPECT_NEAR(s.body->velocity().z, 10.0f, 1e-3f);
    s.Seconds(0.9);
    EXPECT_FALSE(s.controller->isTrafficHit);
    s.Seconds(0.2);
    EXPECT_TRUE(s.controller->isTrafficHit);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

// A police car standing beside the bus, chasing it.
game::PoliceCarChase* PoliceBeside(BusScene& s) {
    GameObject* police = s.Block(Vec3(8.0f, 0.0f, 0.0f), Vec3(2.0f, 1.5f, 4.0f), "Police");
    police->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* chaser = police->AddComponent<game::PoliceCarChase>();
    // Despite its name this takes a function that looks up the controller's current playerVehicle
    // at each call and gives null once the controller is gone.
    chaser->gameController = s.VehicleSource();
    return chaser;
}

TEST(BusVehicle, PoliceCrashStopsTheChaserForFiveRealSeconds) {
    BusScene s;
    s.Bus();
    auto* chaser = PoliceBeside(s);
    GameObject* police = chaser->gameObject();
    chaser->chaseSpeed = 30.0f;
    s.Frames(3);

    s.Crash(police);
    EXPECT_EQ(s.control->lives, 2);
    EXPECT_EQ(chaser->chaseSpeed, 0.0f);
    // Paused: the chaser waits in real time, the cool-down in game time.
    engine::Time::timeScale = 0.0f;
    // With the time scale at zero only real time advances. After 5.1 real seconds the chaser has
    // its old speed of 30 back, while the 3 second cool-down has not moved and isCool still holds.
    s.Seconds(4.9);
    EXPECT_EQ(chaser->chaseSpeed, 0.0f);
    s.Seconds(0.2);
    EXPECT_EQ(chaser->chaseSpeed, 30.0f);
    EXPECT_TRUE(s.control->isCool);
}

// The result names the police only when the crash that counted was with the police car, not a
// car hit while the chaser was still standing after an earlier police crash.
TEST(BusVehicle, TheBusRemembersWhetherItsLastCrashWasWithThePolice) {
    BusScene s;
    s.Bus();
    auto* chaser = PoliceBeside(s);
    GameObject* police = chaser->gameObject();
    GameObject* car = s.Block(Vec3(-8.0f, 0.0f, 0.0f));
    s.Frames(3);

    s.Crash(police);
    EXPECT_TRUE(s.control->lastCrashWasPolice);
    // The wait must fall between the end of the cool-down at 3 seconds and the chaser's restart at
    // 5. Earlier the second crash would be ignored; later a standing chaser could no longer be
    // mistaken for the cause.
    s.Seconds(3.5);   // past the cool-down, the chaser still standing
    ASSERT_EQ(chaser->chaseSpeed, 0.0f);
    s.Crash(car);
    EXPECT_EQ(s.control->lives, 1);
    EXPECT_FALSE(s.control->lastCrashWasPolice);
}

TEST(BusVehicle, OnceTheRunIsOverNothingReacts) {
    BusScene s;
    s.Bus();
    GameObject* car = s.Block(Vec3(8.0f, 0.0f, 0.0f));
    GameObject* clock = s.Volume("Timer", Vec3(0.0f, kBusHeight, 15.0f), Vec3(4.0f, 4.0f, 2.0f));
    s.ParkedCar(4.0f, 25.0f);
    s.Frames(3);
    GameManager::Instance().showStats = true;
    s.controller->totalSeconds = 30;

    s.Crash(car);
    EXPECT_EQ(s.control->lives, 3);
    EXPECT_FALSE(s.control->isCool);
    // By z = 40 the bus has driven through the clock at 15 and right out of the pass volume that
    // ends at 27.3, so both had their chance to react.
    ASSERT_TRUE(s.Until([&] { return s.bus->transform().position().z > 40.0f; }, 5.0));
    EXPECT_TRUE(clock->activeSelf());
    EXPECT_EQ(s.controller->totalSeconds, 30);
    EXPECT_EQ(s.controller->coinCount, 0);

    // A bus coasting to a stop at the end is left where it is.
    s.body->SetVelocity(Vec3(0.0f));
    s.body->SetRotation(engine::Euler(0.0f, 20.0f, 0.0f));
    s.Frames(5);
    EXPECT_NEAR(Yaw(s.bus), 20.0f, 0.01f);
    EXPECT_TRUE(s.control->canFliker);
}

TEST(BusVehicle, ADeadZoneEndsTheRun) {
    BusScene s;
    testing_support::LogCapture log;
    s.RealBus();
    GameObject* speaker = s.scene().CreateGameObject("BusHorn", &s.bus->transform());
    auto* source = speaker->AddComponent<engine::AudioSource>();
    GameObject* music = s.scene().CreateGameObject("Music");
    auto* bgMusic = music->AddComponent<engine::AudioSource>();
    bgMusic->clip = Tone();
    bgMusic->loop = true;
    s.controller->soundProps.bgMusic = bgMusic;
    s.Volume("DeadZone", Vec3(0.0f, 1.0f, 15.0f), Vec3(10.0f, 4.0f, 2.0f));
    // Two frames let the scene start before the music does, so the later silence is the result of
    // the dead zone.
    s.Frames(2);
    bgMusic->Play();

    ASSERT_TRUE(s.Until([&] { return s.control->isFinished; }, 5.0));
    EXPECT_TRUE(GameManager::Instance().showStats);
    EXPECT_FALSE(s.car->canControl);
    EXPECT_TRUE(s.body->isKinematic);
    EXPECT_TRUE(source->mute);
    EXPECT_FALSE(bgMusic->isPlaying());
    EXPECT_EQ(log.Count("a2"), 1);

    // The final screen follows 2 seconds after the end: not yet at 1.9, shown by 2.1. The repeated
    // log count shows that staying in the zone does not end the run twice.
    s.Seconds(1.9);
    EXPECT_FALSE(s.controller->isShowFinal);
    s.Seconds(0.2);
    EXPECT_TRUE(s.controller->isShowFinal);
    EXPECT_EQ(log.Count("a2"), 1);
}

TEST(BusVehicle, AFatalCrashEndsTheRunWithTheCameraShot) {
    BusScene s;
    testing_support::LogCapture log;
    s.RealBus();
    GameObject* rig = s.scene().CreateGameObject("PlayerCamera");
    auto* camera = rig->AddComponent<engine::VehicleCamera>();
    // Gives the camera time to become the active player camera, which the crash needs for its
    // shot.
    s.Frames(30);
    ASSERT_EQ(engine::VehicleCamera::ActivePlayerCamera(), camera);

    s.control->CollidedWithTrafficCar();
    // Read after the crash call but before another frame runs, so it is the position the pivot was
    // computed from: 1 unit above the bus and 150 further along world z.
    const Vec3 at = s.bus->transform().position();
    EXPECT_TRUE(s.control->isFinished);
    EXPECT_TRUE(GameManager::Instance().showStats);
    EXPECT_FALSE(s.car->canControl);
    EXPECT_TRUE(s.controller->gameplay_UI.brokenGlass->activeSelf());
    EXPECT_FALSE(s.controller->gameplay_UI.controllerButtons->activeSelf());
    EXPECT_EQ(camera->thirdPersonPitch, 0.0f);
    ASSERT_TRUE(camera->hasPivot());
    EXPECT_NEAR(camera->pivotPosition().x, at.x, 1e-4f);
    EXPECT_NEAR(camera->pivotPosition().y, at.y + 1.0f, 1e-4f);
    EXPECT_NEAR(camera->pivotPosition().z, at.z + 150.0f, 1e-4f);
    EXPECT_NEAR(engine::Angle(camera->pivotRotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(log.Count("a1"), 1);
    EXPECT_EQ(log.Count("a2"), 1);

    // The package brakes the bus to a stop while the end screens wait.
    const float before = Speed(s.body);
    s.Seconds(1.0);
    EXPECT_LT(Speed(s.body), before * 0.5f);
    s.Seconds(1.1);
    EXPECT_TRUE(s.controller->isShowFinal);
}

TEST(BusVehicle, AClockPickupAddsTenSecondsAndIsTakenAway) {
    BusScene s;
    s.Bus();
    GameObject* clock = s.Volume("Timer", Vec3(0.0f, kBusHeight, 15.0f), Vec3(4.0f, 4.0f, 2.0f));
    s.Frames(3);
    s.controller->totalMinutes = 0;
    // Ten seconds on top of 0:55 must carry into the minutes and give 1:05, not 0:65.
    s.controller->totalSeconds = 55;
    ASSERT_TRUE(s.Until([&] { return !clock->activeSelf(); }, 3.0));
    EXPECT_EQ(s.controller->totalMinutes, 1);
    EXPECT_EQ(s.controller->totalSeconds, 5);
}

TEST(BusVehicle, PowerGrowsFasterEveryStepAboveMinimumSpeedUntil4000Rpm) {
    {
        BusScene s;
        s.Bus();   // rolls at 10, below the default 50
        s.Frames(20);
        EXPECT_EQ(s.control->speedMultiplayer, 0.0f);
    }
    BusScene s;
    s.RealBus();
    s.Frames(2);
    // The starting values are taken before minimumSpeed is lowered, while the bus is still too
    // slow for its power to grow. Read any later, they would already include some growth.
    const float torque0 = s.car->engineTorque, maxRpm0 = s.car->maxEngineRPM, minRpm0 = s.car->minEngineRPM;
    s.control->minimumSpeed = 5.0f;   // the bus holds about 14 units per second
    float previousMultiplier = 0.0f, previousRpm = minRpm0, added = 0.0f;
    int steps = 0;
    // The multiplier rises by 0.52 a step and is itself added to the rpm: 0.52, then 1.04, then
    // 1.56, which makes 3.12 after three steps. Even from zero, 4000 is reached in about 124
    // steps, so the limit of 500 only stops a loop that makes no progress.
    while (s.car->minEngineRPM < 4000.0f && steps < 500) {
        s.Frames(1);
        ++steps;
        ASSERT_NEAR(s.control->speedMultiplayer - previousMultiplier, 0.52f, 1e-3f) << "step " << steps;
        ASSERT_NEAR(s.car->minEngineRPM - previousRpm, s.control->speedMultiplayer, 1e-2f) << "step " << steps;
        added += s.control->speedMultiplayer;
        previousMultiplier = s.control->speedMultiplayer;
        previousRpm = s.car->minEngineRPM;
    }
    EXPECT_GE(s.car->minEngineRPM, 4000.0f);
    EXPECT_NEAR(s.car->maxEngineRPM, maxRpm0 + added, 0.5f);
    // Torque gains twice the multiplier in each step, while both rpm limits gain it once.
    EXPECT_NEAR(s.car->engineTorque, torque0 + 2.0f * added, 1.0f);

    const float rpm = s.car->minEngineRPM, torque = s.car->engineTorque;
    s.Frames(10);
    EXPECT_EQ(s.car->minEngineRPM, rpm);
    EXPECT_EQ(s.car->engineTorque, torque);
}

TEST(BusVehicle, TurningTooFarSnapsTheBusStraightAndFlickers) {
    struct Case {
        float yaw;
        bool reset;
    };
    // The angle is judged after wrapping: 300 counts as -60 and 200 as -160, so both are reset.
    // Exactly 50 is still allowed.
    const Case cases[] = {{60.0f, true}, {-60.0f, true}, {300.0f, true}, {200.0f, true},
                          {45.0f, false}, {-45.0f, false}, {50.0f, false}};
    for (const Case& c : cases) {
        BusScene s;
        s.Bus();
        s.Frames(3);
        s.body->SetRotation(engine::Euler(0.0f, c.yaw, 0.0f));
        s.Frames(1);
        if (c.reset) {
            EXPECT_NEAR(Yaw(s.bus), 0.0f, 1e-3f) << c.yaw;
            EXPECT_LT(Speed(s.body), 1e-3f) << c.yaw;
            // A false canFliker means a flicker is under way, which shows that the reset started
            // one.
            EXPECT_FALSE(s.control->canFliker) << c.yaw;
        } else {
            EXPECT_NEAR(Yaw(s.bus), EndlessVehicleControl::WrapAngle(c.yaw), 0.01f) << c.yaw;
            EXPECT_TRUE(s.control->canFliker) << c.yaw;
        }
    }
}

TEST(BusVehicle, AStalledBusIsResetOnceUntilItsFlickerEnds) {
    BusScene s;
    s.Bus();
    s.Frames(3);
    // A stop alone is enough for a reset, even with the bus pointing straight ahead.
    s.body->SetVelocity(Vec3(0.0f));
    s.Frames(1);
    ASSERT_FALSE(s.control->canFliker);

    // Still stalled and turned a little: no second reset while it flickers.
    s.body->SetRotation(engine::Euler(0.0f, 20.0f, 0.0f));
    s.Seconds(1.5);
    EXPECT_NEAR(Yaw(s.bus), 20.0f, 0.01f);
    ASSERT_TRUE(s.Until([&] { return s.control->canFliker; }, 2.0));
    // The bus has not moved since, so the first frame after the flicker resets it again: the
    // heading returns to 0 and a new flicker begins.
    s.Frames(1);
    EXPECT_NEAR(Yaw(s.bus), 0.0f, 1e-3f);
    EXPECT_FALSE(s.control->canFliker);
}

TEST(BusVehicle, AnglesWrapAndMeasureAgainstTheWorld) {
    struct Wrap {
        float in, out;
    };
    // Whole turns are removed and results above 180 move down by 360, so 725 gives 5 and 540 gives
    // 180. Exactly 180 stays, and negative input comes back unchanged, even -270.
    for (const Wrap& w : {Wrap{270.0f, -90.0f}, Wrap{181.0f, -179.0f}, Wrap{180.0f, 180.0f}, Wrap{540.0f, 180.0f},
                          Wrap{-30.0f, -30.0f}, Wrap{-270.0f, -270.0f}, Wrap{725.0f, 5.0f}})
        EXPECT_FLOAT_EQ(EndlessVehicleControl::WrapAngle(w.in), w.out) << w.in;

    BusScene s;
    s.Bus();
    struct Pose {
        Vec3 euler;
        EndlessVehicleControl::Axis axis;
        float angle;
    };
    using Axis = EndlessVehicleControl::Axis;
    // Angles come back from 0 up to 360, so a turn of -30 reads 330. Axis X does not stand for
    // pitch alone: a pure yaw of 30 reads 30 there as well.
    const Pose poses[] = {
        {{0, 30, 0}, Axis::Y, 30.0f}, {{0, -30, 0}, Axis::Y, 330.0f}, {{0, 30, 0}, Axis::X, 30.0f},
        {{0, 0, 0}, Axis::Z, 0.0f},   {{20, 0, 0}, Axis::X, 20.0f},   {{-20, 0, 0}, Axis::X, 340.0f},
    };
    for (const Pose& p : poses) {
        // No frame runs between setting the pose and measuring it, so the behaviour cannot
        // straighten the bus first.
        s.bus->transform().SetEulerAngles(p.euler);
        EXPECT_NEAR(s.control->FindAngle2(p.axis), p.angle, 1e-2f)
            << p.euler.x << "," << p.euler.y << "," << p.euler.z << " axis " << static_cast<int>(p.axis);
    }
}

} // namespace
} // namespace bus_test
