/*
 * Replaces the global allocation functions so that global new goes through a counter, then drives
 * the bus and requires that count to stay at zero. The new operators forward to Allocate or
 * AllocateAligned, which count only while g_counting is true, and the deletes all end in free. The
 * test warms the scene up first, opens the counting window around the simulation steps, and closes
 * it before the checks run.
 */
#include "VehicleTestScene.h"

#include "engine/render/Camera.h"
#include "engine/vehicle/VehicleCamera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every heap allocation this test program makes while counting is on.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for a size of 0, which would look like running out of memory, so an
    // empty request takes one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    // The size is rounded up to a multiple of the alignment, which aligned_alloc may demand: 20
    // bytes at alignment 16 become (20 + 15) / 16 * 16 = 32. Such a block is released with plain
    // free, like one from malloc.
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// The nothrow forms too (the GL driver uses them), so every allocation the deletes below free
// came from malloc here and not from another allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return Allocate(n); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return Allocate(n); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try { return AllocateAligned(n, a); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try { return AllocateAligned(n, a); } catch (const std::bad_alloc&) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

using namespace vehicle_test;

TEST(VehicleAllocationTest, DrivingAllocatesNothingOnceRunning) {
    VehicleScene s;
    s.car->minimumSpeed = 50.0f;
    s.car->steerHelperLinearVelStrength = s.car->steerHelperAngularVelStrength = 0.8f;
    GameObject* wheel = s.scene().CreateGameObject("WheelFL", &s.bus->transform());
    s.car->wheels[0].visual = Ref<GameObject>(wheel);
    GameObject* cam = s.scene().CreateGameObject("PlayerCamera");
    cam->AddComponent<Camera>();
    cam->AddComponent<VehicleCamera>();
    VehicleSettings::Instance().mobileController = MobileInputMode::TouchButtons;
    s.car->input.throttle = 1.0f;
    // Whatever allocates on first use during driving should do so here, before counting begins.
    s.Seconds(2.0f);

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 300; ++i) {
        // Left is held for the first 50 of each 100 steps, and the brake is on in steps 141 to 149
        // and 291 to 299, so the window covers steering in, letting go and braking.
        s.car->input.steerLeftHeld = i % 100 < 50;
        s.car->input.brake = i % 150 > 140 ? 1.0f : 0.0f;
        s.Steps(1);
    }
    // Counting stops first because the check macros may allocate.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // A bus standing still could pass the count without exercising the driving code.
    EXPECT_GT(s.car->speedKmh(), 50.0f);
}
