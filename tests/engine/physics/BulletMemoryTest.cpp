/*
 * Checks the memory pool that serves Bullet's aligned allocations, using its count of requests to
 * the system. The first test calls the allocator directly and looks for misaligned or overlapping
 * blocks; the second runs a physics scene. Both warm the pool up, note the count, repeat the same
 * work and expect no further growth.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace physics_test;

TEST(BulletMemoryTest, BlocksAreAlignedApartAndReused) {
    bt::InstallBulletPool();
    struct Block {
        unsigned char* p;
        std::size_t size;
    };
    auto fill = [](std::vector<Block>& blocks) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Sizes stay within 1 to 6000 bytes: i = 162 gives 5995, and i = 163 wraps round to
            // 32.
            const std::size_t size = 1 + (i * 37) % 6000;   // small and large blocks mixed
            auto* p = static_cast<unsigned char*>(btAlignedAlloc(size, 16));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            std::memset(p, static_cast<int>(i & 0xff), size);
            blocks[i] = {p, size};
        }
        // Read back only once every block is written, so a later block that ran into an earlier
        // one shows. A failed ASSERT leaves just the lambda, not the test.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            for (std::size_t k = 0; k < blocks[i].size; k += 97)
                ASSERT_EQ(blocks[i].p[k], static_cast<unsigned char>(i & 0xff)) << "blocks overlap";
    };
    std::vector<Block> blocks(2000);
    fill(blocks);
    for (const Block& b : blocks) btAlignedFree(b.p);
    const std::uint64_t grown = bt::BulletPoolSystemAllocations();
    fill(blocks);
    for (const Block& b : blocks) btAlignedFree(b.p);
    EXPECT_EQ(bt::BulletPoolSystemAllocations(), grown) << "freed blocks serve the same sizes again";
}

// Cars parked side by side on a road, one switched off or back on every step: bodies, triggers,
// broadphase pairs and compound algorithms come and go, and the pool serves them all.
TEST(BulletMemoryTest, SteadyChurnTakesNothingFromTheSystem) {
    PhysicsScene s;
    s.StaticBox("road", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 200.0f));
    std::vector<GameObject*> cars;
    for (int i = 0; i < 8; ++i) {
        // Cars 2.0 wide stand 2.05 apart, so they do not touch, but each 3.0 wide trigger reaches
        // into the neighbouring cars and makes overlap pairs.
        GameObject* car = s.Object("car", Vec3(-8.0f + 2.05f * static_cast<float>(i), 0.6f, 0.0f));
        car->AddComponent<BoxCollider>(Vec3(2.0f, 1.2f, 4.0f));
        car->AddComponent<BoxCollider>(Vec3(1.8f, 0.6f, 2.0f), Vec3(0.0f, 0.9f, -0.5f));
        s.Object("pass", car->transform().position(), &car->transform())->AddComponent<BoxCollider>(Vec3(3.0f, 2.0f, 6.0f))->isTrigger = true;
        car->AddComponent<Rigidbody>()->angularDrag = 3.0f;
        cars.push_back(car);
    }
    int step = 0;
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i, ++step) {
            // step carries on between runs. In 400 steps each car is switched 50 times, an even
            // number, so all are active again and the second run repeats the first.
            GameObject* car = cars[static_cast<std::size_t>(step % 8)];
            car->SetActive(!car->activeSelf());
            s.Steps(1);
        }
    };
    run(400);
    const std::uint64_t warm = bt::BulletPoolSystemAllocations();
    EXPECT_GT(warm, 0u) << "Bullet allocates through the pool";
    run(400);
    EXPECT_EQ(bt::BulletPoolSystemAllocations(), warm);
}
