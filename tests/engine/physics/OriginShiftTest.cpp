#include "PhysicsTestScene.h"

#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

namespace {

using namespace physics_test;

// Remembers a world point of its own, as a spawner remembers where the road ends.
class KeepsAPoint : public Behaviour {
public:
    Vec3 point{0.0f};
    int shifts = 0;
    void OnOriginShift(const Vec3& offset) override {
        point += offset;
        ++shifts;
    }
};

class OriginShiftTest : public ::testing::Test, public PhysicsScene {};

// Far down the road a body slides through a trigger; halfway the world comes back 10,000 units.
// Nothing that moves or touches may tell: the same velocity, the same place relative to
// everything else, one enter and no exit while it is still inside.
TEST_F(OriginShiftTest, TheWorldMovesAndNothingInItCanTell) {
    constexpr float kFar = 10000.0f;
    GameObject* gate = StaticBox("Gate", Vec3(0.0f, 0.0f, kFar + 4.0f), Vec3(4.0f, 4.0f, 20.0f), true);
    GameObject* child = Object("Marker", Vec3(1.0f, 0.0f, kFar), &gate->transform());
    Rigidbody* body = BodyBox("Car", Vec3(0.0f, 0.0f, kFar - 2.0f));
    body->useGravity = false;
    body->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
    auto* log = body->gameObject()->AddComponent<ContactLog>();
    auto* keeper = Object("Spawner", Vec3(0.0f))->AddComponent<KeepsAPoint>();
    keeper->point = Vec3(0.0f, 0.0f, kFar + 500.0f);
    GameObject* inactive = Object("Pooled", Vec3(3.0f, 0.0f, kFar));
    inactive->SetActive(false);
    auto* line = Object("Route", Vec3(0.0f))->AddComponent<LineRenderer>();
    line->SetPositions({Vec3(0.0f, 0.0f, kFar), Vec3(0.0f, 0.0f, kFar + 10.0f)});

    Steps(25);
    ASSERT_EQ(log->sequence.substr(0, 1), "E");
    const Vec3 before = body->transform().position();
    const Vec3 offset(0.0f, 0.0f, -kFar);
    runner.world().ShiftOrigin(offset);
    Steps(1);

    const Vec3 after = body->transform().position();
    EXPECT_NEAR(after.z, before.z - kFar + 5.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 5.0f, 1e-4f);
    EXPECT_EQ(log->Count('X'), 0) << log->sequence;
    EXPECT_EQ(log->Count('E'), 1) << log->sequence;
    EXPECT_FLOAT_EQ(gate->transform().position().z, 4.0f);
    EXPECT_FLOAT_EQ(child->transform().position().z, 0.0f) << "children ride on their parents";
    EXPECT_FLOAT_EQ(inactive->transform().position().z, 0.0f) << "pooled objects move too";
    EXPECT_FLOAT_EQ(keeper->point.z, 500.0f);
    EXPECT_EQ(keeper->shifts, 1);
    EXPECT_FLOAT_EQ(line->GetPosition(1).z, 10.0f);

    Steps(200);   // and on out of the gate, which still ends where it did
    EXPECT_EQ(log->Count('X'), 1) << log->sequence;
}

} // namespace
