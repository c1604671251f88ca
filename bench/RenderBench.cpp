#include "app/ScreenshotCommand.h"
#include "bench/AllocCounter.h"
#include "bench/BenchWindow.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/DataDir.h"
#include "scenes/SceneCatalog.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWarmUpFrames = 240;   // the bus on its way, the traffic placed, every shader compiled
constexpr int kMeasuredFrames = 90;

// MyGamePlay at 1280x720 in a window of SDL's offscreen driver: whatever GL the machine has,
// llvmpipe on a build machine, so these figures are the software rasteriser's. A chase run adds
// the rear-view mirror's view.
struct WindowedPlay {
    std::filesystem::path dataDir = engine::DataDir::MakeTemp("busrun-render-bench-");
    std::unique_ptr<engine::WindowedRunner> runner;
    std::string error;

    WindowedPlay(int quality, int env, bool chase = false) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        scenes::RegisterAllScenes();
        runner = engine::WindowedRunner::Create(bench::BenchWindow(dataDir), error);
        if (!runner) return;
        app::ScreenshotOptions choices;
        choices.env = env;
        choices.mode = chase ? 4 : 0;
        choices.quality = quality;
        app::ApplyChoices(choices);
        if (!runner->LoadScene("MyGamePlay")) {
            error = "MyGamePlay could not be built";
            runner.reset();
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) runner->Step();
    }
    ~WindowedPlay() {
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void Report(benchmark::State& state, std::vector<double>& ms, const engine::RenderStats& s, std::uint64_t allocs) {
    std::vector<double> sorted = ms;
    state.counters["median_ms"] = Median(sorted);
    state.counters["p90_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 9 / 10];
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["batches"] = s.meshBatches;
    state.counters["objects"] = s.objectsDrawn;
    state.counters["shadow_casters"] = s.shadowCasters;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["msaa"] = s.msaaSamples;
    state.counters["views"] = s.views;
    state.counters["scene_px"] = static_cast<double>(s.sceneWidth) * s.sceneHeight;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / std::max<std::size_t>(ms.size(), 1);
}

// The renderer's part of a frame, GPU work finished: the 3D scene, resolve and the interface.
void BM_RenderFrame(benchmark::State& state) {
    WindowedPlay play(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    if (!play.runner) {
        state.SkipWithError(("no GL window: " + play.error).c_str());
        return;
    }
    engine::GlRenderer& renderer = play.runner->renderer();
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer.Render(play.runner->world());
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const std::uint64_t allocs = bench::AllocationCount() - before;
    Report(state, ms, renderer.lastStats(), allocs);
}

// The whole windowed frame: events and input, the game's frame with its render, the swap.
void BM_WindowedFrame(benchmark::State& state) {
    WindowedPlay play(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!play.runner) {
        state.SkipWithError(("no GL window: " + play.error).c_str());
        return;
    }
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        play.runner->Step();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, ms, play.runner->renderer().lastStats(), bench::AllocationCount() - before);
}

} // namespace

// Arguments: quality level (0 Low, 1 Medium, 2 High), environment (0 greenland, 2 city), and for
// the render alone whether the police chase (with its mirror) is on.
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 2}, {0}})
    ->Args({1, 0, 1})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WindowedFrame)
    ->ArgsProduct({{0, 2}, {2}})
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
