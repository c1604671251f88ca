#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRig.h"
#include "engine/vehicle/VehicleSettings.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// One frame of exactly one fixed step with the bus cruising on a flat road of ten 200 m
// segments, the game's tuning on, the driver weaving a little.
void BM_BusFixedStep(benchmark::State& state) {
    using namespace engine;
    HeadlessDesc desc;
    desc.frameSeconds = 0.02f;
    HeadlessRunner runner(desc);
    Scene& scene = runner.world().activeScene();
    for (int i = 0; i < 10; ++i) {
        GameObject* segment = scene.CreateGameObject("Segment");
        segment->transform().SetPosition(Vec3(0.0f, -0.5f, 200.0f * static_cast<float>(i) + 100.0f));
        segment->AddComponent<BoxCollider>(Vec3(200.0f, 1.0f, 200.0f));
    }
    GameObject* bus = VehicleRig::CreateBus(scene, "Bus", Vec3(0.0f, VehicleRig::kBusRideHeight, 5.0f));
    auto* car = bus->GetComponent<VehicleController>();
    car->minimumSpeed = 50.0f;
    car->steerHelperLinearVelStrength = car->steerHelperAngularVelStrength = 0.8f;
    car->highSpeedSteerAngle = 10.0f;
    car->highSpeedSteerAngleAtSpeed = 70.0f;
    runner.RunFrames(100);

    int frame = 0;
    for (auto _ : state) {
        car->input.steer = (frame++ % 100) < 50 ? 0.05f : -0.05f;
        car->input.throttle = (frame % 400) < 200 ? 1.0f : 0.0f;
        runner.RunFrames(1);
        // Keep the bus on the road for as long as the benchmark runs.
        const Vec3 at = bus->transform().position();
        if (at.z > 1500.0f || std::fabs(at.x) > 60.0f) {
            state.PauseTiming();
            auto* body = car->rigidbody();
            body->SetPosition(Vec3(0.0f, VehicleRig::kBusRideHeight, 5.0f));
            body->SetRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
            body->SetVelocity(Vec3(0.0f, 0.0f, glm::length(body->velocity())));
            body->SetAngularVelocity(Vec3(0.0f));
            state.ResumeTiming();
        }
    }
    state.counters["kmh"] = car->speedKmh();
}
BENCHMARK(BM_BusFixedStep);

} // namespace
