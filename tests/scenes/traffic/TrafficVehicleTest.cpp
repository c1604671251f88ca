/*
 * Puts traffic cars on a test road and checks how they keep their distance, change lanes, light
 * their lamps, crash and are noticed by the bus. Tests of driving mostly use Lanes(), whose
 * spawner has no pool or target, and place cars by hand with Car(); those about the end of the
 * road and the spawner's list use Highway(). A car's first frame sets its starting speed limit, so
 * a test that overrides maximumSpeed has to run a frame first. Lamps and wheels are updated while
 * Screen::shown is true, so their tests switch it on.
 */
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/WheelRotation.h"
#include "scenes/traffic/TrafficScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace traffic_test {
namespace {

using LaneType = TrafficSpawner::LaneType;
using Lines = TrafficVehicle::ChangingLines;
using Signals = TrafficVehicle::SignalsOn;

TEST(TrafficVehicle, SpeedFollowsTheGapToTheCarAhead) {
    struct Case {
        float gap;        // from the follower's pivot to the tail of the car ahead; 0: nobody ahead
        float distance;   // what the probe reports
        float share;      // of maximumSpeed
        bool braking;
    };
    // The expected shares follow (distance - 10) / 50 and stop at zero: 35 gives 25 / 50 = 0.5, 15
    // gives 0.1, and 8 would be negative but gives 0. The free-road value of 50 therefore yields
    // 0.8, not full speed.
    const Case cases[] = {
        {0.0f, 50.0f, 0.8f, false},  // free road counts as 50
        {55.0f, 50.0f, 0.8f, false}, // beyond the probe
        {35.0f, 35.0f, 0.5f, true},  // the probe reaches as far as the speed law looks
        {20.0f, 20.0f, 0.2f, true},
        {15.0f, 15.0f, 0.1f, true},
        {10.0f, 10.0f, 0.0f, true},
        {8.0f, 8.0f, 0.0f, true},
    };
    // Cars are placed by their pivot, but the probe meets the tail. For a gap of 20 the car ahead
    // stands at 20 + 20 + 2.3 = 42.3, which leaves its tail at 40.
    const float halfSedan = 2.3f;
    for (const Case& c : cases) {
        TrafficScene t;
        t.Lanes();
        TrafficVehicle* follower = t.Car(2, 20.0f);
        if (c.gap > 0.0f) t.Car(2, 20.0f + c.gap + halfSedan);
        t.Frames(3);
        EXPECT_NEAR(follower->distance, c.distance, 0.05f) << "gap " << c.gap;
        EXPECT_NEAR(follower->desiredSpeed, follower->maximumSpeed * c.share, 0.05f) << "gap " << c.gap;
        EXPECT_EQ(follower->brakingOn, c.braking) << "gap " << c.gap;
    }
}

TEST(TrafficVehicle, ACarComingUpBehindAStoppedVehicleStopsShortOfIt) {
    struct Case {
        scenes::TrafficCarKind follower;
        const char* ahead;   // "bus": the player's bus standing in the lane; else a car of that kind
        scenes::TrafficCarKind aheadKind;
    };
    const Case cases[] = {
        {scenes::TrafficCarKind::Sedan, "bus", {}},
        {scenes::TrafficCarKind::SportsCar, "bus", {}},
        {scenes::TrafficCarKind::BoxTruck, "bus", {}},
        {scenes::TrafficCarKind::SportsCar, "car", scenes::TrafficCarKind::BoxTruck},
    };
    for (const Case& c : cases) {
        TrafficScene t;
        t.Lanes();
        TrafficVehicle* car = t.Car(2, 10.0f, c.follower);
        t.Frames(1);
        car->maximumSpeed = car->_maximumSpeed;   // full speed, not the first outing's thirty
        ASSERT_TRUE(t.runner.RunUntil([&] { return Z(car->gameObject()) > 60.0f; }, 10.0));
        const float speed = engine::Magnitude(car->rigid->velocity());
        // On a free road a car aims for 0.8 of its maximum, so 0.6 demands a real approach speed
        // while leaving room for acceleration that is not finished.
        ASSERT_GT(speed, 0.6f * car->maximumSpeed) << "it must come up at speed";
        // Something stands in the lane a little more than the probe's reach ahead.
        GameObject* obstacle = nullptr;
        // This is the obstacle's centre, so its tail is nearer. The 13-unit bus reaches back 6.5,
        // which puts its tail 1.5 beyond the probe's length as measured from the car's pivot.
        const float at = Z(car->gameObject()) + TrafficVehicle::kProbeLength + 8.0f;
        if (std::string(c.ahead) == "bus") {
            obstacle = t.PlayerBox(Vec3(scenes::kLaneX[2], 0.0f, at));
            obstacle->GetComponent<engine::BoxCollider>()->size.z = 13.0f;   // the longest bus
        } else {
            TrafficVehicle* parked = t.Car(2, at, c.aheadKind);
            t.Frames(1);
            parked->maximumSpeed = 0.0f;   // after its first outing's thirty is set
            obstacle = parked->gameObject();
        }
        // Six seconds must stay inside the ten of a first outing. When those end the limit is
        // raised again, and the parked car would drive off.
        t.Seconds(6.0);
        ASSERT_TRUE(car->gameObject()->activeSelf()) << scenes::TrafficCarName(c.follower) << " ran into the " << c.ahead;
        ASSERT_TRUE(obstacle->activeSelf());
        EXPECT_LT(engine::Magnitude(car->rigid->velocity()), 0.5f) << scenes::TrafficCarName(c.follower);
        // The gap runs from the obstacle's tail to the car's nose, each taken as half the box
        // length from the pivot.
        const float gap = (Z(obstacle) - obstacle->GetComponent<engine::BoxCollider>()->size.z * 0.5f) -
                          (Z(car->gameObject()) + car->gameObject()->GetComponent<engine::BoxCollider>()->size.z * 0.5f);
        EXPECT_GT(gap, 1.0f) << scenes::TrafficCarName(c.follower) << " behind the " << c.ahead;
        EXPECT_TRUE(car->brakingOn);
    }
}

TEST(TrafficVehicle, TwoWayLaneTwoRequestEndsOnLaneThree) {
    // The direction first chosen depends on the seed. These flags prove that the seeds produced
    // both choices; otherwise the turn from left to right could go unexercised while the test
    // still passed.
    bool sawLeftFirst = false, sawRightFirst = false;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        TrafficScene t(seed);
        t.Lanes(LaneType::TwoWays);
        TrafficVehicle* car = t.Car(2, 20.0f);
        t.Frames(5);
        // The request goes by method name, so renaming ChangeLines without changing this string
        // makes the assertion fail.
        ASSERT_TRUE(car->gameObject()->SendMessage("ChangeLines"));
        ASSERT_TRUE(car->canChangeLane);
        (car->changingLines == Lines::Left ? sawLeftFirst : sawRightFirst) = true;
        t.Frames(10);
        // Left of lane 2 is oncoming traffic: a left choice turns into a right one.
        EXPECT_EQ(car->changingLines, Lines::Right);
        EXPECT_EQ(car->signalsOn, Signals::Right);
        // canChangeLane stays true while a change is under way and drops when it is finished, so
        // the lane tests wait on it instead of on a fixed time.
        ASSERT_TRUE(t.runner.RunUntil([&] { return !car->canChangeLane; }, 15.0));
        EXPECT_EQ(car->currentLine, 3);
        // The bound is one-sided because the change may end a little past the centre of lane 3 at
        // x = 6. The two seconds that follow give the car time to settle on the lane and
        // straighten.
        EXPECT_GE(X(car->gameObject()), 6.0f - 0.1f);
        EXPECT_EQ(car->changingLines, Lines::Straight);
        EXPECT_EQ(car->signalsOn, Signals::Off);
        t.Seconds(2.0);
        EXPECT_NEAR(X(car->gameObject()), 6.0f, 0.5f) << "drifted off the new lane";
        EXPECT_NEAR(car->gameObject()->transform().forward().x, 0.0f, 0.02f) << "did not straighten";
    }
    EXPECT_TRUE(sawLeftFirst);
    EXPECT_TRUE(sawRightFirst);
}

TEST(TrafficVehicle, LaneChangeGoesToTheFreeSideOrNowhere) {
    struct Case {
        bool leftBlocked, rightBlocked;
        bool changes;
        int endLane;
    };
    // With both sides blocked the car must stay in lane 2. With one side blocked the outcome no
    // longer depends on chance, so the end lane can be named exactly.
    const Case cases[] = {{true, true, false, 2}, {false, true, true, 1}, {true, false, true, 3}};
    for (const Case& c : cases) {
        TrafficScene t;
        t.Lanes(LaneType::OneWay);
        TrafficVehicle* car = t.Car(2, 20.0f);
        if (c.leftBlocked) t.Car(1, 20.0f);
        if (c.rightBlocked) t.Car(3, 20.0f);
        t.Frames(5);
        // The hits and the decision are read straight after the call with no frame between, so
        // ChangeLines has to probe both sides and choose before it returns.
        car->ChangeLines();
        EXPECT_EQ(car->isLeftHit, c.leftBlocked);
        EXPECT_EQ(car->isRightHit, c.rightBlocked);
        EXPECT_EQ(car->canChangeLane, c.changes);
        if (!c.changes) {
            EXPECT_EQ(car->changingLines, Lines::Straight);
            t.Seconds(1.0);
            EXPECT_EQ(car->currentLine, 2);
            EXPECT_NEAR(X(car->gameObject()), 2.0f, 1e-3f);
            continue;
        }
        EXPECT_EQ(car->changingLines, c.leftBlocked ? Lines::Right : Lines::Left);
        ASSERT_TRUE(t.runner.RunUntil([&] { return !car->canChangeLane; }, 15.0));
        EXPECT_EQ(car->currentLine, c.endLane);
        EXPECT_NEAR(X(car->gameObject()), scenes::kLaneX[static_cast<std::size_t>(c.endLane)], 0.2f);
        EXPECT_TRUE(car->gameObject()->activeSelf()) << "crashed into the blocker";
    }
}

TEST(TrafficVehicle, OneWayOuterLanesTurnBackAtTheEdge) {
    struct Case {
        int lane;
        Lines asked;
        int endLane;
    };
    // Each request points off the road: left of lane 0 or right of lane 3. The car must end one
    // lane inward instead, with a current lane that is still a valid index.
    const Case cases[] = {{0, Lines::Left, 1}, {3, Lines::Right, 2}};
    for (const Case& c : cases) {
        TrafficScene t;
        t.Lanes(LaneType::OneWay);
        TrafficVehicle* car = t.Car(c.lane, 20.0f);
        t.Frames(5);
        // What the bus's horn does: set the direction without probing.
        car->canChangeLane = true;
        car->changingLines = c.asked;
        ASSERT_TRUE(t.runner.RunUntil([&] { return !car->canChangeLane; }, 15.0));
        EXPECT_EQ(car->currentLine, c.endLane);
    }
}

TEST(TrafficVehicle, ContactsSwitchTheCarOffAfterSpawnProtection) {
    struct Case {
        const char* otherTag;
        float after;   // seconds since activation when the contact starts
        bool switchedOff;
    };
    // The first two rows bracket the protection time: a contact starting at 0.4 s is ignored, one
    // at 0.5 s counts. The untagged row starts well after it, so there the tag alone decides.
    const Case cases[] = {
        {scenes::tags::Player, 0.4f, false},
        {scenes::tags::Player, 0.5f, true},
        {scenes::tags::TrafficCar, 0.6f, true},
        {"Untagged", 1.0f, false},
    };
    for (const Case& c : cases) {
        TrafficScene t;
        t.Lanes();
        TrafficVehicle* car = t.Car(2, 20.0f);
        // spawnProtection counts up in frame steps of 0.02 s, and such float sums can end just
        // below the wanted value. Without the small allowance the contact could start one frame
        // late.
        ASSERT_TRUE(t.runner.RunUntil([&] { return car->spawnProtection >= c.after - 1e-4f; }, 5.0));
        GameObject* other = t.PlayerBox(car->gameObject()->transform().position());
        // The tag is replaced before the next frame, so the first contact already carries it. The
        // box keeps the player's layer in all cases.
        other->tag = c.otherTag;
        t.Frames(3);
        EXPECT_EQ(car->gameObject()->activeSelf(), !c.switchedOff) << c.otherTag << " at " << c.after;
        EXPECT_EQ(car->immobilized, c.switchedOff);
        if (c.switchedOff) {
            EXPECT_EQ(car->signalsOn, Signals::All);
            EXPECT_EQ(car->changingLines, Lines::Straight);
        } else {
            // Another second takes the 0.4 s case past the protection limit, which shows that a
            // contact is judged by when it began.
            t.Seconds(1.0);
            EXPECT_TRUE(car->gameObject()->activeSelf()) << "a contact that began early switched it off later";
        }
    }
}

TEST(TrafficVehicle, DeadZoneSwitchesTheCarOffButOuterLanesAreClear) {
    TrafficScene t;
    t.Lanes(LaneType::TwoWays);
    TrafficVehicle* left = t.Car(0, 20.0f, scenes::TrafficCarKind::BoxTruck, true);
    TrafficVehicle* right = t.Car(3, 20.0f, scenes::TrafficCarKind::BoxTruck);
    TrafficVehicle* straying = t.Car(2, 60.0f);
    t.Seconds(1.0);
    EXPECT_TRUE(left->gameObject()->activeSelf());
    EXPECT_TRUE(right->gameObject()->activeSelf());
    // Confirms that the car was still on before the move, so that its being switched off
    // afterwards can be put down to the new position.
    ASSERT_TRUE(straying->gameObject()->activeSelf());
    // The outermost lane centre is at x = 6, so 15 is far off to the side, while z = 80 is still
    // alongside the laid segment.
    straying->gameObject()->transform().SetPosition(Vec3(15.0f, 0.0f, 80.0f));
    t.Frames(2);
    EXPECT_FALSE(straying->gameObject()->activeSelf());
    EXPECT_FALSE(straying->immobilized) << "leaving the road is no crash";
}

TEST(TrafficVehicle, CrashedCarStaysListedUntilThePlayerHasPassedIt) {
    TrafficScene t;
    auto road = t.Highway();
    TrafficSpawner& traffic = *road.traffic;
    GameObject* first = traffic.vehicleSpawned.front().get();
    const std::size_t listed = traffic.vehicleSpawned.size();
    // The wait outlasts the half second of spawn protection; a contact made sooner would leave the
    // car on.
    t.Seconds(0.6);
    t.PlayerBox(first->transform().position());
    t.Frames(3);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(traffic.vehicleSpawned.size(), listed);
    EXPECT_EQ(traffic.vehicleSpawned.front().get(), first);
    // Fifty units behind the target is where the spawner drops a vehicle from its list, crashed or
    // not.
    road.target->transform().SetPosition(Vec3(0, 0, Z(first) + 50.0f));
    t.Frames(4);
    for (auto& v : traffic.vehicleSpawned) EXPECT_NE(v.get(), first);
}

TEST(TrafficVehicle, SignalsBlinkOnTheirSideOnly) {
    struct Case {
        Signals state;
        bool left, centre, right;   // lit in the first half second
    };
    const Case cases[] = {{Signals::Left, true, false, false},
                          {Signals::Right, false, false, true},
                          {Signals::All, true, true, true}};
    // A marker that no lamp would be set to by blinking. A lamp on the idle side must keep it, so
    // even a write of zero there is caught.
    constexpr float kUntouched = 0.123f;
    for (const Case& c : cases) {
        TrafficScene t;
        engine::Screen::shown = true;   // headless, the lamps are left alone
        TrafficVehicle* car = t.Car(1, 0.0f);
        // Adds a lamp at local x = 0, belonging to neither side, which may light only when all
        // signals are on.
        GameObject* centre = t.scene().CreateGameObject("SignalCentre", &car->transform());
        centre->transform().localPosition = Vec3(0.0f, 0.8f, 2.0f);
        car->signalLights.emplace_back(centre->AddComponent<engine::Light>());
        t.Frames(1);
        // The marker has to be written after the first frame and just before the state changes,
        // because a frame spent in the Off state sets the lamps to zero.
        for (auto& l : car->signalLights) l->intensity = kUntouched;
        car->signalsOn = c.state;
        car->signalTimer = 0.0f;

        auto check = [&](bool lit, const char* when) {
            for (auto& l : car->signalLights) {
                float x = l->transform().localPosition.x;
                // The side is read from the sign of the lamp's local x: negative is left, positive
                // is right.
                bool wanted = x < 0 ? c.left : (x > 0 ? c.right : c.centre);
                float expected = wanted ? (lit ? car->maxSignalLightIntensity : 0.0f) : kUntouched;
                EXPECT_FLOAT_EQ(l->intensity, expected) << when << " light at x " << x;
            }
        };
        t.Frames(10);   // 0.2 s
        check(true, "first half");
        t.Frames(20);   // 0.6 s
        check(false, "second half");
        t.Frames(25);   // 1.1 s: a new period
        // The 55 frames add up to 1.1 s. The timer must have started over after one second and
        // read about 0.1; a timer that only counted on would fail here.
        EXPECT_LT(car->signalTimer, 0.5f);
        check(true, "next period");
        car->signalsOn = Signals::Off;
        t.Frames(1);
        for (auto& l : car->signalLights) EXPECT_FLOAT_EQ(l->intensity, 0.0f);
    }
}

TEST(TrafficVehicle, HeadAndBrakeLightsFadeToTheirTargets) {
    struct Case {
        bool headlights, braking;
        float head, brake;   // share of the maxima
    };
    // With the headlights on and no braking, the brake lamps are expected to glow at 0.3 of their
    // maximum. Braking overrides that with the full value, whatever the headlights do.
    const Case cases[] = {{false, false, 0.0f, 0.0f}, {false, true, 0.0f, 1.0f},
                          {true, false, 1.0f, 0.3f},  {true, true, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        TrafficScene t;
        engine::Screen::shown = true;
        TrafficVehicle* car = t.Car(1, 0.0f);   // no spawner: the car stands and keeps these flags
        t.Frames(1);
        car->headlightsOn = c.headlights;
        car->brakingOn = c.braking;
        t.Frames(2);
        // Part of the way after two frames, all of it after two seconds.
        if (c.brake > 0.0f) {
            EXPECT_GT(car->brakeLights.front()->intensity, 0.0f);
            EXPECT_LT(car->brakeLights.front()->intensity, c.brake * car->maxBrakeLightIntensity);
        }
        t.Seconds(2.0);
        for (auto& l : car->headLights) EXPECT_NEAR(l->intensity, c.head * car->maxHeadlightIntensity, 1e-4f);
        for (auto& l : car->brakeLights) EXPECT_NEAR(l->intensity, c.brake * car->maxBrakeLightIntensity, 1e-4f);
    }
}

TEST(TrafficVehicle, WheelsSpinWithTheSpeedAndTheVisibleWheelsFollowTheirHubs) {
    TrafficScene t;
    t.Lanes();
    TrafficVehicle* car = t.Car(2, 20.0f);
    t.Seconds(1.0);
    ASSERT_GT(car->desiredSpeed, 1.0f);
    // Nothing drawn, nothing turned.
    EXPECT_EQ(car->wheelRotation, 0.0f);
    engine::Screen::shown = true;
    const float before = car->wheelRotation;
    t.Frames(1);
    // The angle grows once for each wheel, not once per frame. Four wheels at a speed of 10 would
    // add 4 * 10 * 20 * 0.02 = 16 degrees in one frame.
    const float step = static_cast<float>(car->wheelModels.size()) * car->desiredSpeed * 20.0f * 0.02f;
    EXPECT_NEAR(std::fmod(car->wheelRotation - before - step + 720.0f, 360.0f), 0.0f, 1e-2f);
    // Because the shared angle keeps growing from wheel to wheel, its final value is compared with
    // the last hub.
    engine::Transform& lastHub = car->wheelModels.back()->transform();
    EXPECT_LT(engine::Angle(lastHub.localRotation, engine::Euler(car->wheelRotation, 0, 0)), 0.05f);

    int followers = 0;
    for (auto* w : car->gameObject()->GetComponentsInChildren<game::WheelRotation>()) {
        ++followers;
        engine::Transform& hub = w->_targetWheel->transform();
        EXPECT_LT(engine::Angle(w->transform().rotation(), hub.rotation()), 0.05f);
        EXPECT_NEAR(w->transform().position().y, hub.position().y, 1e-4f);
    }
    // The checks in the loop would pass unnoticed if no follower were found, so the count is
    // compared as well.
    EXPECT_EQ(followers, static_cast<int>(car->wheelModels.size()));
}

TEST(TrafficVehicle, FirstActivationDrivesAtThirtyForTenRealSeconds) {
    struct Case {
        float switchOffAt;   // < 0: never
        float expected;
    };
    // A car left on gets its full 50 once the ten seconds are over. One switched off after five
    // keeps 30, although the clock runs on past fifteen seconds.
    const Case cases[] = {{-1.0f, 50.0f}, {5.0f, 30.0f}};
    for (const Case& c : cases) {
        TrafficScene t;
        t.Lanes();
        TrafficVehicle* car = t.Car(2, 20.0f);
        t.Frames(1);
        EXPECT_FLOAT_EQ(car->maximumSpeed, 30.0f);
        if (c.switchOffAt > 0.0f) {
            t.Seconds(c.switchOffAt);
            car->gameObject()->SetActive(false);
        }
        t.Seconds(10.5);
        EXPECT_FLOAT_EQ(car->maximumSpeed, c.expected);
    }
}

TEST(TrafficVehicle, ReactivationDrawsATopSpeedThatFallsWithTimeInPlay) {
    TrafficScene t;
    t.Lanes();
    TrafficVehicle* car = t.Car(2, 20.0f);
    t.Frames(1);
    for (int round = 0; round < 10; ++round) {
        // The time in play must be set before the car is switched off and on, since that is when
        // the new top speed is drawn. At 100 s the draw may fall up to 20 below the full value.
        car->trafficProgress = 100.0f;
        car->gameObject()->SetActive(false);
        car->gameObject()->SetActive(true);
        t.Frames(1);
        EXPECT_GE(car->maximumSpeed, car->_maximumSpeed - 20.0f - 0.05f);
        EXPECT_LE(car->maximumSpeed, car->_maximumSpeed);
        EXPECT_NE(car->maximumSpeed, 30.0f);
        EXPECT_FLOAT_EQ(car->distance, 50.0f);
        EXPECT_EQ(car->signalsOn, Signals::Off);
        EXPECT_FALSE(car->canChangeLane);
    }
    // Long in play, the draw would reach zero and below: a car never comes back crawling.
    for (float progress : {300.0f, 600.0f, 3600.0f})
        for (int round = 0; round < 20; ++round) {
            // If the loss kept the pace of 20 per 100 s, 300 s would take 60 off, more than a top
            // speed of 50. The floor of half the full value, 25 in that case, has to hold instead.
            car->trafficProgress = progress;
            car->gameObject()->SetActive(false);
            car->gameObject()->SetActive(true);
            t.Frames(1);
            EXPECT_GE(car->maximumSpeed, 0.5f * car->_maximumSpeed) << "after " << progress << " s";
        }
}

TEST(TrafficVehicle, CarsStopShortOfTheEndOfTheLaidRoad) {
    TrafficScene t;
    auto road = t.Highway({.start = false});
    road.track->SpawnInitialTracks();   // 0 to 800; the target stays at the start
    const float roadEnd = road.track->trackPosition.z;
    TrafficVehicle* car = t.Car(2, roadEnd - 120.0f, scenes::TrafficCarKind::SportsCar);
    // Nine seconds at 0.8 of the first outing's thirty would cover about 216 units, well over the
    // 120 to the end of the road, so a car that did not brake would run off it.
    t.Seconds(9.0);
    const float front = Z(car->gameObject()) + car->gameObject()->GetComponent<engine::BoxCollider>()->size.z * 0.5f;
    ASSERT_TRUE(car->gameObject()->activeSelf());
    EXPECT_LT(front, roadEnd) << "drove off the end of the road";
    EXPECT_GT(front, roadEnd - 15.0f) << "stopped far too early";
    EXPECT_LT(engine::Magnitude(car->rigid->velocity()), 2.0f) << "all but standing";
}

// What the bus hears from a traffic car's volumes.
class VolumeLog : public engine::Behaviour {
public:
    // Stay callbacks can repeat for as long as the overlap lasts, so the test asks only for more
    // than zero. Exits are compared with an exact count.
    int hornStays = 0;
    int passedExits = 0;
    void OnTriggerStay(engine::Collider& other) override {
        if (other.gameObject()->CompareTag("Horn")) ++hornStays;
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (other.gameObject()->CompareTag("TrafficCar")) ++passedExits;
    }
};

TEST(TrafficVehicle, BusHearsTheHornVolumeBehindAndThePassVolumeBeside) {
    TrafficScene t;
    t.Lanes();
    TrafficVehicle* car = t.Car(2, 40.0f);
    t.Frames(1);
    car->maximumSpeed = 0.0f;   // a parked car keeps the geometry simple
    // The bus box is 10 long, so its nose is at z = 25, short of the car's tail at about 37.7.
    // What it hears there comes from a volume and not from touching the car.
    GameObject* bus = t.PlayerBox(Vec3(2.0f, 0.0f, 20.0f));
    auto* log = bus->AddComponent<VolumeLog>();
    t.Frames(5);
    EXPECT_GT(log->hornStays, 0) << "behind the car in its lane";
    EXPECT_EQ(log->passedExits, 0);
    // Pull out to the next lane and overtake.
    bus->transform().SetPosition(Vec3(6.0f, 0.0f, 25.0f));
    // Sixty steps of one unit carry the bus from z = 25 to 85, until its tail at 80 is well past
    // the car. Running a frame after each step lets physics see it enter and leave the volume
    // instead of jumping over it.
    for (int i = 0; i < 60; ++i) {
        bus->transform().SetPosition(bus->transform().position() + Vec3(0, 0, 1.0f));
        t.Frames(1);
    }
    EXPECT_EQ(log->passedExits, 1);
    EXPECT_TRUE(car->gameObject()->activeSelf()) << "the overtake touched the car";
}

} // namespace
} // namespace traffic_test
