/*
 * Checks what the player sees of the bus: the speed reading, which controller counts as the
 * current player, the wheel models and the follow camera. The tests change a scene, advance it,
 * and read back transforms or the static lookups for player and camera. Those lookups are
 * refreshed as the scene steps, so a step follows each activation, deactivation or destruction
 * before the result is checked.
 */
#include "VehicleTestScene.h"
#include "support/LogCapture.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/VehicleCamera.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

TEST(VehiclePlayerTest, SpeedReadsInTheChosenUnitAndTheUnitNeverChangesTheDriving) {
    auto run = [](SpeedUnit unit, float& shown, float& kmh) {
        VehicleScene s;
        VehicleSettings::Instance().speedUnit = unit;
        s.car->minimumSpeed = 50.0f;
        s.car->highSpeedSteerAngleAtSpeed = 70.0f;
        s.Settle();
        s.car->input.steer = 0.3f;
        s.body->SetVelocity(Vec3(0.0f, 0.0f, 10.0f));
        s.Seconds(3.0f);
        shown = s.car->speed();
        kmh = s.car->speedKmh();
        return s.body->position();
    };
    float kmhShown = 0.0f, kmhA = 0.0f, mphShown = 0.0f, kmhB = 0.0f;
    const Vec3 a = run(SpeedUnit::Kmh, kmhShown, kmhA);
    const Vec3 b = run(SpeedUnit::Mph, mphShown, kmhB);
    // Equality is exact, since the unit may change only what speed() returns and nothing in the
    // simulation. A reading of 100 km/h is shown as about 62.1 mph.
    EXPECT_EQ(a, b);
    EXPECT_EQ(kmhA, kmhB);
    EXPECT_FLOAT_EQ(kmhShown, kmhA);
    EXPECT_FLOAT_EQ(mphShown, kmhA * 0.621371f);
    // At zero speed both unit checks would pass whatever the conversion factor was.
    EXPECT_GT(kmhA, 50.0f);
}

TEST(VehiclePlayerTest, CurrentPlayerIsTheEnabledBusAndReadsNullOnceGone) {
    VehicleScene s;
    EXPECT_EQ(VehicleController::CurrentPlayer(), nullptr) << "not awake yet";
    s.Steps(1);
    EXPECT_EQ(VehicleController::CurrentPlayer(), s.car);

    GameObject* display = VehicleRig::CreateBus(s.scene(), "Display", Vec3(10.0f, 1.0f, 0.0f));
    // Cleared before the first step of this bus, so it has not yet woken as a player and cannot
    // take the place of the first one.
    display->GetComponent<VehicleController>()->isPlayerVehicle = false;
    s.Steps(1);
    EXPECT_EQ(VehicleController::CurrentPlayer(), s.car);

    s.bus->SetActive(false);
    s.Steps(1);
    EXPECT_EQ(VehicleController::CurrentPlayer(), nullptr);
    s.bus->SetActive(true);
    s.Steps(1);
    EXPECT_EQ(VehicleController::CurrentPlayer(), s.car);

    Destroy(s.bus);
    s.Steps(1);
    EXPECT_EQ(VehicleController::CurrentPlayer(), nullptr);
    s.Steps(5);   // the world goes on without it
}

TEST(VehiclePlayerTest, AControllerWithoutABodySaysSoAndDoesNothing) {
    // Created before the scene steps so that it is already listening when the controller reports
    // the missing body.
    testing_support::LogCapture log;
    VehicleScene s(false);
    GameObject* g = s.scene().CreateGameObject("Bare");
    auto* car = g->AddComponent<VehicleController>();
    car->input.throttle = 1.0f;
    s.Steps(10);
    EXPECT_TRUE(log.HasContaining("'Bare' has no Rigidbody"));
    EXPECT_EQ(car->speedKmh(), 0.0f);
    EXPECT_EQ(car->rigidbody(), nullptr);
}

TEST(VehiclePlayerTest, WheelModelsFollowTheWheels) {
    VehicleScene s;
    GameObject* model = s.scene().CreateGameObject("WheelFL", &s.bus->transform());
    s.car->wheels[0].visual = Ref<GameObject>(model);
    // Without a renderer the wheel models are left where they are: nothing would see them.
    s.Settle();
    // The model was added as a child with no offset of its own, so being untouched means sitting
    // at the origin of the bus.
    EXPECT_EQ(model->transform().position(), s.bus->transform().position());
    engine::Screen::shown = true;
    s.Steps(1);
    const Vec3 rest = model->transform().position();
    EXPECT_NEAR(rest.x, -VehicleRig::kHalfTrack, 0.01f);
    EXPECT_NEAR(rest.y, VehicleRig::kWheelRadius, 0.05f) << "standing on the road";
    EXPECT_NEAR(rest.z, VehicleRig::kFrontAxleZ, 0.01f);
    s.car->input.steer = 1.0f;
    s.car->input.throttle = 0.3f;
    s.Seconds(0.5f);
    // Rolling turns the wheel about this axis and leaves its direction alone, so only steering
    // shows here. For a steer angle a the dot product is sin(a), and 0.1 means more than about 5.7
    // degrees.
    const Vec3 axle = model->transform().right();
    EXPECT_GT(glm::dot(axle, -s.bus->transform().forward()), 0.1f) << "the front wheel turns right";
}

// Gives each test a settled scene with one follow camera. The camera object is created before
// settling, so the camera has already taken its place behind the bus when the test body starts.
class VehicleCameraTest : public ::testing::Test {
protected:
    VehicleScene s;
    // Points to a component of an object in the scene, so it must not be used once that object has
    // been destroyed and the scene stepped.
    VehicleCamera* follow = nullptr;
    void SetUp() override {
        GameObject* g = s.scene().CreateGameObject("PlayerCamera");
        g->AddComponent<Camera>();
        follow = g->AddComponent<VehicleCamera>();
        s.Settle();
    }
    Transform& cam() { return follow->transform(); }
};

TEST_F(VehicleCameraTest, SitsBehindAndAboveTheBusAndFollowsItAtSpeed) {
    EXPECT_EQ(VehicleCamera::ActivePlayerCamera(), follow);
    const Vec3 bus = s.bus->transform().position();
    EXPECT_NEAR(cam().position().z, bus.z - follow->distance, 0.01f);
    EXPECT_NEAR(cam().position().y, bus.y + follow->height, 0.05f);
    EXPECT_NEAR(cam().eulerAngles().x, follow->thirdPersonPitch, 0.01f);

    s.car->minimumSpeed = 150.0f;
    s.Seconds(8.0f);
    ASSERT_GT(s.car->speedKmh(), 140.0f);
    // The z difference alone is the distance because the bus drives straight along +z. A camera
    // that lagged would show a larger gap as speed rose.
    const float gap = s.bus->transform().position().z - cam().position().z;
    EXPECT_NEAR(gap, follow->distance, 0.5f) << "no lag at speed";
}

TEST_F(VehicleCameraTest, GlidesToAPivotTheGameSets) {
    s.car->minimumSpeed = 80.0f;
    s.Seconds(2.0f);
    VehicleCamera* active = VehicleCamera::ActivePlayerCamera();
    ASSERT_EQ(active, follow);
    const Vec3 pivot = s.bus->transform().position() + Vec3(0.0f, 1.0f, 150.0f);
    // With no pitch the camera ends up level, so the expected place is simply height above and
    // distance behind the pivot.
    active->thirdPersonPitch = 0.0f;
    active->SetPivot(pivot, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Vec3 before = cam().position();
    s.Steps(1);
    EXPECT_LT(Distance(cam().position(), before), 5.0f) << "no jump";
    s.Seconds(5.0f);
    const Vec3 want = pivot + Vec3(0.0f, follow->height, -follow->distance);
    EXPECT_LT(Distance(cam().position(), want), 0.1f);
    // DeltaAngle wraps the difference, so an angle read as 359.99 counts as 0.01 away from zero
    // and not as a full turn.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, cam().eulerAngles().x), 0.0f, 0.01f);

    Destroy(follow->gameObject());
    s.Steps(1);
    EXPECT_EQ(VehicleCamera::ActivePlayerCamera(), nullptr);
}

TEST_F(VehicleCameraTest, ProjectionLooksDownPlusZWithPlusXOnTheRight) {
    const Camera* c = follow->gameObject()->GetComponent<Camera>();
    // No step follows, so the follow logic has no chance to overwrite this pose.
    cam().SetPositionAndRotation(Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Mat4 vp = c->ProjectionMatrix(16.0f / 9.0f) * c->ViewMatrix();
    const Vec4 ahead = vp * Vec4(0.0f, 0.0f, 10.0f, 1.0f);
    const Vec4 right = vp * Vec4(2.0f, 1.0f, 10.0f, 1.0f);
    const Vec4 behind = vp * Vec4(0.0f, 0.0f, -10.0f, 1.0f);
    // In a perspective projection the clip w carries the distance in front of the camera, so its
    // sign tells ahead from behind. Dividing by w then gives screen position, with x positive to
    // the right and y positive upwards.
    EXPECT_GT(ahead.w, 0.0f);
    EXPECT_LT(behind.w, 0.0f);
    EXPECT_GT(right.x / right.w, 0.0f);
    EXPECT_GT(right.y / right.w, 0.0f);
    EXPECT_LT(std::fabs(ahead.z / ahead.w), 1.0f) << "between the clip planes";
}
