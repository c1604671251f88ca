#include "engine/storage/DataDir.h"
#include "engine/storage/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using engine::SettingsStore;

struct BenchStore {
    std::filesystem::path dir = engine::DataDir::MakeTemp("busrun-bench-settings-");
    SettingsStore store;
    BenchStore() {
        store.Open(dir / SettingsStore::kFileName);
        for (int i = 0; i < 200; ++i) store.SetInt("key" + std::to_string(i), i);
        store.Save();
    }
    ~BenchStore() {
        store.Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The usual frame: nothing written, the commit check must cost next to nothing.
void BM_SettingsIdleEndFrame(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) b.store.EndFrame();
}
BENCHMARK(BM_SettingsIdleEndFrame);

// A frame that changes a few values (a purchase: coins, owned flag, selection).
void BM_SettingsFrameWithWrites(benchmark::State& state) {
    BenchStore b;
    const std::string keys[] = {"key1", "key2", "key3"};
    int v = 0;
    for (auto _ : state) {
        for (const auto& key : keys) b.store.SetInt(key, ++v);
        b.store.EndFrame();
    }
}
BENCHMARK(BM_SettingsFrameWithWrites);

// The progress save: a write followed by a durable Save().
void BM_SettingsSave(benchmark::State& state) {
    BenchStore b;
    int v = 0;
    for (auto _ : state) {
        b.store.SetInt("key0", ++v);
        b.store.Save();
    }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond);

void BM_SettingsOpen(benchmark::State& state) {
    BenchStore b;
    b.store.Close();
    for (auto _ : state) {
        SettingsStore store;
        store.Open(b.dir / SettingsStore::kFileName);
        benchmark::DoNotOptimize(store.KeyCount());
    }
}
BENCHMARK(BM_SettingsOpen)->Unit(benchmark::kMicrosecond);

} // namespace
