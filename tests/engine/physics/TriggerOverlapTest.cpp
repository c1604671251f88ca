/*
 * Checks the overlap test for boxes and spheres, then the trigger events that come from moving
 * colliders through zones. Hand-placed and random pairs of volumes go both to Overlaps and to a
 * small Bullet world, and the two answers must agree. The last test works on a whole scene: it
 * moves a body with two child colliders, steps, and reads the logs, in which E stands for an enter
 * and S for a stay.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace physics_test;

namespace {

using V = OverlapVolume;

// Takes degrees, while glm::angleAxis expects radians.
Quat AboutY(float degrees) { return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3(0.0f, 1.0f, 0.0f)); }

// What Bullet's own narrowphase says of two volumes: a fresh pair through the contact algorithms
// the dispatcher picks in a step, touching when a point is at or inside contact.
class BulletReference {
public:
    bool Overlaps(const V& a, const V& b) {
        btCollisionObject oa, ob;
        auto sa = Shape(a), sb = Shape(b);
        oa.setCollisionShape(sa.get());
        ob.setCollisionShape(sb.get());
        oa.setWorldTransform(Pose(a));
        ob.setWorldTransform(Pose(b));
        // The world keeps plain pointers to these locals, so both objects have to be removed again
        // before the function returns.
        world_.addCollisionObject(&oa);
        world_.addCollisionObject(&ob);
        world_.performDiscreteCollisionDetection();
        bool touching = false;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            // Bullet also keeps contact points for shapes that are close but still apart, with a
            // positive distance. Counting manifolds or points alone would therefore report a touch
            // too early.
            for (int j = 0; j < m->getNumContacts(); ++j) touching = touching || m->getContactPoint(j).getDistance() <= 0.0f;
        }
        // Removing the objects also drops their pair and its manifold, so the next call on the
        // same world starts without contacts from this one.
        world_.removeCollisionObject(&oa);
        world_.removeCollisionObject(&ob);
        return touching;
    }

private:
    static std::unique_ptr<btCollisionShape> Shape(const V& v) {
        // A sphere keeps its radius in half.x.
        if (v.kind == Collider::Shape::Kind::Sphere) return std::make_unique<btSphereShape>(v.half.x);
        auto box = std::make_unique<btBoxShape>(bt::ToBt(v.half));
        // Bullet picks a margin of its own when it builds a box, so the volume's rounding has to
        // replace it. The box keeps its outer size: the margin lies inside the half extents.
        box->setMargin(v.rounding);
        return box;
    }
    static btTransform Pose(const V& v) {
        const glm::mat3& m = v.axes;
        // glm indexes by column first, while btMatrix3x3 takes its values row by row. Passing them
        // in glm's order would give the transpose, which turns the box the opposite way.
        btMatrix3x3 basis(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
        return btTransform(basis, bt::ToBt(v.center));
    }
    // The order of these members matters: the dispatcher is built from the configuration and the
    // world from all three, and destruction runs in reverse.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
};

} // namespace

TEST(OverlapTest, BoxesAndSpheresInPoses) {
    // Half the diagonal of a square with half side 1. A box turned 45 degrees about y reaches this
    // far along x, so it meets a straight box of the same size at a distance of 1 + 1.414.
    const float s2 = std::sqrt(2.0f);
    // Used as a half size: the boxes are 2 wide, so centres 2.0 apart touch and 2.01 apart do not.
    const Vec3 unit(1.0f);
    struct Case {
        const char* what;
        V a, b;
        bool overlaps;
    };
    // Many rows sit just either side of contact. The diagonal gap has centres 1.45 * 1.414 = 2.05
    // apart against a reach of 2, though the world axes alone show an overlap. A sphere at 1.25
    // lies 0.25 * sqrt(3) = 0.43 from the sharp corner, within its radius of 0.5, while one at 1.3
    // lies 0.52 away. Rounding by 0.3 moves the surface back, so the first sphere is then 0.55 *
    // sqrt(3) - 0.3 = 0.65 away and misses.
    const Case cases[] = {
        {"apart on x", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Box(Vec3(2.01f, 0, 0), Quat(1, 0, 0, 0), unit), false},
        {"faces touching", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Box(Vec3(2.0f, 0, 0), Quat(1, 0, 0, 0), unit), true},
        {"one inside the other", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), Vec3(5.0f)), V::Box(Vec3(1, 2, 3), AboutY(30), unit), true},
        {"turned corner reaches in", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Box(Vec3(1.0f + s2 - 0.01f, 0, 0), AboutY(45), unit), true},
        {"turned corner short", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Box(Vec3(1.0f + s2 + 0.01f, 0, 0), AboutY(45), unit), false},
        // Both turned: the gap lies along the world diagonal, their shared face axis.
        {"turned diagonal gap", V::Box(Vec3(0.0f), AboutY(45), unit), V::Box(Vec3(1.45f, 0, 1.45f), AboutY(45), unit), false},
        {"thin bar beside a corner", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit),
         V::Box(Vec3(1.1f, 0, 1.1f), AboutY(45), Vec3(3.0f, 0.1f, 0.1f)), false},
        {"thin bar over a corner", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit),
         V::Box(Vec3(1.03f, 0, 1.03f), AboutY(45), Vec3(3.0f, 0.1f, 0.1f)), true},
        {"sphere on a face", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Sphere(Vec3(0, 1.49f, 0), 0.5f), true},
        {"sphere above a face", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Sphere(Vec3(0, 1.51f, 0), 0.5f), false},
        {"sphere at a turned box's corner", V::Box(Vec3(0.0f), AboutY(45), unit), V::Sphere(Vec3(s2 + 0.49f, 0, 0), 0.5f), true},
        {"sphere at a sharp corner", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Sphere(Vec3(1.25f), 0.5f), true},
        {"sphere off a sharp corner", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit), V::Sphere(Vec3(1.3f, 1.3f, 1.3f), 0.5f), false},
        // Bullet rounds box edges by the margin for spheres: a sphere the sharp corner would reach
        // does not reach the rounded one.
        {"sphere at the rounded corner", V::Box(Vec3(0.0f), Quat(1, 0, 0, 0), unit, 0.3f),
         V::Sphere(Vec3(1.25f), 0.5f), false},
        {"sphere centre inside a box", V::Box(Vec3(0.0f), AboutY(10), Vec3(2.0f)), V::Sphere(Vec3(0.5f, 0, 0), 0.1f), true},
        {"spheres touching", V::Sphere(Vec3(0.0f), 1.0f), V::Sphere(Vec3(0, 0, 1.5f), 0.5f), true},
        {"spheres apart", V::Sphere(Vec3(0.0f), 1.0f), V::Sphere(Vec3(0, 0, 1.51f), 0.5f), false},
    };
    BulletReference bullet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps) << "the order of the two sides does not matter";
        EXPECT_EQ(bullet.Overlaps(c.a, c.b), c.overlaps) << "Bullet's narrowphase agrees";
    }
}

TEST(OverlapTest, AgreesWithBulletOnRandomPoses) {
    // The fixed seed repeats the same poses for a given build. The distributions, and the order in
    // which constructor arguments draw from rng, are left to the library and the compiler.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(-2.5f, 2.5f), size(0.1f, 2.0f), unit(-1.0f, 1.0f);
    auto rotation = [&] {
        const Quat q(unit(rng), unit(rng), unit(rng), unit(rng));
        // A quaternion of almost no length cannot be normalised reliably, so the identity takes
        // its place.
        return glm::length(q) > 1e-3f ? glm::normalize(q) : Quat(1, 0, 0, 0);
    };
    auto volume = [&](bool sphere) {
        if (sphere) return V::Sphere(Vec3(pos(rng), pos(rng), pos(rng)), size(rng));
        const Vec3 half(size(rng), size(rng), size(rng));
        // The rounding is at most a quarter of the smallest half size, so a box with a half size
        // of 0.1 gets 0.025 rather than 0.04 and keeps a solid core.
        return V::Box(Vec3(pos(rng), pos(rng), pos(rng)), rotation(), half, std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    };
    BulletReference bullet;
    int overlapping = 0, disagreements = 0;
    constexpr int kPairs = 3000;
    for (int i = 0; i < kPairs; ++i) {
        // The two periods mix the kinds: a is a sphere in every fifth pair and b in every third,
        // which gives 200 sphere pairs and 1600 box pairs out of 3000, with the rest mixed.
        const V a = volume(i % 5 == 4), b = volume(i % 3 == 2);
        const bool ours = Overlaps(a, b);
        overlapping += ours ? 1 : 0;
        if (ours != bullet.Overlaps(a, b)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
    // Without these bounds, poses that nearly all overlapped or nearly all missed could pass while
    // testing little.
    EXPECT_GT(overlapping, kPairs / 5) << "the poses should mix overlapping and apart";
    EXPECT_LT(overlapping, kPairs * 4 / 5);
}

TEST(TriggerOverlapTest, EachChildColliderOfABodyIsItsOwnPair) {
    PhysicsScene s;
    auto* zoneLog = s.StaticBox("zone", Vec3(0.0f), Vec3(4.0f), true)->AddComponent<ContactLog>();
    GameObject* car = s.Object("car", Vec3(0.0f, 0.0f, -10.0f));
    auto* body = car->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not move the car away from the positions set below.
    body->isKinematic = true;
    auto* front = s.Object("front", Vec3(0.0f, 0.0f, -9.0f), &car->transform())->AddComponent<BoxCollider>();
    s.Object("back", Vec3(0.0f, 0.0f, -11.0f), &car->transform())->AddComponent<BoxCollider>();
    auto* carLog = car->AddComponent<ContactLog>();
    s.Steps(1);

    // Only the front box reaches the zone: it spans z -2..-1, the back one -4..-3.
    car->transform().SetPosition(Vec3(0.0f, 0.0f, -2.5f));
    s.Steps(1);
    EXPECT_EQ(zoneLog->sequence, "E");
    EXPECT_EQ(zoneLog->others.back(), "front");

    car->transform().SetPosition(Vec3(0.0f, 0.0f, 0.0f));
    s.Steps(1);
    // The second step adds two letters: S for the front box, which is still inside at z 0.5..1.5,
    // and E for the back box, now at -1.5..-0.5.
    EXPECT_EQ(zoneLog->sequence, "ESE") << "the back box enters on its own";
    EXPECT_EQ(zoneLog->others.back(), "back");
    EXPECT_EQ(carLog->Count('E'), 2) << "the body's object hears both";

    // A disabled child has no overlap: it leaves silently, and its sibling stays.
    front->enabled = false;
    s.Steps(2);
    // Two steps add two stays from the back box. The front box adds nothing, not even a letter for
    // leaving.
    EXPECT_EQ(zoneLog->sequence, "ESESS");
    EXPECT_EQ(zoneLog->others.back(), "back");

    // A rotated zone: the car sits beside a turned box's corner and then inside its reach.
    auto* turned = s.StaticBox("turned", Vec3(20.0f, 0.0f, 0.0f), Vec3(2.0f), true);
    turned->transform().SetRotation(AboutY(45.0f));
    auto* turnedLog = turned->AddComponent<ContactLog>();
    // With the car at z 1 the back box is at z 0, level with the corner that points along x. Its
    // half width of 0.5 leaves a gap of 0.55 - 0.5 = 0.05, and the move to 0.45 below turns that
    // into a reach of 0.05.
    car->transform().SetPosition(Vec3(20.0f + std::sqrt(2.0f) + 0.55f, 0.0f, 1.0f));
    s.Steps(1);
    EXPECT_EQ(turnedLog->sequence, "") << "the back box stops 0.05 short of the corner";
    car->transform().SetPosition(Vec3(20.0f + std::sqrt(2.0f) + 0.45f, 0.0f, 1.0f));
    s.Steps(1);
    EXPECT_EQ(turnedLog->sequence, "E");
}
