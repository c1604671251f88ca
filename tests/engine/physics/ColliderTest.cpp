/*
 * Checks what objects are told when colliders overlap, collide, leave the world or lose their
 * body. Each test builds a small scene, takes a fixed number of steps and compares the letters a
 * ContactLog gathered, so the step counts are part of what is expected. Raycasts and the world's
 * collider count confirm that the physics world agrees with the callbacks.
 */
#include "PhysicsTestScene.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

// Inheriting the scene lets a test call Steps and Object directly. Tests that loop over cases
// declare their own scene instead, so that every case begins with an empty world.
class ColliderTest : public ::testing::Test, public PhysicsScene {};

class Mover : public Behaviour {
public:
    Rigidbody* body = nullptr;
    Vec3 step{0.0f};
    bool byTransform = false;
    // Moves by the same step either way: by writing the transform, which the physics world has to
    // notice itself, or by asking the body to move. The second way needs body to be set.
    void FixedUpdate() override {
        if (byTransform) transform().localPosition += step;
        else body->MovePosition(body->position() + step);
    }
};

} // namespace

TEST_F(ColliderTest, TriggerReportsEnterStayExitToBothSides) {
    enum class How { KinematicMovePosition, KinematicTransform, Dynamic };
    for (How how : {How::KinematicMovePosition, How::KinematicTransform, How::Dynamic}) {
        SCOPED_TRACE(static_cast<int>(how));
        PhysicsScene s;
        auto* zoneLog = s.StaticBox("zone", Vec3(0.0f), Vec3(2.0f), true)->AddComponent<ContactLog>();
        // From -4.9 the positions go ... -1.65, -1.4 ... 1.35, 1.6, so none lands exactly on the
        // 1.5 edge, where touching or not would be a matter of rounding.
        Rigidbody* body = s.BodyBox("mover", Vec3(-4.9f, 0.0f, 0.0f));
        auto* moverLog = body->gameObject()->AddComponent<ContactLog>();
        const Vec3 perStep(0.25f, 0.0f, 0.0f);
        if (how == How::Dynamic) {
            body->useGravity = false;
            // 0.25 units in a step of 0.02 seconds is 12.5 units a second, so the dynamic body
            // covers the same ground as the kinematic ones.
            body->SetVelocity(perStep / 0.02f);
        } else {
            body->isKinematic = true;
            auto* m = body->gameObject()->AddComponent<Mover>();
            m->body = body;
            m->step = perStep;
            m->byTransform = how == How::KinematicTransform;
        }
        s.Steps(40);
        // Overlapping while |x| < 1.5: twelve steps of 0.25 from x = -1.4 to 1.35.
        const std::string expected = "E" + std::string(11, 'S') + "X";
        EXPECT_EQ(zoneLog->sequence, expected);
        EXPECT_EQ(moverLog->sequence, expected);
        EXPECT_EQ(zoneLog->others.front(), "mover");
        EXPECT_EQ(moverLog->others.back(), "zone");
        EXPECT_GT(body->transform().position().x, 4.0f);
    }
}

TEST_F(ColliderTest, ChildCollidersBelongToTheBodyAndItsObjectHearsThem) {
    auto* zoneLog = StaticBox("zone", Vec3(0.0f), Vec3(2.0f), true)->AddComponent<ContactLog>();
    GameObject* root = Object("root", Vec3(-5.0f, 0.0f, 0.0f));
    auto* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    auto* rootLog = root->AddComponent<ContactLog>();
    GameObject* child = Object("child", Vec3(-5.0f, 0.0f, 0.0f), &root->transform());
    auto* box = child->AddComponent<BoxCollider>();
    auto* childLog = child->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), body);

    // Jumps straight into the zone, with no step in between: the first step reports the enter and
    // the second a stay.
    root->transform().SetPosition(Vec3(0.0f));
    Steps(2);
    EXPECT_EQ(zoneLog->sequence, "ES");
    EXPECT_EQ(zoneLog->others.front(), "child") << "the other side is the collider's object";
    EXPECT_EQ(childLog->sequence, "ES");
    EXPECT_EQ(rootLog->sequence, "ES") << "the body's object hears its child colliders";
    EXPECT_EQ(rootLog->others.front(), "zone");

    // A ball dropped on the child box collides with the body as a whole.
    Rigidbody* ball = BodyBox("ball", Vec3(0.0f, 3.0f, 0.0f), Vec3(0.5f));
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    Steps(40);
    EXPECT_EQ(ballLog->collisions, 1);
    // A trigger names the collider's own object, but a collision names the object of the body. The
    // collider field still tells which child box was hit.
    EXPECT_EQ(ballLog->lastCollisionWith, "root");
    EXPECT_EQ(ballLog->lastCollision.collider, box);
    EXPECT_EQ(childLog->collisions, 1);
    EXPECT_EQ(rootLog->collisions, 1);
}

TEST_F(ColliderTest, LeavingTheWorldEndsOverlapsAndRayHits) {
    enum class How { Deactivate, DisableCollider, DestroyObject, DestroyCollider };
    for (How how : {How::Deactivate, How::DisableCollider, How::DestroyObject, How::DestroyCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        PhysicsScene s;
        auto* zoneLog = s.StaticBox("zone", Vec3(0.0f), Vec3(2.0f), true)->AddComponent<ContactLog>();
        Rigidbody* body = s.BodyBox("body", Vec3(0.0f));
        body->isKinematic = true;
        GameObject* g = body->gameObject();
        auto* bodyLog = g->AddComponent<ContactLog>();
        auto* physics = dynamic_cast<PhysicsWorld*>(s.runner.engine().physics());
        ASSERT_NE(physics, nullptr);
        // Counted with the zone and the body already in place, so destroying one collider must
        // lower it by exactly one.
        const int colliders = physics->colliderCount();
        const Vec3 from(-10.0f, 0.0f, 0.0f), dir(1.0f, 0.0f, 0.0f);
        s.Steps(3);
        ASSERT_EQ(zoneLog->sequence, "ESS");
        ASSERT_TRUE(Physics::Raycast(from, dir, 20.0f));

        switch (how) {
        case How::Deactivate: g->SetActive(false); break;
        case How::DisableCollider: g->GetComponent<BoxCollider>()->enabled = false; break;
        case How::DestroyObject: Destroy(g); break;
        case How::DestroyCollider: Destroy(g->GetComponent<BoxCollider>()); break;
        }
        // Destroying does not take effect at once: the first of these steps still reports a stay,
        // which makes ESSS, and the second reports nothing.
        s.Steps(2);
        // The zone still lies across the ray, so a miss also shows that this raycast passes
        // triggers by.
        EXPECT_FALSE(Physics::Raycast(from, dir, 20.0f));
        const bool destroyed = how == How::DestroyObject || how == How::DestroyCollider;
        if (destroyed) {
            EXPECT_EQ(zoneLog->sequence, "ESSS") << "a destroyed collider leaves without an exit";
            EXPECT_EQ(physics->colliderCount(), colliders - 1);
            // A destroyed collider cannot be switched back on, so the rest is for the other two
            // cases.
            continue;
        }
        // Switched off, it leaves silently: no exit on either side (a car switched off beside
        // the bus must not count as passed).
        EXPECT_EQ(zoneLog->sequence, "ESS");
        EXPECT_EQ(bodyLog->sequence, "ESS");

        if (how == How::Deactivate) g->SetActive(true);
        else g->GetComponent<BoxCollider>()->enabled = true;
        s.Steps(1);
        EXPECT_EQ(zoneLog->sequence, "ESSE") << "coming back is a fresh enter";
        EXPECT_TRUE(Physics::Raycast(from, dir, 20.0f));
    }
}

TEST_F(ColliderTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Rigidbody* body = BodyBox("crate", Vec3(0.0f, 10.0f, 0.0f));
    auto* box = body->gameObject()->GetComponent<BoxCollider>();
    Steps(10);
    Destroy(body);
    // The removal needs a step to take effect. The position is read only after it, so the last bit
    // of falling is not counted as movement.
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    const Vec3 at = box->transform().position();
    Steps(10);
    // Exact equality is meant: a static collider's transform is not written at all.
    EXPECT_EQ(box->transform().position(), at) << "nothing moves it any more";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(at + Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider.get(), box);
    EXPECT_FALSE(hit.rigidbody);
}
