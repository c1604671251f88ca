#include "bench/AllocCounter.h"
#include "bench/BareStep.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/SaveData.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"
#include "scenes/props/HighwayRoad.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr float kStep = 0.02f;
constexpr float kTargetSpeed = 45.0f;   // a bus a little faster than the traffic: rows keep coming

// A two-way highway in play: the road, a full pool of traffic and a target driving along lane 2.
struct TrafficRun {
    engine::HeadlessRunner runner{Desc()};
    scenes::HighwayRoad road;
    engine::PhysicsWorld* physics = nullptr;
    float z = 0.0f;

    static engine::HeadlessDesc Desc() {
        engine::HeadlessDesc d;
        d.seed = 7;
        d.frameSeconds = kStep;   // one fixed step per frame
        return d;
    }

    TrafficRun() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        scenes::HighwayRoadOptions options;
        options.environment = 2;
        options.laneType = game::TrafficSpawner::LaneType::TwoWays;
        road = scenes::BuildHighwayRoad(runner.world().activeScene(), options);
        physics = dynamic_cast<engine::PhysicsWorld*>(runner.engine().physics());
    }

    void Frame() {
        z += kTargetSpeed * kStep;
        road.target->transform().SetPosition(engine::Vec3(2.0f, 0.0f, z));
        runner.RunFrames(1);
    }
};

// One frame of play with one fixed step: traffic logic, spawners, the physics step and its
// callbacks. Counters: the bare physics step of the same bodies, the ratio of the two, and heap
// allocations per frame once the run is steady.
void BM_TrafficFrame(benchmark::State& state) {
    const std::uint64_t beforeSetup = bench::AllocationCount();
    TrafficRun run;
    if (bench::AllocationCount() == beforeSetup) {
        state.SkipWithError("the allocation counter sees nothing; is AllocCounter.cpp linked?");
        return;
    }
    // Steady state: every row of the first wave met, pools cycled, first activations done.
    for (int i = 0; i < 3000; ++i) run.Frame();

    using Clock = std::chrono::steady_clock;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    const auto loopStart = Clock::now();
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        run.Frame();
        allocations += bench::AllocationCount() - before;
        ++frames;
    }
    const double frameSeconds =
        frames > 0 ? std::chrono::duration<double>(Clock::now() - loopStart).count() / static_cast<double>(frames) : 0.0;

    bench::CountBareStep(state, *run.physics, run.runner.world(), kStep, frameSeconds, [&] { run.Frame(); });
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["cars_listed"] = static_cast<double>(run.road.traffic->vehicleSpawned.size());
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

} // namespace
