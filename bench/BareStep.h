#pragma once

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Times the bare physics step (sync, Bullet, write-back, contacts, callbacks) on the bodies of a
// run in play and records it beside the measured frame: `bare_step_us` and `frame_per_bare`.
//
// The bare steps are taken in short bursts between stretches of play, so they meet the world as
// play keeps it: the road recycled under the bus, traffic around it, the contacts of driving.
// Stepped unattended for long, the same world drifts into a cheaper state (the bus runs off its
// road, cars leave the pools' rows) and a "bare step" measured there flatters the game's share.
// `idle_bare_step_us` keeps that older figure: 2000 steps in one go after the run.
template <class PlayFrame>
void CountBareStep(benchmark::State& state, engine::PhysicsWorld& physics, engine::World& world, float step,
                   double frameSeconds, PlayFrame&& playFrame) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBursts = 100, kStepsPerBurst = 5, kPlayBetween = 10;
    double bareSeconds = 0.0;
    for (int burst = 0; burst < kBursts; ++burst) {
        for (int i = 0; i < kPlayBetween; ++i) playFrame();
        const auto t0 = Clock::now();
        for (int i = 0; i < kStepsPerBurst; ++i) {
            physics.Step(world, step);
            physics.DispatchCallbacks(world);
        }
        bareSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    bareSeconds /= kBursts * kStepsPerBurst;

    constexpr int kIdleSteps = 2000;
    const auto t0 = Clock::now();
    for (int i = 0; i < kIdleSteps; ++i) {
        physics.Step(world, step);
        physics.DispatchCallbacks(world);
    }
    const double idleSeconds = std::chrono::duration<double>(Clock::now() - t0).count() / kIdleSteps;

    state.counters["bare_step_us"] = bareSeconds * 1e6;
    state.counters["frame_per_bare"] = bareSeconds > 0.0 ? frameSeconds / bareSeconds : 0.0;
    state.counters["idle_bare_step_us"] = idleSeconds * 1e6;
}

} // namespace bench
