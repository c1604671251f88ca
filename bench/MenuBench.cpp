#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/UiInput.h"
#include "scenes/SceneCatalog.h"

#include <benchmark/benchmark.h>

#include <filesystem>

// What the front of the game costs: a player's first start from the consent question to a main
// menu that answers, and a frame of the main menu once it stands.

namespace {

bool At(engine::HeadlessRunner& runner, const char* scene) {
    return runner.world().activeScene().name() == scene;
}

// The whole first start of the game on a fresh data folder, the splash's waits included (the
// clock is virtual, so they cost only the frames they take).
void BM_FirstStartToMainMenu(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    scenes::RegisterAllScenes();
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path dir = engine::DataDir::MakeTemp("busrun-bench-menu-");
        state.ResumeTiming();
        {
            engine::HeadlessDesc desc;
            desc.dataDir = dir;
            engine::HeadlessRunner runner(desc);
            runner.LoadScene("ConsentScene");
            runner.RunUntil([] { return engine::UiInput::WhyNotPressable("Yes").empty(); }, 5.0);
            engine::UiInput::Click("Yes");
            runner.RunUntil([&] { return At(runner, "MyMainMenu") && engine::UiInput::WhyNotPressable("PlayBtn").empty(); },
                            20.0);
            benchmark::DoNotOptimize(At(runner, "MyMainMenu"));
        }
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        state.ResumeTiming();
    }
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_FirstStartToMainMenu)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    scenes::RegisterAllScenes();
    engine::HeadlessRunner runner;
    runner.LoadScene("MyMainMenu");
    runner.RunFor(2.0);
    for (auto _ : state) runner.RunFrames(1);
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace
