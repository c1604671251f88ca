/*
 * Measures two audio costs: synthesising the clips, and mixing one buffer for a given number of
 * looping voices. The mixing benchmark builds its sources in a headless scene and runs one frame
 * first, so its timed loop holds only Mix calls.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

// Start-up cost of the whole sound set; the goal is well under 100 ms.
static void BM_SynthesiseAllClips(benchmark::State& state) {
    for (auto _ : state) {
        auto clips = ClipSynth::SynthesiseAll();
        benchmark::DoNotOptimize(clips.data());
    }
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

// One device buffer (1024 frames at 48 kHz) with `range(0)` looping voices.
static void BM_MixBuffer(benchmark::State& state) {
    HeadlessRunner runner;
    Scene& scene = runner.world().activeScene();
    const char* names[] = {"engine_loop", "music_1", "music_2", "horn"};
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = scene.CreateGameObject("source")->AddComponent<AudioSource>();
        s->clip = ClipLibrary::Shared().Get(names[i % 4]);
        s->loop = true;
        // Pitches climb from 0.9 in steps of 0.05, so voices sharing a clip still differ: voice 0
        // plays at 0.9, voice 4 at 1.1.
        s->pitch = 0.9f + 0.05f * i;
    }
    runner.RunFrames(1);
    std::vector<float> out(1024);
    for (auto _ : state) {
        runner.engine().audio().Mix(out.data(), static_cast<int>(out.size()), 48000);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are output samples: 48 million per second would be 1000 times real time.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(out.size()));
}
BENCHMARK(BM_MixBuffer)->Arg(4)->Arg(16);
