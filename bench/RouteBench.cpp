#include "AllocCounter.h"
#include "engine/animation/Spline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// A winding road of `count` points about 15 units apart.
std::vector<Vec3> Winding(int count) {
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i);
        points.push_back({20.0f * std::sin(t * 0.7f), 0.5f * std::sin(t * 0.3f), 15.0f * t});
    }
    return points;
}

} // namespace

// Measuring a route happens once per level load; the goal for the longest route allowed
// (Spline::kMaxControlPoints) is well under 50 ms.
static void BM_MeasureRoute(benchmark::State& state) {
    const std::vector<Vec3> points = Winding(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Spline s(points);
        benchmark::DoNotOptimize(s.length());
    }
}
BENCHMARK(BM_MeasureRoute)
    ->Arg(64)
    ->Arg(static_cast<long>(Spline::kMaxControlPoints))
    ->Unit(benchmark::kMillisecond);

// One follower's pose a frame (position and heading); every bus and traffic car asks for one.
// The goal is a few hundred nanoseconds and no allocation.
static void BM_PoseOnRoute(benchmark::State& state) {
    const Spline s(Winding(static_cast<int>(Spline::kMaxControlPoints)));
    float d = 0.0f;
    const float step = s.length() / 9973.0f;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.PositionAt(d));
        benchmark::DoNotOptimize(s.TangentAt(d));
        d = d + step > s.length() ? 0.0f : d + step;
    }
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
}
BENCHMARK(BM_PoseOnRoute);
