#include "engine/runtime/HeadlessRunner.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/GameObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SdlAudioTest : public ::testing::Test {
protected:
    // A source that reads its settings from the scene but plays only on the backend under test.
    AudioSource* Source() {
        auto* s = runner.world().activeScene().CreateGameObject("Engine")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        runner.RunFrames(1);
        return s;
    }
    static AudioClipPtr Tone(float level) {
        return std::make_shared<const AudioClip>("tone", 22050, std::vector<float>(22050 * 4, level));
    }

    HeadlessRunner runner;
    testing_support::LogCapture log;
};

TEST_F(SdlAudioTest, DummyDriverGivesADeviceThatKeepsOnlyAShortLeadQueued) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<AudioBackend> backend = SdlAudio::Create(true);
    auto* audio = dynamic_cast<SdlAudio*>(backend.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->driver(), "dummy");

    AudioSource* source = Source();
    VoiceHandle voice = audio->StartVoice(*source, Tone(0.5f), 1.0f, false);
    audio->Tick(1, 0.016f);
    const long long lead = audio->mixedFrames();
    EXPECT_GT(lead, 0);
    EXPECT_LE(audio->queuedFrames(), lead);
    // The playhead moved by what was mixed, not by the frame's length.
    EXPECT_NEAR(audio->VoiceTime(voice), static_cast<double>(lead) / audio->sampleRate(), 1e-4);

    // A pitch change (the engine note following RPM) is mixed from the next frame on, and the
    // queue never holds more than the lead, so it is heard within it.
    source->pitch = 2.0f;
    const float before = audio->VoiceTime(voice);
    for (int frame = 2; frame < 12; ++frame) {
        SDL_Delay(10);
        audio->Tick(frame, 0.01f);
        EXPECT_LE(audio->queuedFrames(), lead);
    }
    const long long mixed = audio->mixedFrames() - lead;
    EXPECT_GT(mixed, 0);   // the device played some and was topped up
    EXPECT_NEAR(audio->VoiceTime(voice) - before, 2.0 * static_cast<double>(mixed) / audio->sampleRate(), 1e-3);
}

TEST_F(SdlAudioTest, MixedSoundReachesTheDevice) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("busrun-audio-" + std::to_string(::getpid()) + ".raw");
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
        std::unique_ptr<AudioBackend> backend = SdlAudio::Create(true);
        ASSERT_NE(dynamic_cast<SdlAudio*>(backend.get()), nullptr);
        backend->StartVoice(*Source(), Tone(0.5f), 1.0f, false);
        for (int frame = 1; frame <= 15; ++frame) {
            backend->Tick(frame, 0.01f);
            SDL_Delay(10);
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float v = 0.0f;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    in.close();
    std::filesystem::remove(file);
    int tone = 0;
    for (float s : samples)
        if (std::fabs(s - 0.5f) < 1e-3f) ++tone;
    EXPECT_GT(tone, 1000) << samples.size() << " samples written";
}

TEST_F(SdlAudioTest, NoDeviceOrSoundOffFallsBackToSilenceWithOneLine) {
    struct Case {
        const char* what;
        const char* driver;
        bool enabled;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown driver", "no-such-driver", true, "no-such-driver"},
        {"switched off", "dummy", false, "sound switched off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        log.Clear();
        std::unique_ptr<AudioBackend> backend = SdlAudio::Create(c.enabled);
        EXPECT_NE(dynamic_cast<NullAudio*>(backend.get()), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        EXPECT_EQ(line.rfind("Audio: no sound device (", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find("); playing silent"), std::string::npos) << line;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);   // nothing left open
        // The silent backend still keeps time, so sounds end when they should.
        VoiceHandle voice = backend->StartVoice(*Source(), Tone(0.5f), 1.0f, true);
        backend->Tick(100, 5.0f);
        EXPECT_FALSE(backend->IsActive(voice));
    }
}

} // namespace
