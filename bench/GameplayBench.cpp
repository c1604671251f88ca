#include "app/Autopilot.h"
#include "app/SimCommand.h"
#include "bench/AllocCounter.h"
#include "bench/BareStep.h"
#include "bench/MallocCounter.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/analytics/AnalyticsService.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/AnalyticsRelay.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/TrafficSpawner.h"
#include "scenes/ContentData.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SceneCatalog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

namespace {

constexpr float kStep = 0.02f;   // one fixed step per frame
constexpr int kTwoWay = 1;

void FreshGame() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    scenes::RegisterAllScenes();
}

int LongestDistanceLevel() {
    const auto& levels = scenes::ContentData::Shared().levels;
    int best = 0;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].objective == "distance" &&
            levels[i].objectiveTarget > levels[static_cast<std::size_t>(best)].objectiveTarget)
            best = static_cast<int>(i);
    return best;
}

// A two-way run of MyGamePlay in the city with the autopilot at the wheel.
struct GameplayRun {
    std::unique_ptr<engine::HeadlessRunner> runner;
    game::Zarn_GameController* controller = nullptr;
    std::unique_ptr<app::Autopilot> pilot;
    engine::PhysicsWorld* physics = nullptr;
    bool ended = false;
    int crashes = 0;

    bool Begin() {
        FreshGame();
        engine::HeadlessDesc desc;
        desc.seed = 7;
        desc.frameSeconds = kStep;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        game::GameManager& gm = game::GameManager::Instance();
        gm.selectedMode = kTwoWay;
        gm.selectedEnv = 2;
        // The level with the longest objective, so the run does not end by reaching it.
        gm.selectedLevel = LongestDistanceLevel();
        game::SaveData::Instance().EnvironmentMode = 2;
        engine::Prefs::SetInt("PoliceChase", 0);
        if (!runner->LoadScene(scenes::kGamePlayScene)) return false;
        const bool started = runner->RunUntil(
            [&] {
                controller = engine::FindObjectOfType<game::Zarn_GameController>();
                return controller && controller->playerVehicle;
            },
            5.0);
        if (!started) return false;
        pilot = std::make_unique<app::Autopilot>(*controller);
        physics = dynamic_cast<engine::PhysicsWorld*>(runner->engine().physics());
        return physics != nullptr;
    }

    void Frame() {
        // The bus is kept alive so the run stays in play however long the benchmark runs.
        if (game::EndlessVehicleControl* bus = pilot->Bus()) {
            if (bus->lives < 3) ++crashes;
            bus->lives = 3;
        }
        pilot->Step();
        runner->RunFrames(1);
        ended = ended || controller->isEnd || engine::Time::timeScale == 0.0f;
    }
};

// One frame of play: input, every behaviour of the scene, the spawners, the physics step and
// its callbacks, timed sequences, the interface. Counters: the bare physics step of the same
// bodies, the ratio of the two, heap allocations per frame in steady state.
void BM_GameplayFrame(benchmark::State& state) {
    const std::uint64_t beforeSetup = bench::AllocationCount();
    GameplayRun run;
    if (!run.Begin()) {
        state.SkipWithError("MyGamePlay did not start");
        return;
    }
    if (bench::AllocationCount() == beforeSetup || bench::MallocCount() == 0) {
        state.SkipWithError("an allocation counter sees nothing; are AllocCounter.cpp and MallocCounter.cpp linked?");
        return;
    }
    // Steady state: the first rows met, pools cycled, the engine's power increase done.
    for (int i = 0; i < 3000; ++i) run.Frame();
    const int passedBefore = run.controller->trafficCount;
    const int crashesBefore = run.crashes;

    using Clock = std::chrono::steady_clock;
    std::uint64_t allocations = 0, mallocs = 0;
    std::int64_t frames = 0, allocatingFrames = 0;
    const auto loopStart = Clock::now();
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        const std::uint64_t mallocsBefore = bench::MallocCount();
        run.Frame();
        mallocs += bench::MallocCount() - mallocsBefore;
        const std::uint64_t made = bench::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        ++frames;
    }
    const double frameSeconds =
        frames > 0 ? std::chrono::duration<double>(Clock::now() - loopStart).count() / static_cast<double>(frames) : 0.0;
    if (run.ended) {
        state.SkipWithError("the run ended during the measurement");
        return;
    }
    const int passed = run.controller->trafficCount - passedBefore;
    const int crashes = run.crashes - crashesBefore;

    bench::CountBareStep(state, *run.physics, run.runner->world(), kStep, frameSeconds, [&] { run.Frame(); });
    if (run.ended) {
        state.SkipWithError("the run ended while the bare step was measured");
        return;
    }
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    // Every malloc, Bullet's included (operator new is counted again here, through malloc).
    state.counters["mallocs_per_frame"] =
        frames > 0 ? static_cast<double>(mallocs) / static_cast<double>(frames) : 0.0;
    // Frames that allocate at all, and the crashes of the measured frames (a crash starts a flicker).
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["crashes"] = crashes;
    state.counters["bodies"] = run.physics->bodyCount();
    state.counters["cars_listed"] = static_cast<double>(run.controller->trafficSpawner->vehicleSpawned.size());
    state.counters["passed"] = passed;
}
// A fixed count: the longest level is driven in about 280 s, and warm-up, measurement and the
// bare steps' play between them take 200 s of it.
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The whole simulator on a 60-second two-way run, as `busrun sim --mode 1 --seconds 60` runs it.
void BM_Sim60TwoWay(benchmark::State& state) {
    double ratio = 0.0, passed = 0.0, frames = 0.0;
    for (auto _ : state) {
        FreshGame();
        app::SimOptions options;
        options.mode = kTwoWay;
        options.env = 2;
        options.seconds = 60.0;
        options.seed = 3;
        options.json = true;
        std::ostringstream out, err;
        if (app::RunSim(options, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        const auto report = engine::JsonParse(out.str());
        if (!report || !report->contains("simToWallRatio")) {
            state.SkipWithError("the simulator printed no report");
            return;
        }
        ratio = (*report)["simToWallRatio"].get<double>();
        passed = (*report)["vehiclesPassed"].get<double>();
        frames = (*report)["frames"].get<double>();
    }
    state.counters["sim_per_wall"] = ratio;
    state.counters["passed"] = passed;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Sim60TwoWay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
