/*
 * Checks steering from raw input to the path of the bus. The first tests cover the angle limit at
 * speed, the direction of a turn and the damping helpers; the fixture tests cover how each input
 * scheme becomes the single value steerInput() returns. The chosen scheme sits in the shared
 * VehicleSettings, while the values it reads sit in the input of the car. Ramped values carry over
 * between checks, so the order and length of the waits matter.
 */
#include "VehicleTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vehicle_test;

TEST(VehicleSteeringTest, AngleShrinksWithSpeedToTheHighSpeedAngle) {
    struct Case {
        float kmh;
        float angle;
    };
    VehicleScene s;
    s.car->steerAngle = 35.0f;
    s.car->highSpeedSteerAngle = 10.0f;
    s.car->highSpeedSteerAngleAtSpeed = 70.0f;
    // So quick a response lets the wheels reach the limit within a step, so that the wheel angle
    // can be compared with the limit directly.
    s.car->steerResponse = 1000.0f;
    s.car->input.steer = 1.0f;
    s.Settle();
    // The limit falls in a straight line from 35 degrees at rest to 10 at 70 km/h, then stays
    // there. At 35 km/h it is 35 - 25 * 0.5 = 22.5. The slope is about 0.36 degrees per km/h, so
    // the tolerance of 0.6 allows for a small speed change during the steps.
    for (const Case c : {Case{0.0f, 35.0f}, Case{35.0f, 22.5f}, Case{70.0f, 10.0f}, Case{140.0f, 10.0f}}) {
        SCOPED_TRACE(c.kmh);
        // Position, rotation and spin are reset so that the turn made in one case does not disturb
        // the next.
        s.body->SetPosition(Vec3(0.0f, VehicleRig::kBusRideHeight, 0.0f));
        s.body->SetRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        s.body->SetAngularVelocity(Vec3(0.0f));
        s.body->SetVelocity(Vec3(0.0f, 0.0f, c.kmh / 3.6f));
        s.Steps(1);
        s.Steps(1);   // the step reads the speed the previous one left
        EXPECT_NEAR(s.car->maxSteerAngleNow(), c.angle, 0.6f);
        EXPECT_NEAR(s.car->steerAngleNow(), c.angle, 0.6f);
    }
}

TEST(VehicleSteeringTest, PositiveSteerTurnsRightAndStaysOnItsWheels) {
    for (float kmh : {30.0f, 120.0f, 220.0f}) {
        SCOPED_TRACE(kmh);
        VehicleScene s;
        s.car->minimumSpeed = kmh;
        s.car->steerHelperLinearVelStrength = s.car->steerHelperAngularVelStrength = 0.8f;
        s.Settle();
        s.body->SetVelocity(Vec3(0.0f, 0.0f, kmh / 3.6f));
        s.Seconds(0.5f);
        s.car->input.steer = 1.0f;
        s.Seconds(1.0f);
        // Wraps the heading to a signed angle, so a left turn read as 350 degrees becomes -10 and
        // can be compared with a right turn.
        const float yaw = Mathf::DeltaAngle(0.0f, s.bus->transform().eulerAngles().y);
        EXPECT_GT(yaw, 10.0f) << "crisp at any speed";
        EXPECT_GT(s.bus->transform().position().x, 1.0f);
        EXPECT_GT(s.bus->transform().up().y, 0.98f);
        EXPECT_EQ(s.car->groundedWheelCount(), 4);
        s.car->input.steer = -1.0f;
        s.Seconds(2.0f);
        EXPECT_LT(Mathf::DeltaAngle(0.0f, s.bus->transform().eulerAngles().y), yaw - 10.0f);
    }
}

TEST(VehicleSteeringTest, HelpersDampSlideAndYaw) {
    struct Result {
        float lateral, yawRate, heading;
    };
    auto run = [](float strength) {
        VehicleScene s;
        s.car->steerHelperLinearVelStrength = s.car->steerHelperAngularVelStrength = strength;
        s.Settle();
        // The body points along +z but also moves sideways at 8, so it starts in a slide, and the
        // next line adds a spin.
        s.body->SetVelocity(Vec3(8.0f, 0.0f, 25.0f));
        s.body->SetAngularVelocity(Vec3(0.0f, 1.2f, 0.0f));
        s.Seconds(0.2f);
        const Vec3 v = s.body->velocity();
        return Result{std::fabs(glm::dot(v, s.bus->transform().right())), std::fabs(s.body->angularVelocity().y),
                      Mathf::DeltaAngle(0.0f, s.bus->transform().eulerAngles().y)};
    };
    const Result off = run(0.0f);
    const Result on = run(0.8f);
    // The limits are relative to the run without helpers, because tyres alone already remove some
    // slide and spin.
    EXPECT_LT(on.lateral, 0.5f * off.lateral);
    EXPECT_LT(on.yawRate, 0.5f * off.yawRate);
    EXPECT_LT(on.heading, off.heading - 3.0f) << "the spin is caught sooner";
}

class VehicleSchemeTest : public ::testing::Test {
protected:
    VehicleScene s;
    void SetUp() override {
        s.car->steerResponse = 1000.0f;   // read the scheme, not the wheel smoothing
        s.Settle();
    }
    // Advances the scene before reading, so successive calls continue from the value the last one
    // left.
    float SteerAfter(float seconds) {
        s.Seconds(seconds);
        return s.car->steerInput();
    }
};

TEST_F(VehicleSchemeTest, TouchButtonsRampWhileHeldAndReturnWhenReleased) {
    VehicleSettings::Instance().mobileController = MobileInputMode::TouchButtons;
    s.car->input.steerRightHeld = true;
    EXPECT_NEAR(SteerAfter(0.2f), 0.5f, 0.03f);   // 2.5 per second
    // The extra 0.4 s would bring the value to 1.5, so this also shows the clamp at full lock.
    EXPECT_FLOAT_EQ(SteerAfter(0.4f), 1.0f);
    s.car->input.steerRightHeld = false;
    EXPECT_NEAR(SteerAfter(0.1f), 0.6f, 0.03f);   // back at 4 per second
    // At 4 per second this wait covers 0.8, more than the 0.6 left, so the value must stop at zero
    // and not swing to the other side.
    EXPECT_FLOAT_EQ(SteerAfter(0.2f), 0.0f);
    s.car->input.steerLeftHeld = true;
    EXPECT_FLOAT_EQ(SteerAfter(0.6f), -1.0f);
    s.car->input.steerRightHeld = true;           // both held: centre
    EXPECT_FLOAT_EQ(SteerAfter(0.4f), 0.0f);
}

TEST_F(VehicleSchemeTest, WheelAndTiltMapTheirValueScaledAndClamped) {
    struct Case {
        MobileInputMode mode;
        float raw;
        float steer;
    };
    const Case cases[] = {
        {MobileInputMode::SteeringWheel, 135.0f, 0.5f},   // angle / 270
        {MobileInputMode::SteeringWheel, -67.5f, -0.25f},
        {MobileInputMode::SteeringWheel, 600.0f, 1.0f},
        {MobileInputMode::SteeringWheel, -600.0f, -1.0f},
        {MobileInputMode::Tilt, 0.25f, 0.5f},             // tilt x 2
        {MobileInputMode::Tilt, -0.1f, -0.2f},
        {MobileInputMode::Tilt, 0.9f, 1.0f},
        {MobileInputMode::Tilt, 0.02f, 0.0f},             // dead zone
        {MobileInputMode::Tilt, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        VehicleSettings::Instance().mobileController = c.mode;
        // Clears the value of the previous case, so that only the field set below is in play.
        s.car->input = VehicleInput();
        if (c.mode == MobileInputMode::SteeringWheel) s.car->input.steeringWheelAngle = c.raw;
        else s.car->input.tilt = c.raw;
        // Wheel and tilt act at once. Going from -1 to 0.5 between two cases in 0.04 s would be
        // impossible at the button rate of 4 per second, which covers only 0.16. The NaN case must
        // give zero, or it would spread into the physics.
        EXPECT_NEAR(SteerAfter(0.04f), c.steer, 1e-4f);
    }
}

TEST_F(VehicleSchemeTest, HeldKeysEaseInBesideTheTiltSoATapOnlyNudges) {
    VehicleSettings::Instance().mobileController = MobileInputMode::Tilt;
    s.car->input.steerRightHeld = true;
    EXPECT_NEAR(SteerAfter(0.35f), 0.42f, 0.03f);   // 1.2 per second: a tap is no full lock
    // The ramp passes full lock, 0.42 + 0.6 * 1.2 = 1.14, and is clamped to 1.
    EXPECT_FLOAT_EQ(SteerAfter(0.6f), 1.0f);
    s.car->input.steerRightHeld = false;
    EXPECT_NEAR(SteerAfter(0.1f), 0.6f, 0.03f);     // back at 4 per second
    s.car->input.tilt = -0.1f;                      // the tilt adds its own share
    // By now the key share has run out, 0.6 being less than 0.3 * 4, and what remains is the tilt
    // of -0.1 doubled.
    EXPECT_NEAR(SteerAfter(0.3f), -0.2f, 1e-4f);
}

TEST_F(VehicleSchemeTest, OnlyTheSelectedSchemeCountsAndTheDirectAxisAdds) {
    VehicleSettings::Instance().mobileController = MobileInputMode::Tilt;
    s.car->input.steeringWheelAngle = 270.0f;
    // An angle of 270 would be full lock in the steering wheel scheme, but tilt is selected and is
    // still zero.
    EXPECT_FLOAT_EQ(SteerAfter(0.5f), 0.0f);
    s.car->input.tilt = 0.2f;
    s.car->input.steer = 0.3f;
    // The tilt gives 0.2 * 2 = 0.4 and the direct axis adds 0.3. With the axis at 1 the sum is
    // 1.4, and the total is clamped to 1.
    EXPECT_NEAR(SteerAfter(0.04f), 0.7f, 1e-4f);
    s.car->input.steer = 1.0f;
    EXPECT_FLOAT_EQ(SteerAfter(0.04f), 1.0f);
    VehicleSettings::Instance().mobileController = MobileInputMode::Joystick;
    s.car->input.steer = -0.4f;
    // The tilt is still set to 0.2 but no longer counts, so the axis value comes through alone.
    EXPECT_NEAR(SteerAfter(0.04f), -0.4f, 1e-4f);
}
