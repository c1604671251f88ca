/*
 * Measures how long the first frame with visible objects takes, with and without the renderer's
 * warm-up, to show what the warm-up saves and what it costs. Each iteration builds its own window
 * and data directory, loads the scene, then drives frames until something is drawn. The
 * per-iteration results are gathered in vectors and reported as medians.
 */
#include "app/ScreenshotCommand.h"
#include "bench/BenchWindow.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/storage/DataDir.h"
#include "scenes/SceneCatalog.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Takes a copy, so the caller's order is kept. An even count gives the upper of the two middle
// values; the three iterations used here give index 1.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The first frame of MyGamePlay that shows the road, in a fresh 1280x720 offscreen window each
// time, with the renderer's warm-up done first or not at all. The frames are driven by hand, since
// the runner's Step would carry the warm-up along.
void BM_FirstRoadFrame(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    scenes::RegisterAllScenes();
    const bool warm = state.range(0) != 0;
    std::vector<double> roadMs, worstMs, warmMs, cold;
    for (auto _ : state) {
        const std::filesystem::path dataDir = engine::DataDir::MakeTemp("busrun-warm-up-bench-");
        {
            std::string error;
            auto runner = engine::WindowedRunner::Create(bench::BenchWindow(dataDir), error);
            if (!runner) {
                state.SkipWithError(("no GL window: " + error).c_str());
                return;
            }
            app::ScreenshotOptions choices;
            choices.quality = static_cast<int>(state.range(1));
            app::ApplyChoices(choices);
            runner->LoadScene("MyGamePlay");
            engine::GlRenderer& renderer = runner->renderer();
            auto t0 = std::chrono::steady_clock::now();
            if (warm) renderer.WarmUp();
            // Without the warm-up this is close to zero, which is what warm_up_ms then shows.
            warmMs.push_back(MsSince(t0));
            double worst = 0.0, last = 0.0;
            int coldDraws = 0;
            // Gives up after 120 frames, two seconds of game time, if nothing gets drawn.
            for (int i = 0; i < 120 && renderer.lastStats().objectsDrawn == 0; ++i) {
                t0 = std::chrono::steady_clock::now();
                runner->engine().Frame(1.0f / 60.0f);
                // Waits for the GL work, so the time covers drawing and not just the queuing of
                // commands.
                glFinish();
                last = MsSince(t0);
                worst = std::max(worst, last);
                coldDraws += renderer.lastStats().coldDraws;
            }
            // The last frame timed is the one that ended the loop; the worst may be an earlier
            // one.
            roadMs.push_back(last);
            worstMs.push_back(worst);
            cold.push_back(coldDraws);
        }
        std::error_code ec;
        // The runner went out of scope with the block above, so its window is closed before the
        // directory goes.
        std::filesystem::remove_all(dataDir, ec);
    }
    state.counters["road_frame_ms"] = Median(roadMs);
    state.counters["worst_frame_ms"] = Median(worstMs);
    state.counters["warm_up_ms"] = Median(warmMs);
    state.counters["cold_draws"] = Median(cold);
}

} // namespace

// Arguments: warm-up first (1) or not (0), quality level (0 Low, 2 High).
BENCHMARK(BM_FirstRoadFrame)->ArgsProduct({{0, 1}, {0, 2}})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
