/*
 * Checks the synthesised sound clips from recipe to playback. A ClipSynth recipe gives a name, a
 * sample count and a function that makes the sound; an AudioClip can hold such a function and run
 * it when its samples are first read; a ClipLibrary hands clips out by name. Tests that read the
 * shared library start a HeadlessRunner first. Other tests build clips with small hand-made sample
 * lists to show how bad rates, bad samples and wrong lengths are repaired.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/World.h"
#include "engine/audio/ClipSynth.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// The full set of names. The library's size is compared with this list, so a clip added to the
// engine must be added here too.
const std::string kNames[] = {"horn",        "button_click", "indicator_tick", "crash",
                              "clock_tick",  "coin",         "win_jingle",     "lose_jingle",
                              "game_complete_jingle", "engine_loop", "music_1", "music_2", "music_3",
                              "board_chime", "alight_chime", "voice_hello", "voice_hey", "voice_bye",
                              "voice_thanks"};

// Root mean square, a measure of loudness that a single spike barely raises. The sum is kept in
// double because adding many tiny squares in float loses precision. An empty clip gives 0/0, a
// NaN, which fails the comparison below.
float Rms(const AudioClip& c) {
    double sum = 0.0;
    for (float s : c.samples()) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(c.sampleCount())));
}

} // namespace

TEST(ClipSynthTest, EngineStartProvidesEveryClipAudibleAndInRange) {
    HeadlessRunner runner;
    const ClipLibrary& lib = ClipLibrary::Shared();
    EXPECT_EQ(lib.size(), std::size(kNames));
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        AudioClipPtr c = lib.Get(name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->sampleRate(), ClipSynth::kSampleRate);
        EXPECT_GT(c->length(), 0.02f);
        EXPECT_LT(c->length(), 12.0f);
        // The loudness floor catches a clip that exists but is practically silent; the peak limit
        // below keeps samples within full scale.
        EXPECT_GT(Rms(*c), 0.02f);
        float peak = 0.0f;
        for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 1.0f);
    }
}

TEST(ClipSynthTest, SynthesisIsDeterministic) {
    auto a = ClipSynth::SynthesiseAll();
    auto b = ClipSynth::SynthesiseAll();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->name(), b[i]->name());
        // Exact equality of the samples, with no tolerance. Wrapping it in EXPECT_TRUE also keeps
        // a failure from printing whole sample lists.
        EXPECT_TRUE(a[i]->samples() == b[i]->samples()) << a[i]->name();
    }
}

TEST(ClipSynthTest, LibraryClipsAreTheSynthesisedSoundsUnderTheirRecipeNames) {
    HeadlessRunner runner;
    const ClipLibrary& lib = ClipLibrary::Shared();
    for (const ClipSynth::Recipe& r : ClipSynth::Recipes()) {
        SCOPED_TRACE(std::string(r.name));
        AudioClipPtr made = r.make();
        EXPECT_EQ(made->name(), r.name) << "the recipe's name is the clip's own";
        AudioClipPtr listed = lib.Get(r.name);
        ASSERT_TRUE(listed);
        // Compares a freshly made sound with the library's clip, which works because synthesis
        // gives the same samples on each run.
        EXPECT_TRUE(listed->samples() == made->samples());
    }
}

TEST(ClipSynthTest, EveryRecipeTellsItsLengthWithoutMakingItsSound) {
    for (const ClipSynth::Recipe& r : ClipSynth::Recipes()) {
        SCOPED_TRACE(std::string(r.name));
        // A voice can be timed by this count before the sound exists, so a mismatch would end it
        // too early or too late.
        EXPECT_EQ(ClipSynth::SampleCount(r), r.make()->sampleCount());
    }
}

TEST(ClipSynthTest, AClipPlayedToNobodyIsTimedByItsMeasureAlone) {
    const ClipSynth::Recipe& coin = *std::find_if(ClipSynth::Recipes().begin(), ClipSynth::Recipes().end(),
                                                  [](const ClipSynth::Recipe& r) { return r.name == ClipSynth::kCoin; });
    // Both functions hold `coin` by reference, so the recipe has to outlive the clip.
    auto clip = std::make_shared<const AudioClip>(
        "coin", ClipSynth::kSampleRate, AudioClip::Synthesis([&] { return coin.make()->samples(); }),
        AudioClip::Measure([&] { return ClipSynth::SampleCount(coin); }));
    HeadlessRunner runner;
    auto* source = runner.world().activeScene().CreateGameObject("s")->AddComponent<AudioSource>();
    runner.RunFrames(1);
    // Set after the waking frame, so the sound is started by the Play below and not on awake.
    source->clip = clip;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Takes a frame as 1/60 s. The 5 extra frames cover the fraction lost in the cast and the
    // frame in which the clip starts.
    runner.RunFrames(static_cast<int>(clip->length() * 60.0f) + 5);
    EXPECT_FALSE(source->isPlaying()) << "it ends when its length has passed";
    // Must come before samples() is read below, as that read makes the sound.
    EXPECT_FALSE(clip->ready()) << "the silent backend never needed its sound";
    EXPECT_EQ(clip->samples().size(), clip->sampleCount());
}

TEST(AudioClipTest, AMeasureThatDisagreesWithTheSynthesisIsCorrectedAndLogged) {
    testing_support::LogCapture log;
    // The measure promises 5 samples and the synthesis delivers 3. The promised length wins, and
    // the gap is filled with zeros.
    AudioClip clip("short", ClipSynth::kSampleRate, AudioClip::Synthesis([] { return std::vector<float>(3, 0.25f); }),
                   AudioClip::Measure([] { return std::size_t{5}; }));
    EXPECT_EQ(clip.sampleCount(), 5u);
    EXPECT_EQ(clip.samples().size(), 5u) << "voices timed by the measure stay in step with the samples";
    EXPECT_EQ(clip.samples()[4], 0.0f);
    EXPECT_TRUE(log.HasContaining("were expected"));
}

TEST(AudioClipTest, SynthesisWaitsForTheFirstReadAndRunsOnceAcrossThreads) {
    testing_support::LogCapture log;
    std::atomic<int> runs{0};
    AudioClip clip("lazy", 0, AudioClip::Synthesis([&] {
        ++runs;
        return std::vector<float>{0.5f, std::nanf(""), -0.5f};
    }));
    EXPECT_EQ(clip.sampleRate(), ClipSynth::kSampleRate) << "a bad rate is repaired at once";
    EXPECT_FALSE(clip.ready());
    EXPECT_EQ(runs.load(), 0) << "nothing is made before someone reads the clip";

    std::vector<std::thread> readers;
    // This clip has no measure, so even asking for its count needs the sound. Four threads ask at
    // once, and the synthesis must still run a single time.
    for (int i = 0; i < 4; ++i) readers.emplace_back([&] { EXPECT_EQ(clip.sampleCount(), 3u); });
    for (auto& t : readers) t.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(clip.ready());
    EXPECT_EQ(clip.samples()[1], 0.0f) << "made samples are repaired like given ones";
    EXPECT_TRUE(log.HasContaining("non-finite"));
}

TEST(ClipSynthTest, LoopsRunFromTheirLastSampleIntoTheirFirstWithoutAClick) {
    for (const AudioClipPtr& c : {ClipSynth::EngineLoop(), ClipSynth::MusicLoop1(), ClipSynth::MusicLoop2(),
                                   ClipSynth::MusicLoop3()}) {
        SCOPED_TRACE(c->name());
        const auto& s = c->samples();
        float seam = std::fabs(s.front() - s.back());
        float largestStep = 0.0f;
        // The largest step between neighbours inside the clip is the yardstick for the jump from
        // last sample to first.
        for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        // A click would be the largest jump of the clip; the seam must look like any other step.
        EXPECT_LE(seam, largestStep);
        EXPECT_LT(seam, 0.1f);
    }
}

TEST(ClipLibraryTest, UnknownNameWarnsAndGivesNull) {
    ClipLibrary lib;
    lib.Add(ClipSynth::Coin());
    testing_support::LogCapture log;
    // Names must match exactly: "coins" does not find "coin".
    EXPECT_FALSE(lib.Get("coins"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "Audio clip 'coins' is not in the clip library"));
    EXPECT_TRUE(lib.Get("coin"));
}

TEST(ClipLibraryTest, AddingAClipOfAKnownNameReplacesIt) {
    ClipLibrary lib;
    lib.Add(std::make_shared<const AudioClip>("horn", 1000, std::vector<float>(10, 0.1f)));
    lib.Add(std::make_shared<const AudioClip>("horn", 1000, std::vector<float>(20, 0.1f)));
    EXPECT_EQ(lib.size(), 1u);
    // 20 samples show that the later clip won.
    EXPECT_EQ(lib.Get("horn")->sampleCount(), 20u);
}

TEST(ClipLibraryTest, ClipWithBadRateOrSamplesIsRepairedAndLogged) {
    testing_support::LogCapture log;
    AudioClip c("broken", 0, {0.5f, NAN, INFINITY, -0.5f});
    EXPECT_GT(c.sampleRate(), 0);
    EXPECT_EQ(c.samples(), (std::vector<float>{0.5f, 0.0f, 0.0f, -0.5f}));
    // Two lines for one bad rate and two bad samples, so the samples are not logged one by one.
    EXPECT_EQ(log.Lines().size(), 2u);
}
