/*
 * Runs rigid bodies for a fixed number of steps and compares the outcome with hand-worked motion.
 * A test sets up bodies, changes their settings or pushes them between calls to Steps, then reads
 * back transforms, velocities or logged collisions. The expected numbers rest on a step of 0.02 s
 * in which velocity changes before position, so a fall from rest covers g * 0.02 * 0.02 * n(n+1)/2
 * in n steps. Exact comparisons mark values that must not drift at all.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics_test;

namespace {

class RigidbodyTest : public ::testing::Test, public PhysicsScene {};

// Sets the body's constraints and velocity every step, the way traffic switches lock sets.
class LockSwitcher : public Behaviour {
public:
    // Must be set before the first step, because FixedUpdate uses it without a check.
    Rigidbody* body = nullptr;
    int step = 0;
    void FixedUpdate() override {
        ++step;
        const bool laneChange = step % 2 == 0;
        // The whole set is rebuilt each time, so the X lock from an odd step does not linger into
        // the even one that follows.
        body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        if (!laneChange) body->constraints |= RigidbodyConstraints::FreezePositionX;
        // The sideways speed of 2 is set on locked steps too, so only the lock can hold the body
        // there. The y speed is passed through to leave gravity and floor contact alone.
        body->SetVelocity(Vec3(2.0f, body->velocity().y, 10.0f));
    }
};

} // namespace

TEST_F(RigidbodyTest, FallingBoxLandsOnTheFloorAndCollidesOnce) {
    GameObject* floor = StaticBox("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
    auto* floorLog = floor->AddComponent<ContactLog>();
    Rigidbody* box = BodyBox("box", Vec3(1.0f, 5.0f, 2.0f));
    auto* boxLog = box->gameObject()->AddComponent<ContactLog>();

    Steps(20);
    // 20 steps are 0.4 s, and the formula gives a fall of 0.785. Summed step by step it is 9.81 *
    // 0.0004 * 210 = 0.824, and the tolerance of 0.05 covers that difference.
    EXPECT_NEAR(box->transform().position().y, 5.0f - 0.5f * 9.81f * 0.4f * 0.4f, 0.05f)
        << "the transform follows the falling body";
    EXPECT_EQ(boxLog->collisions, 0);

    // Falling 4.5 takes just under 1 s, about 48 steps, so most of this run is spent at rest on
    // the floor.
    Steps(130);
    const Vec3 p = box->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.z, 2.0f, 1e-3f);
    EXPECT_LT(glm::length(box->velocity()), 0.05f);
    // A quaternion and its negative are the same rotation, so an upright box may have w near 1 or
    // near -1.
    EXPECT_GT(std::fabs(box->transform().rotation().w), 0.9999f);

    EXPECT_EQ(boxLog->sequence, "C") << "resting contact is one collision, not one per step";
    EXPECT_EQ(floorLog->sequence, "C");
    EXPECT_EQ(boxLog->lastCollisionWith, "floor");
    EXPECT_FALSE(boxLog->lastCollisionHadBody);
    EXPECT_EQ(floorLog->lastCollisionWith, "box");
    EXPECT_TRUE(floorLog->lastCollisionHadBody);

    // Landing at about sqrt(2 g 4.5) = 9.4: the floor comes up at the box, the box down at the floor.
    EXPECT_GT(boxLog->lastCollision.relativeVelocity.y, 8.0f);
    EXPECT_LT(floorLog->lastCollision.relativeVelocity.y, -8.0f);
    // Stops the test before GetContact(0) is called on a collision without contacts.
    ASSERT_GT(boxLog->lastCollision.contactCount, 0);
    EXPECT_GT(boxLog->lastCollision.GetContact(0).normal.y, 0.99f) << "points from the floor to the box";
    EXPECT_LT(floorLog->lastCollision.GetContact(0).normal.y, -0.99f);
    EXPECT_NEAR(boxLog->lastCollision.GetContact(0).point.y, 0.0f, 0.2f) << "within a step's fall of the top";
}

TEST_F(RigidbodyTest, FreezeFlagsHoldTheirAxes) {
    struct Case {
        RigidbodyConstraints flags;
        Vec3 velocity, angularVelocity;
    };
    // The switch below picks its checks by index, so the order of these rows must match its case
    // labels.
    const Case cases[] = {
        {RigidbodyConstraints::FreezePositionX, {5, 0, 0}, {0, 0, 0}},
        {RigidbodyConstraints::FreezePositionY, {1, 4, 1}, {0, 0, 0}},
        {RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ, {0, 0, 0}, {3, 3, 3}},
        {RigidbodyConstraints::FreezeAll, {3, 3, 3}, {3, 3, 3}},
    };
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Spaced 10 apart and with no floor, the bodies cannot touch each other or land, so only
        // the flags hold them.
        Rigidbody* b = BodyBox("b" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 20.0f, 0.0f));
        b->constraints = cases[i].flags;
        b->SetVelocity(cases[i].velocity);
        b->SetAngularVelocity(cases[i].angularVelocity);
        // With no angular drag the free yaw keeps its 3 rad/s: after 0.6 s it has turned 1.8 rad,
        // so w is about cos(0.9) = 0.62, well below the 0.99 tested.
        b->angularDrag = 0.0f;
        bodies.push_back(b);
    }
    Steps(30);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Transform& t = bodies[i]->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        const float x0 = 10.0f * static_cast<float>(i);
        SCOPED_TRACE(i);
        switch (i) {
        case 0:
            EXPECT_EQ(p.x, x0);
            // 30 steps of free fall cover 9.81 * 0.0004 * 465 = 1.82, leaving y near 18.2.
            EXPECT_LT(p.y, 19.0f) << "the other axes stay free";
            break;
        case 1:
            EXPECT_EQ(p.y, 20.0f) << "neither gravity nor velocity moves a frozen axis";
            EXPECT_NE(p.x, x0);
            break;
        case 2:
            EXPECT_EQ(q.x, 0.0f);
            EXPECT_EQ(q.z, 0.0f);
            EXPECT_LT(std::fabs(q.w), 0.99f) << "yaw stays free";
            break;
        case 3:
            EXPECT_EQ(p, Vec3(x0, 20.0f, 0.0f));
            EXPECT_EQ(q, Quat(1.0f, 0.0f, 0.0f, 0.0f));
            break;
        }
    }
}

TEST_F(RigidbodyTest, LockSetsSwitchedEveryStepApplyToThatStep) {
    StaticBox("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(100.0f, 1.0f, 400.0f));
    Rigidbody* car = BodyBox("car", Vec3(0.0f, 0.5f, 0.0f));
    car->gameObject()->AddComponent<LockSwitcher>()->body = car;
    Steps(2);
    for (int i = 0; i < 20; ++i) {
        const float before = car->transform().position().x;
        Steps(1);
        const float moved = car->transform().position().x - before;
        // Read after the step, so the parity is the one FixedUpdate has just used. On an even step
        // the body moves 2 * 0.02 = 0.04, on an odd one exactly nothing.
        auto* s = car->gameObject()->GetComponent<LockSwitcher>();
        if (s->step % 2 == 0) EXPECT_NEAR(moved, 2.0f * 0.02f, 1e-3f) << "step " << s->step;
        else EXPECT_EQ(moved, 0.0f) << "step " << s->step;
    }
}

TEST_F(RigidbodyTest, DragAndAngularLimitsFollowTheStepFormula) {
    struct Case {
        float drag, angularDrag, maxAngular;
        Vec3 v0, w0;
    };
    // Each row exercises one rule and switches the others off with a drag of 0 or a limit of 100
    // that its spin does not reach.
    const Case cases[] = {
        {1.0f, 0.0f, 100.0f, {10, 0, 0}, {0, 0, 0}},
        {100.0f, 0.0f, 100.0f, {10, 0, 0}, {0, 0, 0}},   // dt * drag > 1 stops, never reverses
        {0.0f, 2.0f, 100.0f, {0, 0, 0}, {0, 3, 0}},
        {0.0f, 0.0f, 7.0f, {0, 0, 0}, {0, 20, 0}},       // held at the maximum
    };
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Rigidbody* b = BodyBox("b" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 0.0f, 0.0f));
        b->useGravity = false;
        b->drag = cases[i].drag;
        b->angularDrag = cases[i].angularDrag;
        b->maxAngularVelocity = cases[i].maxAngular;
        b->SetVelocity(cases[i].v0);
        b->SetAngularVelocity(cases[i].w0);
        bodies.push_back(b);
    }
    const int steps = 25;
    Steps(steps);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        float v = c.v0.x, w = c.w0.y;
        // Repeats the formula step by step: drag 1 leaves 10 * 0.98^25 = 6.03, angular drag 2
        // leaves 3 * 0.96^25 = 1.08, and a spin of 20 is cut to 7 on the first pass.
        for (int k = 0; k < steps; ++k) {
            v *= std::max(0.0f, 1.0f - 0.02f * c.drag);
            w = std::min(w * std::max(0.0f, 1.0f - 0.02f * c.angularDrag), c.maxAngular);
        }
        // The tolerance grows with the value but does not fall below 1e-4, so a body that has
        // stopped is still compared sensibly.
        EXPECT_NEAR(bodies[i]->velocity().x, v, 1e-4f * std::max(1.0f, v));
        EXPECT_NEAR(bodies[i]->angularVelocity().y, w, 1e-4f * std::max(1.0f, w));
    }
    // An exact match is possible only if drag brings the velocity to zero before the step moves
    // the body.
    EXPECT_EQ(bodies[1]->transform().position().x, 10.0f) << "stopped within its first step";
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float expected;   // x velocity after one step for a push of 10 on mass 2
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Rigidbody* b = BodyBox("b" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 0.0f, 0.0f));
        b->useGravity = false;
        b->mass = 2.0f;
        bodies.push_back(b);
    }
    Steps(1);
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->AddForce(Vec3(10.0f, 0.0f, 0.0f), cases[i].mode);
    // Were the push kept, the second of these steps would double Force from 0.1 to 0.2 and
    // Acceleration from 0.2 to 0.4.
    Steps(1);
    Steps(1);   // a force lasts one step only
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected, 1e-5f) << static_cast<int>(cases[i].mode);
}

TEST_F(RigidbodyTest, GravityIsReadEveryStep) {
    EXPECT_EQ(Physics::gravity, Physics::kDefaultGravity) << "a new world starts from the default";
    Rigidbody* falling = BodyBox("falling", Vec3(0.0f, 100.0f, 0.0f));
    Rigidbody* floating = BodyBox("floating", Vec3(10.0f, 100.0f, 0.0f));
    floating->useGravity = false;

    Physics::gravity = Vec3(0.0f, -2.0f, 0.0f);
    // 50 steps make 1 s, so the speed reached equals the gravity set. The later change to x must
    // leave the -2 already gained on y.
    Steps(50);
    EXPECT_NEAR(falling->velocity().y, -2.0f, 1e-3f);
    Physics::gravity = Vec3(3.0f, 0.0f, 0.0f);
    Steps(50);
    EXPECT_NEAR(falling->velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(falling->velocity().y, -2.0f, 1e-3f);
    EXPECT_EQ(floating->transform().position(), Vec3(10.0f, 100.0f, 0.0f));
    // Gravity is static and outlives the bodies of this test, so it is put back at the end.
    Physics::gravity = Physics::kDefaultGravity;
}

TEST_F(RigidbodyTest, KinematicSwitchHoldsTheBodyAndMovePositionPushes) {
    Rigidbody* body = BodyBox("body", Vec3(0.0f, 50.0f, 0.0f));
    Steps(20);
    body->isKinematic = true;
    Steps(1);
    // Taken after one kinematic step, so the comparison covers only the 20 steps in which nothing
    // may move.
    const Vec3 held = body->transform().position();
    Steps(20);
    EXPECT_EQ(body->transform().position(), held);
    EXPECT_EQ(body->velocity(), Vec3(0.0f));
    body->isKinematic = false;
    Steps(10);
    // 55 is 1 + 2 + ... + 10, giving a drop of 0.216. The speed of about 3.9 from the first fall
    // would add nearly 0.8 if it came back.
    EXPECT_NEAR(body->transform().position().y, held.y - 9.81f * 0.02f * 0.02f * 55.0f, 1e-3f)
        << "dynamic again, it falls from rest";

    // Moved with MovePosition, a kinematic body shoves a dynamic one out of its way.
    body->isKinematic = true;
    StaticBox("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(100.0f, 1.0f, 100.0f));
    Rigidbody* crate = BodyBox("crate", Vec3(3.0f, 0.5f, 0.0f));
    body->SetPosition(Vec3(0.0f, 0.5f, 0.0f));
    for (int i = 0; i < 40; ++i) {
        // The target is set before each step, which carries it out: 0.1 in 0.02 s reads as a
        // velocity of 5, and 40 such moves end at x 4.
        body->MovePosition(body->position() + Vec3(0.1f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(body->transform().position().x, 4.0f, 1e-3f) << "the transform follows MovePosition";
    EXPECT_NEAR(body->velocity().x, 5.0f, 1e-2f);
    // The body ends with its leading face at 4.5, so a crate pushed clear of it sits near 5. It
    // began at 3, and the bound leaves some slack.
    EXPECT_GT(crate->transform().position().x, 4.4f);
}
