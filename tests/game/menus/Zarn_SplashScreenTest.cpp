#include "MenuFlowFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/BgSoundController.h"
#include "game/menus/Zarn_SplashScreen.h"

#include <utility>
#include <vector>

namespace {

using game::BlinkType;
using game::SplashProperties;
using game::Zarn_SplashScreen;

// A looping music source that plays when it wakes, as a scene's own music does.
engine::AudioSource* Music(engine::Scene& s, const char* name) {
    auto* music = s.CreateGameObject(name)->AddComponent<engine::AudioSource>();
    music->clip = engine::ClipLibrary::Shared().Get(engine::ClipSynth::kMusic1);
    music->loop = true;
    music->playOnAwake = false;
    return music;
}

class SplashTest : public menutest::MenuFlowFixture {
protected:
    // A launch into a splash whose properties `setup` adjusts; the splash's own objects are
    // made here (logo, bar and icon, music), as the scene would make them.
    void Launch(std::function<void(SplashProperties&)> setup = {}) {
        Start(
            [this, setup](engine::Scene& s) {
                auto* splash = s.CreateGameObject("Splash")->AddComponent<Zarn_SplashScreen>();
                SplashProperties& p = splash->splashProps;
                p.splashImage = s.CreateGameObject("Logo")->AddComponent<engine::Image>();
                p.loadingSlider = s.CreateGameObject("LoadingSlider")->AddComponent<engine::Slider>();
                p.truckSlider = s.CreateGameObject("TruckSlider")->AddComponent<engine::Slider>();
                p.bgMusic = Music(s, "SplashMusic");
                p.nextScene = game::Scenes::MyMainMenu;
                p.waitTime = 4.0f;
                p.blinkSpeed = 5.0f;
                if (setup) setup(p);
                props = p;
            },
            {"MyMainMenu"});
    }
    float Alpha() const { return props.splashImage ? props.splashImage->color.w : -1.0f; }

    SplashProperties props;
};

// The save is read by the first controller of the run only; a second splash in the same run
// leaves the progress in memory alone.
TEST_F(SplashTest, TheSaveIsLoadedOncePerRun) {
    Start([](engine::Scene&) {}, {});
    game::SaveData::Instance().Coins = 500;
    ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
    Launch();
    EXPECT_EQ(game::SaveData::Instance().Coins, 0);
    runner->RunFrames(1);
    EXPECT_EQ(game::SaveData::Instance().Coins, 500);
    EXPECT_TRUE(game::GameManager::Instance().Initialized);
    game::SaveData::Instance().Coins = 7;   // spent in this run, not saved yet
    ASSERT_TRUE(runner->LoadScene("UnderTest"));
    runner->RunFrames(1);
    EXPECT_EQ(game::SaveData::Instance().Coins, 7);
}

TEST_F(SplashTest, StartLiftsTheHoldAndThePause) {
    Launch();
    engine::Time::timeScale = 0.0f;
    engine::AudioListener::pause = true;
    runner->RunFrames(1);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
}

// The logo's opacity at moments of a blink at speed 5, where a fade is 76 steps of about
// 0.0226 s (1.72 s) and each phase starts about 2.22 s after the one before.
struct BlinkCase {
    const char* name;
    BlinkType type;
    std::vector<std::pair<double, float>> alphaAt;   // seconds since launch, opacity
};

TEST_F(SplashTest, TheLogoBlinksOnceOrInALoop) {
    const BlinkCase cases[] = {
        {"once: out, clear, back in, and it stays", BlinkType::onlyOnce,
         {{0.5, 0.67f}, {1.0, 0.34f}, {2.0, 0.0f}, {3.0, 0.37f}, {4.5, 1.0f}, {8.0, 1.0f}}},
        // Out by 1.72 s, clear until 2.22 s, in by 3.94 s, held until 4.44 s, out again.
        {"loop: every phase starts from clear or full", BlinkType::inLoop,
         {{2.1, 0.0f}, {3.0, 0.52f}, {4.2, 1.0f}, {5.4, 0.36f}, {6.5, 0.0f}, {7.5, 0.56f}}},
    };
    frameSeconds = 0.001f;   // fine enough for steps of 0.0226 s
    for (const BlinkCase& c : cases) {
        Launch([&c](SplashProperties& p) {
            p.blinkType = c.type;
            p.waitTime = 30.0f;
        });
        const double launched = engine::Time::realtimeSinceStartup;
        for (auto [time, alpha] : c.alphaAt) {
            RunFor(launched + time - engine::Time::realtimeSinceStartup);
            EXPECT_NEAR(Alpha(), alpha, 0.06f) << c.name << ", at " << time << " s";
        }
    }
}

// The bar fills in waitTime and the next scene loads then; the bus icon stays at the start
// until the bar has passed 0.08, then rides with it.
TEST_F(SplashTest, TheBarFillsInTheWaitAndTheIconFollowsPastTheStart) {
    Launch([](SplashProperties& p) { p.canBlink = false; });
    RunFor(0.2);
    EXPECT_NEAR(props.loadingSlider->value(), 0.05f, 0.01f);
    EXPECT_EQ(props.truckSlider->value(), 0.0f);
    RunFor(1.8);
    EXPECT_NEAR(props.loadingSlider->value(), 0.5f, 0.01f);
    EXPECT_EQ(props.truckSlider->value(), props.loadingSlider->value());
    EXPECT_TRUE(loads.empty());
    RunFor(2.1);
    ASSERT_EQ(loads, std::vector<std::string>{"MyMainMenu"});
    EXPECT_NEAR(loadTimes[0], 4.0, 0.05);
    EXPECT_FALSE(log.HasContaining("No splash image"));
}

TEST_F(SplashTest, WithoutALogoItSaysSoAndStillGoesOn) {
    Launch([](SplashProperties& p) {
        p.splashImage.reset();
        p.waitTime = 1.0f;
    });
    RunFor(1.2);
    EXPECT_TRUE(log.HasAt(engine::LogLevel::Warning, "No splash image reference is assigned to blink"));
    EXPECT_EQ(loads, std::vector<std::string>{"MyMainMenu"});
}

// The splash's music plays on into the menu; a scene that brings music of its own takes over.
TEST_F(SplashTest, TheMusicCarriesOnUntilAnotherSceneBringsItsOwn) {
    Launch([](SplashProperties& p) { p.waitTime = 0.5f; });
    engine::SceneManager::RegisterScene("WithMusic", [](engine::Scene& s) { Music(s, "OwnMusic")->playOnAwake = true; });
    runner->RunFrames(1);
    engine::Ref<engine::AudioSource> music = props.bgMusic;
    ASSERT_TRUE(music && music->isPlaying());
    RunFor(1.0);
    ASSERT_EQ(loads, std::vector<std::string>{"MyMainMenu"});
    ASSERT_TRUE(music) << "kept across the load";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(game::BgSoundController::Instance(), music->gameObject()->GetComponent<game::BgSoundController>());

    // A second keeper, as a scene that wants the same music would bring, gives way to the first.
    engine::Ref<engine::GameObject> second(runner->world().activeScene().CreateGameObject("SecondMusic"));
    second->AddComponent<game::BgSoundController>();
    runner->RunFrames(2);
    EXPECT_FALSE(second);
    EXPECT_TRUE(music);

    engine::SceneManager::LoadScene("WithMusic");
    runner->RunFrames(2);
    EXPECT_FALSE(music) << "the new scene's own music plays instead";
    EXPECT_EQ(game::BgSoundController::Instance(), nullptr);
}

TEST_F(SplashTest, NoMusicWhenTheSceneSaysSo) {
    Launch([](SplashProperties& p) { p.playBgMusic = false; });
    runner->RunFrames(2);
    EXPECT_FALSE(props.bgMusic->isPlaying());
    EXPECT_EQ(game::BgSoundController::Instance(), nullptr);
}

} // namespace
