/*
 * Casts rays through small scenes built with the PhysicsScene base and checks what each cast
 * reports. Objects are placed first, then Steps runs the simulation, and only then are rays cast:
 * a moved collider is found where the last step left it, while its layer is read at the moment of
 * the cast. Expected distances follow from the placed sizes, since a box's near face lies half its
 * size before its centre.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

class RaycastTest : public ::testing::Test, public PhysicsScene {
protected:
    // The name must be registered before a test body runs, because NameToLayer and GetMask look
    // the layer up by it. A failed ASSERT here keeps the body from running.
    void SetUp() override { ASSERT_TRUE(LayerMask::SetLayerName(8, "TrafficCar")); }
};

} // namespace

TEST_F(RaycastTest, HitsTheNearestSolidSkipsTriggersAndHonoursTheMask) {
    StaticBox("zone", Vec3(0, 0, 3), Vec3(1.0f), true);
    StaticBox("near", Vec3(0, 0, 6), Vec3(1.0f));
    GameObject* car = Object("car", Vec3(0, 0, 10));
    car->layer = LayerMask::NameToLayer("TrafficCar");
    auto* carBody = car->AddComponent<Rigidbody>();
    carBody->useGravity = false;
    // The collider sits on a child while the Rigidbody sits on its parent, so one hit has to name
    // two objects: the shell through gameObject, the car through transform() and rigidbody.
    GameObject* shell = Object("shell", Vec3(0, 0, 10), &car->transform());
    shell->layer = car->layer;
    shell->AddComponent<BoxCollider>(Vec3(2.0f, 1.0f, 1.0f));
    Object("ball", Vec3(0, 0, 20))->AddComponent<SphereCollider>(1.0f);
    Steps(1);

    const Vec3 o(0.0f), fwd(0, 0, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(o, fwd, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject->name, "near") << "the trigger in front is not hit";
    // The box is centred at z 6 with size 1, so its face is at 6 - 0.5 = 5.5. The trigger's face,
    // at 2.5, would have been nearer.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    EXPECT_FALSE(hit.rigidbody);

    // The direction has length 3 here, yet the distance stays 10 - 0.5 = 9.5 in world units: the
    // direction's length must not scale the result.
    ASSERT_TRUE(Physics::Raycast(o, fwd * 3.0f, 100.0f, LayerMask::GetMask("TrafficCar"), hit));
    EXPECT_EQ(hit.gameObject->name, "shell") << "the collider's own object";
    EXPECT_EQ(hit.rigidbody.get(), carBody);
    EXPECT_EQ(hit.transform(), &car->transform()) << "the hit object as a whole is the body";
    EXPECT_EQ(hit.collider->attachedRigidbody(), carBody);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);

    // A reach of 5 ends short of the face at 5.5. The record still holds the shell from the cast
    // before, which is what makes the next check meaningful.
    EXPECT_FALSE(Physics::Raycast(o, fwd, 5.0f, Physics::AllLayers, hit));
    EXPECT_FALSE(hit.collider) << "a miss clears the record";
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 7), fwd, 100.0f, LayerMask::GetMask("Default"), hit));
    EXPECT_EQ(hit.gameObject->name, "ball") << "the car's layer is not in the mask";
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 6), fwd, 100.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject->name, "shell") << "a ray starting inside 'near' does not hit it";
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);

    std::vector<RaycastHit> hits;
    // The hits come back nearest first, at 5.5, 9.5 and 19, with the trigger left out here too.
    ASSERT_EQ(Physics::RaycastAll(o, fwd, 100.0f, Physics::AllLayers, hits), 3);
    EXPECT_EQ(hits[0].gameObject->name, "near");
    EXPECT_EQ(hits[1].gameObject->name, "shell");
    EXPECT_EQ(hits[2].gameObject->name, "ball");
    EXPECT_NEAR(hits[2].distance, 19.0f, 1e-4f);
    EXPECT_NEAR(hits[2].normal.z, -1.0f, 1e-4f);

    // The ray passes 0.5 beside the centre of a sphere of radius 1, so it meets the surface at
    // height sqrt(1 - 0.25) = 0.866, where the normal leans 0.5 along x.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.5f, 3.0f, 20.0f), Vec3(0, -1, 0), 10.0f, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.point.y, std::sqrt(1.0f - 0.25f), 1e-4f);
    EXPECT_NEAR(hit.normal.x, 0.5f, 1e-4f);
}

TEST_F(RaycastTest, TheMaskPicksAmongOneBodysCollidersByTheirLayerAsItIsNow) {
    GameObject* car = Object("car", Vec3(0, 0, 10));
    car->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* shell = Object("shell", Vec3(0, 0, 10), &car->transform());
    shell->layer = LayerMask::NameToLayer("TrafficCar");
    shell->AddComponent<BoxCollider>(Vec3(2.0f));
    GameObject* bumper = Object("bumper", Vec3(0, 0, 12), &car->transform());
    // The shell covers z 9 to 11 and the bumper 11 to 13, so the shell would win any cast that
    // ignored the mask.
    bumper->AddComponent<BoxCollider>(Vec3(2.0f));
    Steps(1);

    const Vec3 o(0.0f), fwd(0, 0, 1);
    const int defaultMask = LayerMask::GetMask("Default");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(o, fwd, 100.0f, defaultMask, hit));
    EXPECT_EQ(hit.gameObject->name, "bumper") << "the nearer shell is on another layer";
    ASSERT_TRUE(Physics::Raycast(o, fwd, 100.0f, LayerMask::GetMask("TrafficCar"), hit));
    EXPECT_EQ(hit.gameObject->name, "shell");

    // No step runs between these layer changes and the casts, so a layer stored at the last step
    // would fail here.
    bumper->layer = shell->layer;
    EXPECT_FALSE(Physics::Raycast(o, fwd, 100.0f, defaultMask, hit)) << "a layer changed since the step counts";
    shell->layer = 0;
    ASSERT_TRUE(Physics::Raycast(o, fwd, 100.0f, defaultMask, hit));
    EXPECT_EQ(hit.gameObject->name, "shell");
}

TEST_F(RaycastTest, AMovedStaticColliderIsHitWhereItIsAfterTheNextStep) {
    // A recycled road segment: the parent jumps 200 ahead; the scaled child carries the collider.
    GameObject* road = Object("road", Vec3(0.0f));
    GameObject* segment = Object("segment", Vec3(0.0f), &road->transform());
    segment->transform().localScale = Vec3(1.0f, 2.0f, 1.0f);
    segment->AddComponent<BoxCollider>(Vec3(10.0f, 1.0f, 200.0f));
    Steps(1);

    const Vec3 down(0, -1, 0);
    RaycastHit hit;
    // The scale doubles the height of 1, which puts the top at y 1 and the hit 10 - 1 = 9 below
    // the start.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 50), down, 20.0f, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f) << "the collider takes the object's scale";

    road->transform().localPosition.z += 200.0f;
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 10, 50), down, 20.0f)) << "until the next step, as the last step left it";
    Steps(1);
    // The segment is 200 long, so the move takes it from z -100..100 to 100..300: z 50 is now
    // empty and z 250 is covered.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 50), down, 20.0f));
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 250), down, 20.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject.get(), segment);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
}
