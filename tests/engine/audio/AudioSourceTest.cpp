/*
 * Checks how AudioSource, AudioListener and the silent NullAudio backend start, time, mix and end
 * sounds. Tests act on a source, then read the backend's event list and voice count or the
 * source's own time. Time advances in two ways: AudioSourceTest runs engine frames, while
 * AudioMixTest calls Mix after Play without running a frame, so there a voice moves just by the
 * samples mixed. Clips are mostly constant signals at 1000 samples per second, which makes a
 * sample one millisecond and a mixed value a plain product of level and volumes.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The clip lasts samples / sampleRate seconds: 250 samples at 1000 give 0.25 s. With a constant
// level the mixed output does not depend on the playback position, so a wrong value points to
// volume or to a voice that should or should not sound.
AudioClipPtr ConstantClip(const std::string& name, int sampleRate, int samples, float value) {
    return std::make_shared<const AudioClip>(name, sampleRate, std::vector<float>(samples, value));
}

// Ten frames make 0.1 s, which keeps the expected times below easy to add up.
HeadlessDesc TenMillisecondFrames() {
    HeadlessDesc d;
    d.frameSeconds = 0.01f;
    return d;
}

// A headless engine with sources that do not play on their own.
class AudioFixture : public ::testing::Test {
protected:
    // The cast to a reference throws std::bad_cast if the headless engine ever runs another
    // backend, so a test fails here rather than reading a wrong object.
    NullAudio& audio() { return dynamic_cast<NullAudio&>(runner.engine().audio()); }

    // The frame run here wakes the source before the test touches it. playOnAwake has to be
    // cleared first, or that frame would start the clip and add an event the test does not expect.
    // A null clip is allowed.
    AudioSource* MakeSource(const std::string& name, AudioClipPtr clip) {
        GameObject* go = runner.world().activeScene().CreateGameObject(name);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = false;
        runner.RunFrames(1);
        return s;
    }

    // Counts events since the engine started or since the last ClearEvents. They are matched by
    // clip name and not by source, so sources that play together need differently named clips to
    // be told apart.
    int Count(AudioEventKind kind, const std::string& clip) {
        const auto& ev = audio().events();
        return static_cast<int>(std::count_if(ev.begin(), ev.end(), [&](const AudioEvent& e) {
            return e.kind == kind && e.clip == clip;
        }));
    }

    HeadlessRunner runner{TenMillisecondFrames()};
};

class AudioSourceTest : public AudioFixture {};

} // namespace

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndTimeFollowsRealTime) {
    // Built by hand because MakeSource switches playOnAwake off, and its default is what this test
    // relies on.
    GameObject* go = runner.world().activeScene().CreateGameObject("Engine Sound");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = ConstantClip("hum", 1000, 1000, 0.5f);
    s->loop = true;
    s->volume = 0.7f;
    runner.RunFrames(1);
    ASSERT_TRUE(s->isPlaying());
    // Stops the test before the first event is read from a list that might be empty.
    ASSERT_EQ(audio().events().size(), 1u);
    const AudioEvent& e = audio().events()[0];
    EXPECT_EQ(e.kind, AudioEventKind::Started);
    EXPECT_EQ(e.clip, "hum");
    EXPECT_EQ(e.source, "Engine Sound");
    EXPECT_FLOAT_EQ(e.volume, 0.7f);
    EXPECT_FALSE(e.oneShot);
    // The frame it started in does not count; the game's time scale does not matter.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    Time::timeScale = 0.0f;
    runner.RunFrames(10);
    EXPECT_NEAR(s->time(), 0.10f, 1e-4);
}

TEST_F(AudioSourceTest, NonLoopingClipEndsByItselfAndLoopingClipWraps) {
    auto* once = MakeSource("once", ConstantClip("quarter", 1000, 250, 0.5f));
    auto* looped = MakeSource("looped", ConstantClip("quarter_loop", 1000, 250, 0.5f));
    looped->loop = true;
    once->Play();
    looped->Play();
    runner.RunFor(0.2);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.2f, 1e-3);
    runner.RunFor(0.4);
    EXPECT_FALSE(once->isPlaying());
    // A clip that ran out reads as time 0, not as its full length.
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_EQ(Count(AudioEventKind::Ended, "quarter"), 1);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.1f, 1e-3);   // 0.6 s into a 0.25 s loop
    // Wrapping round is not an end, so a looping voice reports no Ended event.
    EXPECT_EQ(Count(AudioEventKind::Ended, "quarter_loop"), 0);
}

TEST_F(AudioSourceTest, PauseHoldsTimePlayResumesAndStopRewinds) {
    auto* s = MakeSource("bgMusic", ConstantClip("song", 1000, 2000, 0.5f));
    s->Play();
    runner.RunFor(0.1);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    runner.RunFor(0.3);
    // The 0.3 s spent paused are not counted.
    EXPECT_NEAR(s->time(), 0.1f, 1e-3);

    s->Play();   // resumes a paused source
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-3);
    // Play on a paused source goes on with the held voice: it logs Resumed, and the number of
    // starts stays at one.
    EXPECT_EQ(Count(AudioEventKind::Started, "song"), 1);
    EXPECT_EQ(Count(AudioEventKind::Resumed, "song"), 1);

    s->Pause();
    s->UnPause();
    runner.RunFor(0.1);
    // 0.1 s before the pauses and 0.1 s after them.
    EXPECT_NEAR(s->time(), 0.2f, 1e-3);

    s->Play();   // restarts a playing one
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Count(AudioEventKind::Started, "song"), 2);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Stop also forgets the pause, so there is nothing left for UnPause to resume.
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayAfterPauseWithANewClipStartsTheNewClip) {
    auto* s = MakeSource("bgMusic", ConstantClip("track_a", 1000, 2000, 0.5f));
    s->Play();
    runner.RunFor(0.1);
    s->Pause();
    // The paused voice still belongs to track_a. Play must notice that the clip differs and start
    // afresh instead of resuming the old sound.
    s->clip = ConstantClip("track_b", 1000, 2000, 0.5f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Count(AudioEventKind::Started, "track_b"), 1);
    // The held voice is stopped, not left paused in the backend, where it would show up as a
    // second active voice.
    EXPECT_EQ(Count(AudioEventKind::Stopped, "track_a"), 1);
    EXPECT_EQ(audio().activeVoiceCount(), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapNeverLoopAndStopEndsThemAll) {
    auto* s = MakeSource("audioSource", ConstantClip("engine", 1000, 1000, 0.5f));
    auto horn = ConstantClip("horn", 1000, 300, 0.5f);
    s->loop = true;
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(horn);
    s->PlayOneShot(horn, 0.5f);
    EXPECT_EQ(audio().activeVoiceCount(), 3);
    EXPECT_EQ(audio().CountStarts("horn"), 2);
    const auto& ev = audio().events();
    // Event 0 is the source's own clip; 1 and 2 are the two horns in call order.
    EXPECT_TRUE(ev[1].oneShot);
    EXPECT_FLOAT_EQ(ev[1].volume, 0.8f);
    // A one-shot's volume scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(ev[2].volume, 0.4f);

    runner.RunFor(0.5);   // the horns end although the source loops
    EXPECT_EQ(audio().activeVoiceCount(), 1);
    EXPECT_EQ(Count(AudioEventKind::Ended, "horn"), 2);

    // A fresh horn beside the looping clip, so that Stop has both kinds of voice to end.
    s->PlayOneShot(horn);
    s->Stop();
    EXPECT_EQ(audio().activeVoiceCount(), 0);

    // A one-shot alone counts as playing.
    s->PlayOneShot(horn);
    EXPECT_TRUE(s->isPlaying());
    // time() follows the source's own clip, which was stopped, so it stays 0 although a one-shot
    // makes isPlaying() true.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

// Switching off the component and deactivating a parent must act alike. In the second case the
// source itself stays enabled, so it has to take the state of its object's parents into account.
TEST_F(AudioSourceTest, DisabledSourceOrInactiveObjectStopsAndRefusesToPlay) {
    enum class Way { DisableSource, DeactivateParent };
    for (Way way : {Way::DisableSource, Way::DeactivateParent}) {
        SCOPED_TRACE(way == Way::DisableSource ? "disabled source" : "inactive parent");
        GameObject* group = runner.world().activeScene().CreateGameObject("All Audio Sources");
        GameObject* go = runner.world().activeScene().CreateGameObject("winSFX", &group->transform());
        auto* s = go->AddComponent<AudioSource>();
        s->clip = ConstantClip("win", 1000, 1000, 0.5f);
        runner.RunFrames(1);
        ASSERT_TRUE(s->isPlaying());   // played on awake
        // Drops the start on awake, so the counts below cover just what follows the switch-off.
        audio().ClearEvents();

        if (way == Way::DisableSource) s->SetEnabled(false);
        else group->SetActive(false);
        // No frame has run since the switch, so the voice must stop within the call itself.
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(Count(AudioEventKind::Stopped, "win"), 1);

        testing_support::LogCapture log;
        s->Play();
        s->PlayOneShot(s->clip);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(audio().CountStarts("win"), 0);
        EXPECT_TRUE(log.HasContaining("'winSFX' ignored: the audio source is disabled or inactive"));

        if (way == Way::DisableSource) s->SetEnabled(true);
        else group->SetActive(true);
        runner.RunFrames(1);
        EXPECT_TRUE(s->isPlaying());   // play on awake again
        // This pass's objects stay in the scene during the next one, so their voice is ended here.
        s->Stop();
    }
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesNoVoiceBehind) {
    auto* s = MakeSource("crash", ConstantClip("crash", 1000, 1000, 0.5f));
    s->Play();
    s->PlayOneShot(s->clip);
    Destroy(s->gameObject());
    // The object is gone after this frame, so `s` must not be used from here on.
    runner.RunFrames(1);
    EXPECT_EQ(audio().activeVoiceCount(), 0);
    // Left uninitialised on purpose of the check below: Mix has to write silence into the whole
    // buffer even with no voice to play.
    float out[16];
    audio().Mix(out, 16, 1000);
    EXPECT_TRUE(std::all_of(out, out + 16, [](float v) { return v == 0.0f; }));
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesExceptThoseThatIgnoreIt) {
    auto* music = MakeSource("bgMusic", ConstantClip("song", 1000, 5000, 0.5f));
    auto* ui = MakeSource("defaultBtnSFX", ConstantClip("menu", 1000, 5000, 0.5f));
    ui->ignoreListenerPause = true;
    music->Play();
    ui->Play();
    runner.RunFor(0.1);
    AudioListener::pause = true;
    runner.RunFor(0.2);
    // A listener pause holds the clock but leaves isPlaying() true, unlike Pause on the source.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.1f, 1e-3);
    // 0.1 s before and 0.2 s during the listener pause, since this source ignores it.
    EXPECT_NEAR(ui->time(), 0.3f, 1e-3);
    AudioListener::pause = false;
    runner.RunFor(0.1);
    EXPECT_NEAR(music->time(), 0.2f, 1e-3);
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsLoggedAndPlaysNothing) {
    auto* s = MakeSource("horn", nullptr);
    testing_support::LogCapture log;
    // Play and PlayOneShot each log their own message, because the missing clip is the source's in
    // one case and the argument in the other.
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().activeVoiceCount(), 0);
    EXPECT_TRUE(log.HasContaining("Play on 'horn' ignored: the audio source has no clip"));
    EXPECT_TRUE(log.HasContaining("PlayOneShot on 'horn' ignored: no clip"));
}

namespace {

// Used for clips and output alike, so unless a test changes rate or pitch, one output frame
// consumes one clip sample.
constexpr int kRate = 1000;

class AudioMixTest : public AudioFixture {
protected:
    // Mixes `frames` and checks they all hold `expected`.
    void ExpectMix(float expected, int frames = 32) {
        // -7 lies outside the mixer's range, so a frame that Mix left unwritten cannot pass for a
        // result.
        std::vector<float> out(frames, -7.0f);
        audio().Mix(out.data(), frames, kRate);
        // ASSERT returns from this helper alone; the calling test carries on after a failure.
        for (int i = 0; i < frames; ++i) ASSERT_NEAR(out[i], expected, 1e-6) << "frame " << i;
    }
};

} // namespace

TEST_F(AudioMixTest, ConstantClipIsScaledBySourceAndListenerVolume) {
    struct Case {
        float sourceVolume;
        float listenerVolume;
        float expected;
    };
    // Expected output is 0.5 times both volumes once they are limited to 0..1, as in 0.5 * 0.5 *
    // 0.8 = 0.2. A NaN source volume counts as silence.
    const Case cases[] = {
        {1.0f, 1.0f, 0.5f},
        {0.5f, 0.8f, 0.2f},
        {2.0f, 1.0f, 0.5f},    // source volume clamps at 1
        {1.0f, 1.5f, 0.5f},    // so does the listener's
        {-1.0f, 1.0f, 0.0f},
        {NAN, 1.0f, 0.0f},
        {1.0f, -0.5f, 0.0f},
    };
    auto* s = MakeSource("bgMusic", ConstantClip("dc", kRate, 10000, 0.5f));
    s->loop = true;
    s->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.sourceVolume << " listener " << c.listenerVolume);
        // The voice was started once, before the loop, so a new volume has to take effect on a
        // voice that is already playing.
        s->volume = c.sourceVolume;
        AudioListener::SetVolume(c.listenerVolume);
        ExpectMix(c.expected);
    }
}

TEST_F(AudioMixTest, ListenerVolumeRefusesNonNumbers) {
    AudioListener::SetVolume(0.3f);
    testing_support::LogCapture log;
    AudioListener::SetVolume(NAN);
    AudioListener::SetVolume(INFINITY);
    // A refused value leaves the last good one in place.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AudioMixTest, MuteSilencesWhileTimeGoesOn) {
    auto* s = MakeSource("collideSFX", ConstantClip("dc", kRate, 1000, 0.5f));
    s->Play();
    s->mute = true;
    ExpectMix(0.0f, 100);
    // 100 muted frames at 1000 per second still move the clip on by 0.1 s, so unmuting picks it up
    // where it would have been.
    EXPECT_NEAR(s->time(), 0.1f, 1e-6);
    s->mute = false;
    ExpectMix(0.5f, 100);
    EXPECT_NEAR(s->time(), 0.2f, 1e-6);
}

TEST_F(AudioMixTest, ListenerPauseSilencesAndHoldsAllButIgnoringSources) {
    auto* music = MakeSource("bgMusic", ConstantClip("dc", kRate, 1000, 0.5f));
    auto* ui = MakeSource("defaultBtnSFX", ConstantClip("dc_ui", kRate, 1000, 0.25f));
    music->Play();
    AudioListener::pause = true;
    ExpectMix(0.0f, 50);
    EXPECT_FLOAT_EQ(music->time(), 0.0f);
    ui->ignoreListenerPause = true;
    ui->Play();
    ExpectMix(0.25f, 50);
    AudioListener::pause = false;
    // Both voices sound again: 0.5 + 0.25. The music was held until now, so its time counts just
    // these 50 frames.
    ExpectMix(0.75f, 50);
    EXPECT_NEAR(music->time(), 0.05f, 1e-6);
}

TEST_F(AudioMixTest, PausedSourceIsSilentUntilUnpaused) {
    auto* s = MakeSource("BGM", ConstantClip("dc", kRate, 1000, 0.5f));
    s->Play();
    s->Pause();
    ExpectMix(0.0f);
    s->UnPause();
    ExpectMix(0.5f);
}

TEST_F(AudioMixTest, OverlappingOneShotsSumAndTheSumClips) {
    // The source needs no clip of its own, because one-shots bring theirs.
    auto* s = MakeSource("audioSource", nullptr);
    auto dc = ConstantClip("dc", kRate, 1000, 0.5f);
    s->PlayOneShot(dc, 0.5f);
    s->PlayOneShot(dc, 0.5f);
    // Two voices of 0.5 * 0.5 each. The two at full volume added next would bring the sum to 1.5.
    ExpectMix(0.5f);
    s->PlayOneShot(dc);
    s->PlayOneShot(dc);
    ExpectMix(1.0f);   // 1.5 clipped
}

TEST_F(AudioMixTest, ClipIsResampledToTheOutputRateAndPitch) {
    std::vector<float> ramp(100);
    // Each sample holds its own index / 100, so an output value tells which clip position was
    // read.
    for (int i = 0; i < 100; ++i) ramp[i] = i / 100.0f;
    auto* s = MakeSource("ramp", std::make_shared<const AudioClip>("ramp", kRate, ramp));
    s->Play();
    float out[10];
    audio().Mix(out, 10, 2 * kRate);   // twice the clip's rate: half steps, interpolated
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], i / 200.0f, 1e-6);
    s->Stop();
    s->pitch = 2.0f;
    s->Play();
    audio().Mix(out, 10, kRate);
    // At pitch 2 every second sample is read: out[3] is sample 6, or 0.06.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], 2 * i / 100.0f, 1e-6);
    // time() is the position in the clip, not the time elapsed: 10 frames at pitch 2 cover 20
    // samples, or 0.02 s.
    EXPECT_NEAR(s->time(), 0.02f, 1e-6);
}

TEST_F(AudioMixTest, NonLoopingClipEndsInsideTheBufferAndLoopingOneWraps) {
    auto* once = MakeSource("once", ConstantClip("short", kRate, 100, 0.5f));
    once->Play();
    float out[150];
    audio().Mix(out, 150, kRate);
    for (int i = 0; i < 100; ++i) ASSERT_NEAR(out[i], 0.5f, 1e-6) << i;
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    // The end is noticed while mixing, without an engine frame in between.
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(Count(AudioEventKind::Ended, "short"), 1);

    once->loop = true;
    once->Play();
    ExpectMix(0.5f, 250);
    // 250 frames through a 100-sample loop leave it 50 samples into the third round, with no gap
    // at either wrap.
    EXPECT_NEAR(once->time(), 0.05f, 1e-6);
}

TEST_F(AudioMixTest, BadMixArgumentsGiveSilenceNotACrash) {
    auto* s = MakeSource("horn", ConstantClip("dc", kRate, 1000, 0.5f));
    s->Play();
    // Filled with ones, so the zeros checked below must have been written by Mix.
    float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    audio().Mix(out, 8, 0);
    EXPECT_TRUE(std::all_of(out, out + 8, [](float v) { return v == 0.0f; }));
    // A null buffer or a negative count must return without writing, and the voice must survive
    // these calls.
    audio().Mix(nullptr, 8, kRate);
    audio().Mix(out, -1, kRate);
    EXPECT_TRUE(s->isPlaying());
}
