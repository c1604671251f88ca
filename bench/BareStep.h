#pragma once

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Times the bare physics step on the world as a run left it (sync, Bullet, write-back,
// contacts) and records it beside the measured frame: `bare_step_us` and `frame_per_bare`.
inline void CountBareStep(benchmark::State& state, engine::PhysicsWorld& physics, engine::World& world,
                          float step, double frameSeconds) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBareSteps = 2000;
    const auto t0 = Clock::now();
    for (int i = 0; i < kBareSteps; ++i) {
        physics.Step(world, step);
        physics.DispatchCallbacks(world);
    }
    const double bareSeconds = std::chrono::duration<double>(Clock::now() - t0).count() / kBareSteps;
    state.counters["bare_step_us"] = bareSeconds * 1e6;
    state.counters["frame_per_bare"] = bareSeconds > 0.0 ? frameSeconds / bareSeconds : 0.0;
}

} // namespace bench
