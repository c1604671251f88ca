/*
 * Checks the dashboard needles, the follow camera, the headlight flash and the levelling of an
 * airborne bus, with frames of 0.02 seconds. Each test builds a BusScene, attaches the component
 * under test to an object in it, runs frames and then reads transforms, animator state or the log.
 * The inputs pass through shared singletons and globals: the speed unit in VehicleSettings,
 * isPointerDown in GameManager and the global time scale. Expected angles are computed from the
 * same vehicle values the components read, so they hold at whatever speed the bus has reached.
 */
#include "BusScene.h"

#include "engine/animation/Animator.h"
#include "game/gameplay/AngleAdjuster.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/NeedleManager.h"
#include "game/gameplay/VehicleLight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bus_test {
namespace {

float LocalYaw(const GameObject* g) { return g->transform().localEulerAngles().y; }

// Pitch of the forward axis above the horizon, degrees (nose up positive).
float Pitch(const GameObject* g) { return std::asin(g->transform().forward().y) * engine::Mathf::Rad2Deg; }

// Both needles turn in proportion to their reading. At 40 km/h the speed needle stands at 30
// degrees on the kilometre dial (40 * 0.75) and at 24.8 on the miles dial (40 * 0.62).
TEST(BusNeedles, FollowTheEngineAndTheSpeedInEitherUnit) {
    BusScene s;
    s.RealBus();
    GameObject* dash = s.scene().CreateGameObject("Dashboard");
    auto* needles = dash->AddComponent<game::NeedleManager>();
    GameObject* rpm = s.scene().CreateGameObject("RpmNeedle", &dash->transform());
    GameObject* speed = s.scene().CreateGameObject("SpeedNeedle", &dash->transform());
    needles->rmpNeedle = rpm;
    needles->kmpNeedle = speed;
    s.Seconds(3.0);
    // A standing bus would make the speed checks pass at zero whatever the factor. Above 20 km/h
    // the two dials differ by at least 2.6 degrees, far beyond the 0.01 tolerance.
    ASSERT_GT(s.car->speedKmh(), 20.0f) << "the bus should be rolling at its minimum speed";

    EXPECT_NEAR(LocalYaw(rpm), s.car->engineRPM() / 80.0f, 0.01f);
    EXPECT_NEAR(LocalYaw(speed), s.car->speedKmh() * 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(needles->KMHNeedleRotation, s.car->speedKmh() * 0.75f);

    engine::VehicleSettings::Instance().speedUnit = engine::SpeedUnit::Mph;
    s.Frames(1);
    EXPECT_NEAR(LocalYaw(speed), s.car->speedKmh() * 0.62f, 0.01f) << "the same speed value on the miles dial";

    // A missing needle is skipped; the other still turns.
    needles->rmpNeedle = nullptr;
    s.Frames(10);
    EXPECT_NEAR(LocalYaw(speed), s.car->speedKmh() * 0.62f, 0.01f);

    // Without a player vehicle the needles rest where they are.
    const float resting = LocalYaw(speed);
    // The dashboard is not a child of the bus, so switching the bus off takes away the vehicle but
    // leaves the needle component running.
    s.bus->SetActive(false);
    s.Frames(5);
    EXPECT_FLOAT_EQ(LocalYaw(speed), resting);
}

// Rotation comes from _Target and position from _moveTarget, so the two can be followed at
// different rates: the position arrives within 30 frames while the turn is still far from done.
TEST(BusCamera, TurnsGraduallyAndCatchesThePositionWithinAFewFrames) {
    BusScene s(1, false);
    GameObject* camera = s.scene().CreateGameObject("Camera");
    auto* follow = camera->AddComponent<game::CameraController>();
    GameObject* look = s.scene().CreateGameObject("LookTarget");
    look->transform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    GameObject* place = s.scene().CreateGameObject("MoveTarget");
    place->transform().SetPosition(Vec3(10.0f, 5.0f, 20.0f));
    follow->_Target = look;
    follow->_moveTarget = place;

    // Held: nothing moves (the controller's start-up sets the time scale in the first frame).
    camera->SetActive(false);
    s.Frames(2);
    camera->SetActive(true);
    engine::Time::timeScale = 0.0f;
    s.Frames(10);
    EXPECT_EQ(camera->transform().position(), Vec3(0.0f));
    engine::Time::timeScale = 1.0f;

    s.Frames(1);
    // This is the distance still left after one frame, not the distance moved. It starts at about
    // 22.9, the length of (10, 5, 20).
    const float firstStep = engine::Distance(camera->transform().position(), place->transform().position());
    EXPECT_GT(firstStep, 1.0f) << "smoothed, not a jump";
    EXPECT_LT(firstStep, engine::Magnitude(Vec3(10.0f, 5.0f, 20.0f)));
    s.Frames(29);
    EXPECT_LT(engine::Distance(camera->transform().position(), place->transform().position()), 0.05f);

    // Each frame closes a frame's duration (0.02) of the remaining turn.
    s.Frames(20);
    // Fifty frames have run since the time scale returned to 1 (1 + 29 + 20), which leaves about
    // 0.364 of the 90 degree turn, or 32.8 degrees.
    const float remaining = engine::Angle(camera->transform().rotation(), look->transform().rotation());
    EXPECT_NEAR(remaining, 90.0f * std::pow(0.98f, 50.0f), 0.2f);
}

TEST(BusLight, HeadlightsFlashWhileTheLaneChangeIsAsked) {
    BusScene s;
    s.Bus();
    GameObject* lamps = s.scene().CreateGameObject("HeadLights", &s.bus->transform());
    auto* animator = lamps->AddComponent<engine::Animator>();
    animator->AddState("Idle", 1.0f, true);
    animator->AddState("DipperAnim", 0.5f, false);
    s.bus->AddComponent<game::VehicleLight>();
    s.Frames(10);
    EXPECT_TRUE(animator->IsInState("Idle"));

    GameManager::Instance().isPointerDown = true;
    s.Frames(10);
    EXPECT_TRUE(animator->IsInState("DipperAnim"));
    // Ten frames are 0.2 seconds, about 0.4 of the half-second state. Restarting the state in each
    // frame would hold this value near zero.
    EXPECT_GT(animator->normalizedTime(), 0.3f) << "played on, not restarted every frame";
}

TEST(BusLight, WithoutAnAnimatorItSaysSoAndCarriesOn) {
    BusScene s;
    testing_support::LogCapture log;
    s.Bus();
    s.bus->AddComponent<game::VehicleLight>();
    s.Frames(2);
    GameManager::Instance().isPointerDown = true;
    s.Frames(3);
    EXPECT_TRUE(log.Has("VehicleLight on 'Bus': no animator; the headlights will not flash"));
}

// Plain pointers to objects that belong to the scene; use them only while the BusScene passed to
// Hang is alive.
struct Flight {
    GameObject* bus = nullptr;
    game::AngleAdjuster* adjuster = nullptr;
};

// A bus body hanging still at `height` above the road under it, nose up 20 degrees.
Flight Hang(BusScene& s, float height, game::AngleAdjuster::UpdateMode mode) {
    Flight f;
    f.bus = s.scene().CreateGameObject("Bus");
    f.bus->layer = kPlayerLayer;
    f.bus->transform().SetPositionAndRotation(Vec3(0.0f, height, 0.0f), engine::Euler(-20.0f, 0.0f, 0.0f));
    // A small box: it must not touch the road, whose contact would push the body about.
    f.bus->AddComponent<engine::BoxCollider>(Vec3(1.0f));
    f.bus->AddComponent<engine::Rigidbody>()->useGravity = false;
    f.adjuster = f.bus->AddComponent<game::AngleAdjuster>();
    // The mask admits layer 0 alone. The body is on kPlayerLayer, so its own box is not taken for
    // the road.
    f.adjuster->detectionLayer = engine::LayerMask::Bit(0);
    f.adjuster->updateMode = mode;
    return f;
}

TEST(BusAngleAdjuster, AfterASecondInTheAirTheBusTurnsToTheRoadBelow) {
    using Mode = game::AngleAdjuster::UpdateMode;
    struct Case {
        float slope;   // the road rises ahead by this many degrees
        Mode mode;
    };
    for (const Case& c : {Case{0.0f, Mode::Update}, Case{0.0f, Mode::FixedUpdate}, Case{0.0f, Mode::LateUpdate},
                          Case{10.0f, Mode::Update}}) {
        BusScene s;
        s.ground->transform().SetRotation(engine::Euler(-c.slope, 0.0f, 0.0f));
        // The road is moved to be centred under the bus. Tilted 10 degrees about its usual centre
        // at z = 1000, its surface below the bus would lie some 176 units down.
        s.ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        Flight f = Hang(s, 6.0f, c.mode);
        s.Seconds(0.9);
        EXPECT_NEAR(Pitch(f.bus), 20.0f, 0.01f) << "not before a second off the ground; mode " << static_cast<int>(c.mode);
        ASSERT_TRUE(f.adjuster->carDirection);
        EXPECT_EQ(f.adjuster->carDirection->name, "CarDirection");
        EXPECT_EQ(f.adjuster->carDirection->transform().parent(), &f.bus->transform());

        s.Seconds(0.3);
        const float early = Pitch(f.bus);
        EXPECT_LT(early, 20.0f);
        EXPECT_GT(early, c.slope - 2.0f) << "smoothly, not at once";
        s.Seconds(4.0);
        // Parallel to the road, nose two degrees down.
        EXPECT_NEAR(Pitch(f.bus), c.slope - 2.0f, 0.2f) << "slope " << c.slope << " mode " << static_cast<int>(c.mode);
        // Levelling must correct the pitch alone: a right axis without height means no roll, a
        // forward axis without x means no yaw.
        EXPECT_NEAR(f.bus->transform().right().y, 0.0f, 1e-3f);
        EXPECT_NEAR(f.bus->transform().forward().x, 0.0f, 1e-3f);
    }
}

// At height 1 the tilted unit box still clears the road by about 0.36, so the bus counts as
// grounded by its distance from the road, not by contact. Three seconds is well past the one
// second that starts the turn in the air.
TEST(BusAngleAdjuster, OnTheGroundTheBusIsLeftAlone) {
    BusScene s;
    Flight f = Hang(s, 1.0f, game::AngleAdjuster::UpdateMode::Update);
    s.Seconds(3.0);
    EXPECT_NEAR(Pitch(f.bus), 20.0f, 0.01f);
    EXPECT_EQ(f.adjuster->delayBefore, 0.0f);
}

} // namespace
} // namespace bus_test
