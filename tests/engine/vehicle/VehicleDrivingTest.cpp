/*
 * Drives a simulated bus through its controller and checks the motion that results: acceleration,
 * gear shifts, minimum speed, braking drag, reverse, loss of control and repeatability. Each run
 * builds its own scene, usually lets the bus settle on its springs, then writes to the input
 * fields or sets a velocity on the body and advances in fixed steps. Results are read back from
 * the controller, the body and the bus transform. Tuning set on the controller stays in force for
 * that scene only, so cases do not affect one another through it.
 */
#include "VehicleTestScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vehicle_test;

namespace {

// In km/h, like speedKmh(). Body velocities are in metres per second, which is why the tests
// divide by 3.6 when they set a speed: 100 km/h is about 27.8.
constexpr float kGameMinimumSpeed = 50.0f;

// The values the highway game puts on the bus.
void GameTuning(VehicleController& car) {
    car.steerHelperLinearVelStrength = 0.8f;
    car.steerHelperAngularVelStrength = 0.8f;
    car.minimumSpeed = kGameMinimumSpeed;
    car.highSpeedSteerAngle = 10.0f;
    car.highSpeedSteerAngleAtSpeed = 70.0f;
}

// The game's power rule: above its threshold every step adds a growing increment until the
// minimum RPM passes 4000.
struct PowerGrowth {
    float multiplier = 0.0f;
    void Step(VehicleController& car) {
        // The increment itself grows by 0.52 per step, so the first three steps add 0.52, 1.04 and
        // 1.56, or 3.12 RPM in all. Minimum and maximum rise by the same amount, which keeps the
        // width of the RPM range unchanged. The last addition may carry the minimum somewhat past
        // 4000.
        multiplier += 0.02f + 0.5f;
        if (car.minEngineRPM < 4000.0f) {
            car.minEngineRPM += multiplier;
            car.maxEngineRPM += multiplier;
            car.engineTorque += 2.0f * multiplier;
        }
    }
};

} // namespace

TEST(VehicleDrivingTest, FullThrottleReachesTrafficSpeedStraightAndUpright) {
    VehicleScene s;
    s.Settle();
    ASSERT_EQ(s.car->groundedWheelCount(), 4);
    EXPECT_NEAR(s.bus->transform().position().y, VehicleRig::kBusRideHeight, 0.03f);
    EXPECT_LT(s.car->speedKmh(), 1.0f) << "at rest on its springs";

    s.car->input.throttle = 1.0f;
    const float to50 = s.SecondsUntil([&] { return s.car->speedKmh() >= 50.0f; }, 10.0f);
    // The clock starts when 50 km/h was reached, not from rest, so the limits below add the stages
    // together. A negative time means the speed was not reached.
    const float to100 = s.SecondsUntil([&] { return s.car->speedKmh() >= 100.0f; }, 10.0f);
    const float to180 = s.SecondsUntil([&] { return s.car->speedKmh() >= 180.0f; }, 20.0f);
    ASSERT_GE(to50, 0.0f);
    ASSERT_GE(to100, 0.0f);
    ASSERT_GE(to180, 0.0f) << "fast enough to keep up with highway traffic";
    EXPECT_LT(to50, 3.0f);
    EXPECT_LT(to50 + to100, 6.0f);
    EXPECT_LT(to50 + to100 + to180, 13.0f);

    s.Seconds(10.0f);
    EXPECT_LE(s.car->speedKmh(), s.car->maxSpeed + 1.0f);
    EXPECT_NEAR(s.bus->transform().position().x, 0.0f, 0.05f);
    // The y part of the up vector is the cosine of the tilt, so 0.99 allows a lean of about 8
    // degrees.
    EXPECT_GT(s.bus->transform().up().y, 0.99f);
    EXPECT_EQ(s.car->groundedWheelCount(), 4);
}

TEST(VehicleDrivingTest, EngineRPMStaysInItsRangeAndTheGearboxShiftsUp) {
    VehicleScene s;
    s.Settle();
    s.car->input.throttle = 1.0f;
    std::vector<int> gears{s.car->currentGear()};
    int rpmDropsAtShift = 0;
    float lastRPM = s.car->engineRPM();
    for (int i = 0; i < 900; ++i) {
        s.Steps(1);
        const float rpm = s.car->engineRPM();
        ASSERT_GE(rpm, s.car->minEngineRPM);
        ASSERT_LE(rpm, s.car->maxEngineRPM);
        // Only changes of gear are recorded, after the starting gear. Going from 1 to 6 one at a
        // time makes five shifts, and the RPM must fall on each of them, hence the expected count
        // of 5.
        if (s.car->currentGear() != gears.back()) {
            gears.push_back(s.car->currentGear());
            if (rpm < lastRPM) ++rpmDropsAtShift;
        }
        lastRPM = rpm;
    }
    EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "one shift at a time, never back";
    EXPECT_EQ(rpmDropsAtShift, 5);
    EXPECT_GT(s.car->engineRPM(), 0.8f * s.car->maxEngineRPM) << "near redline at top speed";
}

TEST(VehicleDrivingTest, RaisingRPMAndTorqueAtRunTimeMakesTheBusFaster) {
    // Checks inside the lambda use EXPECT because ASSERT returns without a value and so cannot be
    // used in a function that returns one. The two runs differ only in whether PowerGrowth steps
    // before each simulation step.
    auto run = [](bool grow, float& finalMin, float& finalRPM) {
        VehicleScene s;
        GameTuning(*s.car);
        s.Settle();
        s.body->SetVelocity(Vec3(0.0f, 0.0f, 100.0f / 3.6f));
        s.car->input.throttle = 1.0f;
        PowerGrowth power;
        for (int i = 0; i < 150; ++i) {
            if (grow) power.Step(*s.car);
            s.Steps(1);
            EXPECT_GE(s.car->engineRPM(), s.car->minEngineRPM);
            EXPECT_LE(s.car->engineRPM(), s.car->maxEngineRPM);
        }
        EXPECT_GT(s.bus->transform().up().y, 0.99f);
        EXPECT_NEAR(s.bus->transform().position().x, 0.0f, 0.1f);
        finalMin = s.car->minEngineRPM;
        finalRPM = s.car->engineRPM();
        return s.car->speedKmh();
    };
    float baseMin = 0.0f, baseRPM = 0.0f, grownMin = 0.0f, grownRPM = 0.0f;
    const float base = run(false, baseMin, baseRPM);
    const float grown = run(true, grownMin, grownRPM);
    EXPECT_GE(grownMin, 4000.0f);
    EXPECT_GE(grownRPM, grownMin);
    EXPECT_GT(grown, base + 40.0f) << "base " << base << " grown " << grown;
    EXPECT_LE(grown, 251.0f) << "still held by maxSpeed";
}

TEST(VehicleDrivingTest, HoldsTheMinimumSpeedWhileNotBraking) {
    VehicleScene s;
    GameTuning(*s.car);
    s.Settle();
    // The game pushes the bus off at 10 m/s; the controller takes it from there.
    s.body->SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
    // The push is 36 km/h, below the minimum of 50, and no throttle is given, so the controller
    // has to supply the missing speed itself.
    EXPECT_GE(s.SecondsUntil([&] { return s.car->speedKmh() >= kGameMinimumSpeed; }, 4.0f), 0.0f);

    s.body->SetVelocity(Vec3(0.0f, 0.0f, 80.0f / 3.6f));
    float lowest = 1e9f;
    for (int i = 0; i < 1500; ++i) {
        s.Steps(1);
        lowest = std::min(lowest, s.car->speedKmh());
    }
    EXPECT_GE(lowest, kGameMinimumSpeed);
    EXPECT_LT(s.car->speedKmh(), kGameMinimumSpeed + 3.0f) << "coasted down to it, no further";

    s.car->input.brake = 1.0f;
    EXPECT_GE(s.SecondsUntil([&] { return s.car->speedKmh() < 1.0f; }, 2.0f), 0.0f) << "braking overrides the minimum";
    s.Seconds(1.0f);
    // Holding the brake after the stop has put the bus in reverse. The last check depends on this:
    // once the brake is let go, the minimum speed must also bring the bus out of reverse.
    ASSERT_EQ(s.car->currentGear(), -1);
    s.car->input.brake = 0.0f;
    EXPECT_GE(s.SecondsUntil([&] { return s.car->speedKmh() >= kGameMinimumSpeed; }, 6.0f), 0.0f);
}

TEST(VehicleDrivingTest, HardBrakingInAForwardGearSetsStoppingDrag) {
    struct Case {
        float brake;
        float drag;
    };
    // The switch to the stopping drag lies above 0.5: a brake of exactly 0.5 keeps the normal drag
    // of 0.01, while 0.6 already gives 1.5. A new scene for each case keeps drag from carrying
    // over.
    for (const Case c : {Case{0.3f, 0.01f}, Case{0.5f, 0.01f}, Case{0.6f, 1.5f}, Case{1.0f, 1.5f}}) {
        SCOPED_TRACE(c.brake);
        VehicleScene s;
        s.Settle();
        s.body->SetVelocity(Vec3(0.0f, 0.0f, 100.0f / 3.6f));
        s.Steps(2);
        EXPECT_FLOAT_EQ(s.body->drag, 0.01f);
        s.car->input.brake = c.brake;
        s.Steps(5);
        EXPECT_FLOAT_EQ(s.body->drag, c.drag);
        EXPECT_LT(s.car->speedKmh(), 100.0f);
        const float stop = s.SecondsUntil([&] { return s.car->speedKmh() < 1.0f; }, 10.0f);
        ASSERT_GE(stop, 0.0f);
        EXPECT_LT(stop, c.brake > 0.5f ? 2.0f : 12.0f);
    }
}

TEST(VehicleDrivingTest, HandbrakeSlowsTheBusAndKeepsItUpright) {
    VehicleScene s;
    s.Settle();
    s.body->SetVelocity(Vec3(0.0f, 0.0f, 80.0f / 3.6f));
    s.Steps(2);
    s.car->input.handbrake = true;
    s.car->input.throttle = 1.0f;   // the handbrake wins over the throttle
    s.Seconds(2.0f);
    EXPECT_LT(s.car->speedKmh(), 40.0f);
    EXPECT_GT(s.bus->transform().up().y, 0.98f);
    EXPECT_EQ(s.car->throttleNow(), 0.0f);
}

TEST(VehicleDrivingTest, WheelsRollThroughTriggerVolumes) {
    VehicleScene s;
    GameObject* zone = s.scene().CreateGameObject("HornVolume");
    zone->transform().SetPosition(Vec3(0.0f, 1.5f, 40.0f));
    zone->AddComponent<BoxCollider>(Vec3(10.0f, 3.0f, 20.0f))->isTrigger = true;
    s.car->minimumSpeed = 60.0f;
    s.Settle();
    float highest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        s.Steps(1);
        // If the wheels took the trigger for ground, the suspension would lift the bus as it
        // entered. The peak height is tracked because the bus would be down again by the end.
        highest = std::max(highest, s.bus->transform().position().y);
    }
    ASSERT_GT(s.bus->transform().position().z, 60.0f) << "drove through it";
    EXPECT_LT(highest, VehicleRig::kBusRideHeight + 0.05f);
}

TEST(VehicleDrivingTest, BrakeHeldAtAStandstillReversesWithoutStoppingDrag) {
    VehicleScene s;
    s.Settle();
    s.car->input.brake = 1.0f;
    s.Seconds(0.3f);
    EXPECT_EQ(s.car->currentGear(), 1) << "a moment at rest before reverse";
    s.Seconds(2.0f);
    EXPECT_EQ(s.car->currentGear(), -1);
    EXPECT_LT(s.car->forwardSpeedKmh(), -10.0f);
    EXPECT_GE(s.car->forwardSpeedKmh(), -s.car->maxReverseSpeed - 1.0f);
    // The brake is fully down, yet the drag stays normal because the bus is in reverse; with the
    // stopping drag it could hardly back up. In a forward gear the same input gives 1.5.
    EXPECT_FLOAT_EQ(s.body->drag, 0.01f);

    s.car->input.brake = 0.0f;
    s.car->input.throttle = 1.0f;
    EXPECT_GE(s.SecondsUntil([&] { return s.car->forwardSpeedKmh() > 20.0f; }, 6.0f), 0.0f);
    EXPECT_EQ(s.car->currentGear(), 1);
}

TEST(VehicleDrivingTest, RunOverGivesStoppingDragAndTheBusCoastsToAStop) {
    VehicleScene s;
    GameTuning(*s.car);
    s.Settle();
    s.body->SetVelocity(Vec3(0.0f, 0.0f, 120.0f / 3.6f));
    s.Steps(2);
    s.car->runOver = true;
    s.Steps(1);
    EXPECT_FLOAT_EQ(s.body->drag, 1.5f);
    EXPECT_GE(s.SecondsUntil([&] { return s.car->speedKmh() < 0.5f; }, 8.0f), 0.0f)
        << "the minimum speed no longer holds";
    // Waits on after the stop to show that the bus stays at rest and the minimum speed does not
    // start it again.
    s.Seconds(2.0f);
    EXPECT_LT(s.car->speedKmh(), 0.5f);
}

TEST(VehicleDrivingTest, InputOffIgnoresEveryInput) {
    VehicleScene s;
    GameTuning(*s.car);
    // Switched off before settling, so the minimum speed cannot move the bus while it comes to
    // rest and the start position is a fair reference.
    s.car->canControl = false;
    s.Settle();
    s.car->input.throttle = 1.0f;
    s.car->input.steer = 1.0f;
    s.car->input.steerRightHeld = true;
    const Vec3 start = s.bus->transform().position();
    s.Seconds(2.0f);
    EXPECT_LT(Distance(s.bus->transform().position(), start), 0.05f) << "no throttle, no minimum speed";
    EXPECT_FLOAT_EQ(s.car->steerInput(), 0.0f);

    // Rolling when input goes off: it coasts, it does not brake hard.
    s.car->canControl = true;
    // The throttle set earlier is still at 1, so giving control back is enough to get the bus
    // moving.
    EXPECT_GE(s.SecondsUntil([&] { return s.car->speedKmh() > 60.0f; }, 5.0f), 0.0f);
    s.car->canControl = false;
    s.car->input.brake = 1.0f;
    s.Seconds(1.0f);
    // Dropping from just over 60 to no less than 55 in a second is coasting. Full braking would
    // also have raised the drag to 1.5.
    EXPECT_GT(s.car->speedKmh(), 55.0f);
    EXPECT_FLOAT_EQ(s.body->drag, 0.01f);
}

TEST(VehicleDrivingTest, SameInputsGiveBitIdenticalRuns) {
    auto run = [] {
        VehicleScene s;
        GameTuning(*s.car);
        s.Settle();
        std::vector<float> out;
        for (int i = 0; i < 600; ++i) {
            // Full throttle for 300 steps, steering that flips every 60 steps and braking from
            // step 501 take the run through many states, so that a small difference has time to
            // grow.
            s.car->input.throttle = i < 300 ? 1.0f : 0.0f;
            s.car->input.steer = i % 120 < 60 ? 0.6f : -0.6f;
            s.car->input.brake = i > 500 ? 1.0f : 0.0f;
            s.Steps(1);
        }
        const Vec3 p = s.body->position();
        const Quat q = s.body->rotation();
        const Vec3 v = s.body->velocity();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, s.car->engineRPM()});
        return out;
    };
    const std::vector<float> a = run();
    const std::vector<float> b = run();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats, which would treat 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_GT(a[2], 100.0f) << "it did drive";
}

TEST(VehicleDrivingTest, AKinematicBodyIsLeftAlone) {
    VehicleScene s;
    GameTuning(*s.car);
    s.Settle();
    s.car->input.throttle = 1.0f;
    s.Seconds(1.0f);
    s.body->isKinematic = true;
    const Vec3 at = s.bus->transform().position();
    s.Seconds(1.0f);
    // Exact equality is intended: with the throttle still at 1, the controller must not move a
    // kinematic body even slightly.
    EXPECT_EQ(s.bus->transform().position(), at);
    const Vec3 v = s.body->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}
