/*
 * Times writing the player's progress and reading it back, with the game's global records holding
 * the same made-up data in both benchmarks. Each one keeps a headless runner alive around its loop
 * and mutes the console log until the loop is over, so that printing does not enter the figures.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A garage that has been played for a while: twenty vehicles, half of them bought.
void FillRealisticRecord() {
    // Players is appended to below, so without this reset each further call, such as the benchmark
    // library's repeated runs, would add twenty more vehicles.
    game::GameManager::Instance() = game::GameManager{};
    game::SaveData::Instance() = game::SaveData{};
    auto& s = game::SaveData::Instance();
    s.LevelsUnlocked = 23;
    s.Coins = 48210;
    s.ProfileName = "Highway Hero";
    s.ProfileCreated = true;
    s.MasterVolume = 0.8f;
    for (int i = 0; i < 20; ++i)
        s.Players.push_back({"Bus " + std::to_string(i + 1), 100 + i * 5, 10 + i, 3 + i % 4, i % 3, i % 2 == 0});
    s.LevelStatus[0].locked = false;
    s.LevelStatus[1].locked = false;
}

void BM_SaveProgress(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::HeadlessRunner runner;
    FillRealisticRecord();
    game::GameManager::Instance().Initialized = true;
    for (auto _ : state) {
        ++game::SaveData::Instance().Coins;   // a real save follows a change
        game::Zarn_SaveLoad::SaveProgress();
    }
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_SaveProgress);

void BM_LoadProgress(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::HeadlessRunner runner;
    FillRealisticRecord();
    // One save up front gives the loop its data to read.
    game::Zarn_SaveLoad::SaveProgress();
    for (auto _ : state) {
        // Emptying the record is part of the timed pass.
        game::SaveData::Instance() = game::SaveData{};
        game::Zarn_SaveLoad::LoadProgress();
        benchmark::DoNotOptimize(game::SaveData::Instance().Coins);
    }
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_LoadProgress);

} // namespace
