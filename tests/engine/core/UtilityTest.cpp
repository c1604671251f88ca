/*
 * Covers small engine services on their own: random ranges and seeding, angle conventions, the
 * transform hierarchy, named messages and typed events. Most checks compare a result worked out by
 * hand with what the engine returns. The transform and message tests need a headless runner for a
 * scene to create objects in; the others call the functions directly. The random generator is
 * shared state, so its tests set a seed before drawing.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace engine;

TEST(RandomTest, IntegerRangesExcludeTheTopFloatRangesIncludeIt) {
    // A fixed seed makes the draws the same on each run, so the spread checks below cannot fail by
    // chance.
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // With equal bounds there is nothing below the excluded top, and the bound itself is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-2, -1), -2);
    // They start at the opposite ends, so the draws have to pull them out to both edges of the
    // range.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_FLOAT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedSameDraws) {
    Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 10; ++i) a.push_back(Random::Range(0, 1000));
    // Setting the same seed again must restart the series from its first draw.
    Random::InitState(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), a[static_cast<size_t>(i)]);
}

TEST(MathTest, AxesAndEulerConventions) {
    auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; };
    EXPECT_TRUE(near(Euler(0, 90, 0) * Vec::forward, Vec::right)) << "a positive yaw turns right";
    EXPECT_TRUE(near(Euler(90, 0, 0) * Vec::forward, Vec::down)) << "a positive pitch dips the nose";
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 100, 5), Vec3(0, 270, 0)}) {
        // Different angle triples can describe one rotation, so the rotations are compared and not
        // the numbers.
        Vec3 back = EulerAngles(Euler(e));
        EXPECT_LT(Angle(Euler(back), Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // The plain difference is 10 - 350 = -340, and the shorter way round is +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
}

TEST(TransformTest, HierarchyKeepsWorldPoseOnReparent) {
    HeadlessRunner runner;
    Scene& s = runner.world().activeScene();
    GameObject* parent = s.CreateGameObject("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localRotation = Euler(0, 90, 0);
    GameObject* child = s.CreateGameObject("c");
    child->transform().localPosition = {0, 0, 5};
    // The world position stays at (0, 0, 5), so the local pose has to be recomputed against a
    // parent that is moved and turned.
    child->transform().SetParent(&parent->transform());
    EXPECT_LT(Distance(child->transform().position(), {0, 0, 5}), 1e-4f);
    // Moves the parent by 10 along x, and the child follows from (0, 0, 5) to (10, 0, 5).
    parent->transform().localPosition = {20, 0, 0};
    EXPECT_LT(Distance(child->transform().position(), {10, 0, 5}), 1e-4f);
    // The yaw of 90 turns local forward into world right, so one unit ahead of (20, 0, 0) is (21,
    // 0, 0).
    EXPECT_LT(Distance(parent->transform().TransformPoint({0, 0, 1}), {21, 0, 0}), 1e-4f);
    EXPECT_EQ(parent->transform().Find("c"), &child->transform());
    child->transform().SetParent(&child->transform());   // refused: no cycles
    EXPECT_EQ(child->transform().parent(), &parent->transform());
}

TEST(TransformTest, SiblingIndexMovesOneChildAndKeepsTheOthersInOrder) {
    HeadlessRunner runner;
    Scene& s = runner.world().activeScene();
    GameObject* parent = s.CreateGameObject("p");
    for (const char* name : {"a", "b", "c", "d"}) s.CreateGameObject(name, &parent->transform());
    auto order = [&] {
        std::string names;
        for (Transform* t : parent->transform().children()) names += t->gameObject()->name;
        return names;
    };
    // The cases build on each other: each starts from the order the one before it left.
    struct Case {
        const char* child;
        int index;
        const char* order;
    };
    // The index counts after the child has been taken out: "a" leaves "bcd" and goes in at 2,
    // giving "bcad". An index of 99 means last and -3 means first, and moving "c" to the place it
    // already has changes nothing.
    for (const Case& k : {Case{"a", 2, "bcad"}, Case{"d", 0, "dbca"}, Case{"b", 99, "dcab"}, Case{"b", -3, "bdca"},
                          Case{"c", 2, "bdca"}}) {
        parent->transform().Find(k.child)->SetSiblingIndex(k.index);
        EXPECT_EQ(order(), k.order) << k.child << " to " << k.index;
    }
    EXPECT_EQ(parent->transform().Find("c")->GetSiblingIndex(), 2);
    parent->transform().SetSiblingIndex(3);   // a root has no siblings: nothing happens
}

namespace {
class Listener : public Behaviour {
public:
    int changes = 0;
    // The handler exists only once Awake has run, so the test runs a frame before sending. The
    // lambda holds this, so the counter it raises is the listener's own.
    void Awake() override { RegisterMessage("ChangeLines", [this] { ++changes; }); }
};
} // namespace

TEST(MessageTest, SendMessageReachesHandlersAndReportsMissingOnes) {
    HeadlessRunner runner;
    GameObject* g = runner.world().activeScene().CreateGameObject("car");
    auto* l = g->AddComponent<Listener>();
    runner.RunFrames(1);
    testing_support::LogCapture log;
    EXPECT_TRUE(g->SendMessage("ChangeLines"));
    EXPECT_EQ(l->changes, 1);
    EXPECT_FALSE(g->SendMessage("Honk"));
    EXPECT_TRUE(log.HasContaining("SendMessage Honk has no receiver"));
    // Still reports that nobody handled the message, this time with the second argument set to
    // false.
    EXPECT_FALSE(g->SendMessage("Honk", false));

    Event<int> clicked;
    int sum = 0;
    int id = clicked.AddListener([&](int v) { sum += v; });
    clicked.AddListener([&](int v) { sum += 10 * v; });
    clicked.Invoke(2);
    // Both listeners hear the 2, giving 2 + 20 = 22. After the first is removed, a 1 adds only 10,
    // which makes 32.
    EXPECT_EQ(sum, 22);
    clicked.RemoveListener(id);
    clicked.Invoke(1);
    EXPECT_EQ(sum, 32);
}
