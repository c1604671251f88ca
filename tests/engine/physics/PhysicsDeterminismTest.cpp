/*
 * Runs one busy scene twice in fresh engines and demands the same results to the last bit. RunPile
 * flattens the bodies' final state into floats and hands back the trigger's log, and the test
 * compares both between the two runs.
 */
#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace physics_test;

namespace {

// A pile of boxes and balls thrown onto a floor, a kinematic sweeper and a trigger; returns every
// body's final pose and the callback log.
std::vector<float> RunPile(std::string& log) {
    PhysicsScene s;
    auto* zoneLog = s.StaticBox("zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(6.0f, 2.0f, 6.0f), true)->AddComponent<ContactLog>();
    s.StaticBox("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(60.0f, 1.0f, 60.0f));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i);
        GameObject* g = s.Object("b" + std::to_string(i), Vec3(0.3f * f - 1.5f, 2.0f + 1.1f * f, 0.2f * f));
        g->transform().SetEulerAngles(Vec3(13.0f * f, 29.0f * f, 7.0f * f));
        // Bodies 0, 3, 6 and 9 are balls and the other eight are boxes, so mixed shape pairs meet
        // in the pile.
        if (i % 3 == 0) g->AddComponent<SphereCollider>(0.4f);
        else g->AddComponent<BoxCollider>(Vec3(0.8f, 0.5f, 1.2f));
        auto* b = g->AddComponent<Rigidbody>();
        b->mass = 1.0f + 0.5f * f;
        b->SetVelocity(Vec3(std::sin(f), 0.0f, std::cos(f)));
        b->SetAngularVelocity(Vec3(0.5f * f, 1.0f, -0.3f * f));
        bodies.push_back(b);
    }
    Rigidbody* sweeper = s.BodyBox("sweeper", Vec3(-8.0f, 0.5f, 0.0f), Vec3(0.5f, 1.0f, 8.0f));
    sweeper->isKinematic = true;
    // Two seconds for the pile to fall before the sweeper starts.
    s.Steps(100);
    for (int i = 0; i < 100; ++i) {
        // 100 moves of 0.15 carry the sweeper from x = -8 to 7, right through the zone, which
        // spans -3 to 3.
        sweeper->MovePosition(sweeper->position() + Vec3(0.15f, 0.0f, 0.0f));
        s.Steps(1);
    }
    std::vector<float> out;
    for (Rigidbody* b : bodies) {
        const Vec3 p = b->transform().position();
        const Quat q = b->transform().rotation();
        const Vec3 v = b->velocity();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z});
    }
    log = zoneLog->sequence;
    return out;
}

} // namespace

TEST(PhysicsDeterminismTest, TheSameSceneGivesBitIdenticalResults) {
    std::string logA, logB;
    const std::vector<float> a = RunPile(logA);
    const std::vector<float> b = RunPile(logB);
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes, not values, so even 0.0 against -0.0 counts as a difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_EQ(logA, logB);
    // Two empty logs would also be equal, so these make sure that something happened.
    EXPECT_NE(logA.find('E'), std::string::npos) << "the pile reached the trigger";
    EXPECT_NE(logA.find('X'), std::string::npos) << "and the sweeper pushed some of it out";
}
