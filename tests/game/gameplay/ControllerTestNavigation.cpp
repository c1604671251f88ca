/*
 * Drives the controller's pause, scene changes, loading screen, music and graphics quality, and
 * checks what the player and the session would see afterwards. The fixture finishes the start-up
 * sequence and empties the log before a test body runs, so log and event checks see only what the
 * test itself caused. A scene change is recognised by the marker object that the newly loaded
 * scene creates. Tests that loop over navigation cases rebuild the whole fixture for each one,
 * because a finished load leaves a different scene active.
 */
#include "ControllerTestScene.h"

namespace controller_test {
namespace {

using Strings = std::vector<std::string>;

class ControllerNavigation : public ControllerScene {
protected:
    // The session is marked initialised before Begin() because the controller wakes on the first
    // frame run there. Clearing the log last keeps start-up lines out of Events() and log.Has().
    void SetUp() override {
        ControllerScene::SetUp();
        GameManager::Instance().Initialized = true;
        Begin();
        log.Clear();
    }
    std::string ActiveSceneName() { return engine::SceneManager::GetActiveScene()->name(); }
    // scene() asks the world for its active scene on each call, so the answer turns true once the
    // switch has happened.
    bool InNewScene(const char* marker) { return scene().Find(marker) != nullptr; }
};

TEST_F(ControllerNavigation, PauseHoldsTheGameAndResumeUndoesIt) {
    c->PauseGame();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_TRUE(Active(c->gameplay_UI.pausePanel));
    EXPECT_TRUE(c->timerPaused);
    EXPECT_TRUE(log.Has("Instance Not Found!"));   // an interstitial was asked for
    c->ResumeGame();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
    EXPECT_FALSE(c->timerPaused);

    // The flag is inverted, not set: a pair leaves it as it was.
    c->timerPaused = true;
    // Starting from true, the pause makes the flag false and the resume makes it true again.
    // Assigning true and then false would end at false and fail here.
    c->PauseGame();
    c->ResumeGame();
    EXPECT_TRUE(c->timerPaused);
}

TEST_F(ControllerNavigation, PauseAndResumeDriveTheAdManagersBannerFlag) {
    game::MyAdsManager* ads = LoadedAdManager();
    c->PauseGame();
    EXPECT_TRUE(ads->showAdaptiveBannerAfterFullScreenAd);
    c->ResumeGame();
    EXPECT_FALSE(ads->showAdaptiveBannerAfterFullScreenAd);
}

// The mode event comes before the environment event. Mode 4 expects an environment event alone, so
// those rows list a single string.
TEST_F(ControllerNavigation, RetryAndMenuLoadTheirScenesFromThePausedGameWithTheirEvents) {
    struct Case {
        const char* button;
        int mode, env;
        const char* scene;
        const char* marker;
        Strings events;
    };
    const Case cases[] = {
        {"retry", 0, 0, "MyGamePlay", "NewGamePlay",
         {"gameplay_oneway_mode_replay=completed", "gameplay_greenland_replay=completed"}},
        {"restart", 2, 3, "MyGamePlay", "NewGamePlay",
         {"gameplay_time_mode_replay=completed", "gameplay_desert_replay=completed"}},
        {"retry", 4, 1, "MyGamePlay", "NewGamePlay", {"gameplay_snow_replay=completed"}},
        {"menu", 1, 1, "MyMainMenu", "NewMainMenu",
         {"gameplay_twoway_mode_to_menu=completed", "gameplay_snow_env_to_menu=completed"}},
        {"menu", 4, 2, "MyMainMenu", "NewMainMenu", {"gameplay_city_env_to_menu=completed"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.button) + " mode " + std::to_string(k.mode));
        // The framework has already run SetUp() once, and the previous case left another scene
        // active. Tearing down first removes the old runner before a new one is made, and SetUp()
        // then points c at a new controller.
        TearDown();
        SetUp();
        // These are set after start-up has finished, so the expected events depend on the button
        // handlers reading the session when they are called.
        GameManager::Instance().selectedMode = k.mode;
        GameManager::Instance().selectedEnv = k.env;
        GameManager::Instance().selectedLevel = 1;
        c->PauseGame();
        // Drops whatever the pause logged, leaving only the events of the button under test.
        log.Clear();
        const std::string button = k.button;
        if (button == "retry") c->RetryLevel();
        else if (button == "restart") c->restart();
        else c->MainMenu();
        EXPECT_EQ(c->loadScene, k.scene);
        EXPECT_EQ(Events(), k.events);
        EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
        EXPECT_TRUE(Active(c->gameplay_UI.loadingPanel));
        // The game was paused just before, so this also shows that the load gets through from a
        // stopped time scale. From here on only the scene manager and the session are read, since
        // c belonged to the scene that was replaced.
        ASSERT_TRUE(runner->RunUntil([&] { return InNewScene(k.marker); }, 2.0));
        EXPECT_EQ(ActiveSceneName(), k.scene);
        EXPECT_EQ(GameManager::Instance().selectedLevel, 1);   // the same level again
    }
}

TEST_F(ControllerNavigation, LoadingBarFollowsTheLoadAndTheTruckRunsJustBehind) {
    engine::Slider* bar = c->gameplay_UI.loadingSlider;
    engine::Slider* truck = c->gameplay_UI.truckSlider;
    // With scaled time stopped, the bar can move only if the load runs on real time.
    engine::Time::timeScale = 0.0f;
    c->RetryLevel();
    Seconds(0.15);
    bool truckMovedEarly = false, truckFollowed = false;
    float lastBar = 0.0f;
    // The limit is on the clock's reading, not on time spent in the loop, and it keeps a load that
    // never finishes from hanging the test.
    while (!InNewScene("NewGamePlay") && engine::Time::realtimeSinceStartup < 5.0) {
        runner->RunFrames(1);
        // The frame just run may have switched scenes, and bar and truck belong to the old one.
        // Leaving here also keeps lastBar at the last value shown before the switch.
        if (InNewScene("NewGamePlay")) break;
        lastBar = bar->value();
        if (lastBar < 0.1f && truck->value() != 0.0f) truckMovedEarly = true;
        // The truck stays at 0 until the bar reaches 0.1, then sits 0.02 behind it: a bar at 0.50
        // puts the truck at 0.48. One matching frame is enough to set the flag.
        if (lastBar >= 0.1f && std::fabs(truck->value() - (lastBar - 0.02f)) < 1e-5f) truckFollowed = true;
    }
    EXPECT_TRUE(InNewScene("NewGamePlay"));
    EXPECT_GT(lastBar, 0.5f);
    EXPECT_FALSE(truckMovedEarly);
    EXPECT_TRUE(truckFollowed);
}

TEST_F(ControllerNavigation, LoadWithoutSlidersStillSwitches) {
    c->gameplay_UI.loadingSlider = nullptr;
    c->MainMenu();
    EXPECT_TRUE(runner->RunUntil([&] { return InNewScene("NewMainMenu"); }, 2.0));
}

TEST_F(ControllerNavigation, NextLevelRaisesTheLevelUpToTheLastOpenOneAndReloadsPlay) {
    struct Case {
        int level, unlocked, after;
    };
    // Levels count from 0, so with 3 open the last one is 2: level 1 moves to 2, while level 2
    // stays where it is and is loaded again.
    for (const Case& k : {Case{0, 3, 1}, Case{1, 3, 2}, Case{2, 3, 2}, Case{0, 1, 0}, Case{1, 2, 1}}) {
        SCOPED_TRACE(std::to_string(k.level) + " with " + std::to_string(k.unlocked) + " open");
        TearDown();
        SetUp();
        GameManager::Instance().selectedLevel = k.level;
        SaveData::Instance().LevelsUnlocked = k.unlocked;
        // The panel is opened directly, without PauseGame(), so NextLevel() has to close it by
        // itself.
        c->gameplay_UI.pausePanel->SetActive(true);
        c->NextLevel();
        EXPECT_EQ(GameManager::Instance().selectedLevel, k.after);
        EXPECT_EQ(Events(), (Strings{"gameplay_to_next_level=completed"}));
        EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
        EXPECT_TRUE(Active(c->gameplay_UI.loadingPanel));
        EXPECT_TRUE(runner->RunUntil([&] { return InNewScene("NewGamePlay"); }, 2.0));
    }
}

TEST_F(ControllerNavigation, MusicButtonCyclesTheTracks) {
    for (const char* name : {"trackA", "trackB", "trackC"}) c->bgClips.push_back(Clip(name));
    const char* expected[] = {"trackB", "trackC", "trackA"};
    for (const char* name : expected) {
        // The index moves before the clip plays, so the first press gives trackB, and trackA
        // starts only when the third press wraps round.
        c->SwitchMusic();
        EXPECT_EQ(c->soundProps.bgMusic->clip->name(), name);
        EXPECT_TRUE(c->soundProps.bgMusic->isPlaying());
    }
    EXPECT_EQ(c->musicIndex, 0);
    EXPECT_EQ(audio().CountStarts("trackA"), 1);

    c->soundProps.bgMusic = nullptr;   // without a source only the index moves
    c->SwitchMusic();
    EXPECT_EQ(c->musicIndex, 1);
    c->bgClips.clear();
    // With no clips there is nothing to wrap around, and the index goes from 1 back to 0.
    c->SwitchMusic();
    EXPECT_EQ(c->musicIndex, 0);
}

TEST_F(ControllerNavigation, GraphicsQualityIsAppliedMarkedAndSaved) {
    struct Case {
        int asked, used;
    };
    // Requests outside 0 to 2 are brought to the nearest end: 7 is used as 2 and -1 as 0. The
    // scene is not rebuilt between cases, so the log still holds the line about level 7 after the
    // loop.
    for (const Case& k : {Case{1, 1}, Case{2, 2}, Case{0, 0}, Case{7, 2}, Case{-1, 0}}) {
        SCOPED_TRACE(k.asked);
        c->SetGraphicsQuality(k.asked);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), k.used);
        EXPECT_EQ(SaveData::Instance().GraphicLevel, k.used);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c->graphicBtns[static_cast<std::size_t>(i)]->transform().GetChild(0)->gameObject()->activeSelf(),
                      i == k.used);
        // Blanking the save in memory first means the level read back can only have come from
        // storage.
        SaveData::Instance() = SaveData{};
        game::Zarn_SaveLoad::LoadProgress();
        EXPECT_EQ(SaveData::Instance().GraphicLevel, k.used);
    }
    EXPECT_TRUE(log.HasContaining("Quality level 7 does not exist"));
    // The tier is switched without the expensive part, which waits for the renderer.
    EXPECT_EQ(engine::QualitySettings::Levels()[0].name, std::string("Low"));
    // The last case left the level at 0, so asking for 2 is a real change with something to
    // postpone.
    c->SetGraphicsQuality(2);
    EXPECT_TRUE(engine::QualitySettings::expensiveChangesPending());
    engine::QualitySettings::ApplyPendingChanges();
    EXPECT_FALSE(engine::QualitySettings::expensiveChangesPending());
}

// Build() creates no ad manager, so this log line is the evidence that the request was made.
TEST_F(ControllerNavigation, ShowAdsAsksForTheGameplayInterstitial) {
    c->ShowAds(3);
    EXPECT_TRUE(log.Has("Instance Not Found!"));
}

} // namespace
} // namespace controller_test
