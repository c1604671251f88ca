#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

// A highway-sized world: ten 200-unit road segments with a trigger each and `cars` traffic
// bodies (a solid box and a trigger apiece) driving on them.
struct Highway {
    HeadlessRunner runner;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> cars;

    explicit Highway(int carCount) {
        Scene& s = runner.world().activeScene();
        for (int i = 0; i < 10; ++i) {
            GameObject* road = s.CreateGameObject("road");
            road->transform().SetPosition(Vec3(0.0f, -0.5f, 200.0f * static_cast<float>(i)));
            road->AddComponent<BoxCollider>(Vec3(20.0f, 1.0f, 200.0f));
            GameObject* zone = s.CreateGameObject("zone", &road->transform());
            zone->AddComponent<BoxCollider>(Vec3(20.0f, 4.0f, 50.0f))->isTrigger = true;
        }
        for (int i = 0; i < carCount; ++i) {
            GameObject* car = s.CreateGameObject("car");
            car->transform().SetPosition(Vec3(-6.0f + 4.0f * static_cast<float>(i % 4), 0.6f, 12.0f * static_cast<float>(i)));
            car->AddComponent<BoxCollider>(Vec3(2.0f, 1.2f, 4.0f), Vec3(0.0f, 0.0f, 0.2f));
            GameObject* sensor = s.CreateGameObject("sensor", &car->transform());
            sensor->AddComponent<BoxCollider>(Vec3(3.0f, 2.0f, 6.0f))->isTrigger = true;
            auto* rb = car->AddComponent<Rigidbody>();
            rb->drag = 0.1f;
            rb->angularDrag = 3.0f;
            cars.push_back(rb);
        }
        runner.RunFrames(1);
        physics = dynamic_cast<PhysicsWorld*>(runner.engine().physics());
    }

    // What traffic does every step: steer the velocity, switch lock sets, recycle far cars.
    void Drive(int step) {
        for (Rigidbody* rb : cars) {
            rb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
            if (step % 5 != 0) rb->constraints |= RigidbodyConstraints::FreezePositionX;
            rb->SetVelocity(Vec3(0.0f, rb->velocity().y, 25.0f));
            if (rb->position().z > 1800.0f) rb->SetPosition(rb->position() - Vec3(0.0f, 0.0f, 1800.0f));
        }
    }
};

} // namespace

// The bare physics step (sync, Bullet, write-back, contacts, callbacks) with `range(0)` cars.
static void BM_PhysicsStep(benchmark::State& state) {
    Highway h(static_cast<int>(state.range(0)));
    World& world = h.runner.world();
    int step = 0;
    for (auto _ : state) {
        h.Drive(++step);
        h.physics->Step(world, 0.02f);
        h.physics->DispatchCallbacks(world);
    }
}
BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// One forward probe of a traffic car among 40 cars.
static void BM_Raycast(benchmark::State& state) {
    Highway h(40);
    RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        Rigidbody* from = h.cars[static_cast<std::size_t>(i++ % 40)];
        benchmark::DoNotOptimize(Physics::Raycast(from->position(), Vec3(0.0f, 0.0f, 1.0f), 20.0f, Physics::AllLayers, hit));
    }
}
BENCHMARK(BM_Raycast);
