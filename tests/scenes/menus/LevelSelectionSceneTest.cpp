/*
 * Drives the level selection screen through its buttons, from mode to environment to level, and
 * checks the choices that reach GameManager, SaveData and Prefs. Each test gets a temporary data
 * folder, and Restart puts a fresh engine over that same folder, which lets a test show that
 * progress outlives the app. A test that needs certain progress fills SaveData and saves it before
 * Open loads the scene. Presses then move the screen on, and RunUntil waits for scene changes with
 * a time limit. Rewards of videos are given by calling the controller's reward methods directly.
 */
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/menus/Zarn_LevelSelection.h"
#include "scenes/ContentData.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using engine::UiInput;
using game::GameManager;
using game::SaveData;
using game::Zarn_LevelSelection;

// The selection screen as its builder makes it, worked through its buttons by name. Scenes it
// leads to that this build may not have yet are stood in for by empty ones.
class LevelSelectionScene : public ::testing::Test {
protected:
    // The folder is made once per test and every Restart reuses it, so tests cannot see each
    // other's saves.
    LevelSelectionScene() : dataDir(engine::DataDir::MakeTemp("busrun-levelsel")) { Restart(); }

    // A new start of the app with a fresh engine over the same data folder.
    void Restart() {
        // The old engine is destroyed before the new one is built. Assigning the new one straight
        // over the old would build it first, and two engines would be alive over one folder for a
        // moment.
        runner.reset();
        engine::HeadlessDesc desc;
        desc.frameSeconds = 0.02f;
        desc.dataDir = dataDir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        scenes::RegisterAllScenes();
        // This comes after RegisterAllScenes so that a real scene wins and an empty one fills in
        // only for a name still unregistered.
        for (const char* name : {"MyPlayerSelection", "MiddleScene", "MyMainMenu"})
            if (!engine::SceneManager::IsRegistered(name))
                engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
    }

    ~LevelSelectionScene() override {
        // The engine goes first, so nothing of it is still using the folder when the folder is
        // deleted. The error_code overload reports a failed delete through ec, which is ignored,
        // so cleaning up does not fail the test.
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Loads the screen and lets its start-up run.
    Zarn_LevelSelection* Open() {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. A failed load therefore runs on, and callers check the
        // result for null. At 0.02 s a frame, the second below is about 50 frames.
        EXPECT_TRUE(runner->LoadScene(scenes::kLevelSelectionScene));
        runner->RunFor(1.0);
        return engine::FindObjectOfType<Zarn_LevelSelection>();
    }

    std::string Scene() { return runner->world().activeScene().name(); }
    bool Shown(const char* name) {
        GameObject* g = UiInput::Find(name);
        return g && g->activeInHierarchy();
    }
    // A missing object or one without a Button counts as not interactable, the same answer as for
    // a greyed button.
    bool Interactable(const std::string& name) {
        GameObject* g = UiInput::Find(name);
        auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }

    std::filesystem::path dataDir;
    testing_support::LogCapture log;
    std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(LevelSelectionScene, EveryHighwayModeCardOpensTheEnvironmentsAndBackComesToTheModes) {
    struct Case {
        const char* card;
        int mode;
    };
    Zarn_LevelSelection* c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Shown("ModeSelection"));
    EXPECT_FALSE(Shown("EnvironmentSelection"));
    for (const Case& k : {Case{"OneWayBtn", 0}, Case{"TwoWayBtn", 1}, Case{"TimeBtn", 2}}) {
        SCOPED_TRACE(k.card);
        ASSERT_TRUE(UiInput::Click(k.card));
        EXPECT_EQ(GameManager::Instance().selectedMode, k.mode);
        // The default of -1 tells a stored 0 from a key that was never written, so this passes
        // only if the card really cleared the flag.
        EXPECT_EQ(engine::Prefs::GetInt("PoliceChase", -1), 0);
        EXPECT_TRUE(Shown("EnvironmentSelection"));
        EXPECT_TRUE(Shown("Level1Btn"));
        // Going back to the modes is part of the check and also sets up the next round, which
        // presses another mode card.
        ASSERT_TRUE(UiInput::Click("ModesBtn"));
        EXPECT_TRUE(Shown("ModeSelection"));
    }
}

TEST_F(LevelSelectionScene, PoliceChaseIsLockedUntilItsVideoThenItsCardPlaysIt) {
    Zarn_LevelSelection* c = Open();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->PoliceModeLock->activeInHierarchy());
    // The press succeeds although the mode is locked: the card answers with the notice and the
    // mode list stays up.
    ASSERT_TRUE(UiInput::Click("PoliceChaseBtn"));
    EXPECT_TRUE(Shown("noInternetMode"));
    EXPECT_TRUE(Shown("ModeSelection"));

    c->RewardCompletedMode(); // what the video's reward calls
    EXPECT_FALSE(c->PoliceModeLock->activeInHierarchy());
    ASSERT_TRUE(UiInput::Click("ModeUnlockedOkBtn"));
    ASSERT_TRUE(UiInput::Click("PoliceChaseBtn"));
    EXPECT_EQ(GameManager::Instance().selectedMode, 4);
    EXPECT_EQ(engine::Prefs::GetInt("PoliceChase", 0), 1);
    EXPECT_TRUE(Shown("EnvironmentSelection"));
}

TEST_F(LevelSelectionScene, RemotePositionsReorderTheModeCardsOnScreen) {
    // The lambda does not check for null, so it may be used only with cards known to be on the
    // screen.
    auto x = [](const char* card) {
        return UiInput::Find(card)->GetComponent<engine::RectTransform>()->anchoredPosition.x;
    };
    Zarn_LevelSelection* c = Open();
    ASSERT_NE(c, nullptr);
    // The scene brings the remote switches, standing the cards in their natural order.
    game::AdsRemoteConfigManager* remote = game::AdsRemoteConfigManager::Instance();
    ASSERT_NE(remote, nullptr);
    const char* const natural[] = {"OneWayBtn", "TwoWayBtn", "TimeBtn", "PickupBtn", "PoliceChaseBtn"};
    // Five cards make four neighbouring pairs, and each card must stand left of the next one.
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(x(natural[i]), x(natural[i + 1])) << natural[i];

    // Positions as a fetch may set them; the row follows on the next frame.
    remote->OneWay = 4;
    // The values are places in the row counted from 0 at the left. OneWay at 4 goes to the far
    // right and PoliceChase at 0 to the far left, which turns the natural order round, so each
    // pair compared below must now read the other way.
    remote->TwoWay = 3;
    remote->Time = 2;
    remote->Pickup = 1;
    remote->PoliceChase = 0;
    c->SetModeCardsRemote();
    runner->RunFrames(1);
    for (int i = 0; i + 1 < 5; ++i) EXPECT_GT(x(natural[i]), x(natural[i + 1])) << natural[i];
}

TEST_F(LevelSelectionScene, PickUpShowsTheTurnHintAndLeavesThroughTheMiddleScene) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(UiInput::Click("PickupBtn"));
    EXPECT_TRUE(Shown("RotateScreen"));
    EXPECT_EQ(engine::Prefs::GetInt("ScreenMode", 0), 1);
    // No environment is picked on this path: the card alone leads on, after the hint has been
    // shown, and the wait allows 3 seconds for it.
    EXPECT_TRUE(runner->RunUntil([&] { return Scene() == "MiddleScene"; }, 3.0));
}

TEST_F(LevelSelectionScene, EachOpenEnvironmentStartsPlayInIt) {
    const char* const buttons[] = {"GreenlandBtn", "SnowBtn", "CityBtn", "DesertBtn"};
    // The place of a button in the array is its environment number, so env 1 is SnowBtn and must
    // arrive as 1 in both GameManager and SaveData.
    for (int env = 0; env < 4; ++env) {
        SCOPED_TRACE(buttons[env]);
        // Each round leaves the screen with a load under way, so the next one starts over with a
        // fresh engine.
        Restart();
        // All environments are opened and saved before the screen loads, so that no press ends in
        // the request for a video.
        for (game::Status& lock : SaveData::Instance().LevelStatus) lock.locked = false;
        ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
        ASSERT_NE(Open(), nullptr);
        ASSERT_TRUE(UiInput::Click("TwoWayBtn"));
        EXPECT_FALSE(Shown("Buy"));
        ASSERT_TRUE(UiInput::Click(buttons[env]));
        EXPECT_EQ(GameManager::Instance().selectedEnv, env);
        EXPECT_EQ(SaveData::Instance().EnvironmentMode, env);
        EXPECT_TRUE(Shown("loadingPanel"));
        // The last one plays on: the gameplay scene comes up in the chosen environment.
        if (env == 3) {
            ASSERT_TRUE(runner->RunUntil([&] { return Scene() == "MyGamePlay"; }, 2.0));
            EXPECT_NE(engine::FindObjectOfType<game::Zarn_GameController>(), nullptr);
        }
    }
}

TEST_F(LevelSelectionScene, ALockedEnvironmentAsksForItsVideoAndStaysHere) {
    Zarn_LevelSelection* c = Open();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(UiInput::Click("OneWayBtn"));
    ASSERT_TRUE(UiInput::Click("SnowBtn"));
    EXPECT_TRUE(Shown("noInternet"));
    EXPECT_FALSE(Shown("loadingPanel"));
    EXPECT_TRUE(c->LockedImg[1]->activeInHierarchy());

    // The call names no environment. Snow was pressed just before it, and Snow's lock, entry 1, is
    // the one that must go.
    c->RewardCompleted(); // what the video's reward calls
    EXPECT_TRUE(Shown("EnvironmentUnlockPanel"));
    EXPECT_FALSE(c->LockedImg[1]->activeInHierarchy());
    ASSERT_TRUE(UiInput::Click("EnvUnlockedOkBtn"));
    ASSERT_TRUE(UiInput::Click("SnowBtn"));
    EXPECT_EQ(SaveData::Instance().EnvironmentMode, 1);
    EXPECT_TRUE(Shown("loadingPanel"));
}

TEST_F(LevelSelectionScene, TheGridOpensAsLevelsUnlockedGrows) {
    const int levels = static_cast<int>(scenes::ContentData::Shared().levels.size());
    // With at least 5 levels the cases 1, 3 and all are three different ones, and the middle case
    // has both open and closed buttons.
    ASSERT_GE(levels, 5);
    for (int unlocked : {1, 3, levels}) {
        SCOPED_TRACE(unlocked);
        Restart();
        SaveData::Instance().LevelsUnlocked = unlocked;
        ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
        Zarn_LevelSelection* c = Open();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(static_cast<int>(c->normalLevelProps.size()), levels);
        ASSERT_TRUE(UiInput::Click("OneWayBtn"));
        // With 3 unlocked, Level1Btn to Level3Btn must take presses and Level4Btn onwards must
        // not.
        for (int n = 1; n <= levels; ++n)
            EXPECT_EQ(Interactable("Level" + std::to_string(n) + "Btn"), n <= unlocked) << n;
        const std::string last = "Level" + std::to_string(unlocked) + "Btn";
        ASSERT_TRUE(UiInput::Click(last));
        // Buttons count from 1 and the controller from 0: with 3 unlocked the last open button is
        // Level3Btn, which selects level 2. Choosing the environment afterwards hands the same
        // number to GameManager.
        EXPECT_EQ(c->selectedLevel, unlocked - 1);
        ASSERT_TRUE(UiInput::Click("GreenlandBtn"));
        EXPECT_EQ(GameManager::Instance().selectedLevel, unlocked - 1);
    }
}

TEST_F(LevelSelectionScene, AnEventLevelIsBoughtThroughItsPanelAndKept) {
    // Entry 1 is the second event. The purse holds exactly its price, which tests the limit where
    // the purchase is just possible and must leave 0 coins.
    const int price = scenes::SpecialLevels()[1].unlockCoins;
    SaveData::Instance().Coins = price;
    ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
    Zarn_LevelSelection* c = Open();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(UiInput::Click("OneWayBtn"));
    ASSERT_TRUE(UiInput::Click("EventsTabBtn"));
    EXPECT_TRUE(Shown("SpecialLevels"));
    EXPECT_TRUE(Interactable("Event1Btn"));
    EXPECT_FALSE(Interactable("Event2Btn"));
    ASSERT_TRUE(UiInput::Click("Event2UnlockBtn"));
    EXPECT_TRUE(Shown("UnlockPanel"));
    ASSERT_TRUE(UiInput::Click("BuyWithCoinsBtn"));
    EXPECT_FALSE(Shown("UnlockPanel"));
    EXPECT_TRUE(Interactable("Event2Btn"));
    EXPECT_EQ(SaveData::Instance().Coins, 0);

    Restart(); // closing the app straight after the purchase keeps it
    // Progress is read back from the data folder under the new engine, so the two checks below
    // speak for the file and not for what the purchase left on the screen.
    game::Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().EventsUnlocked, 2);
    EXPECT_EQ(SaveData::Instance().Coins, 0);
}

TEST_F(LevelSelectionScene, TheSettingsPanelReachesTheController) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    ASSERT_TRUE(UiInput::Click("SoundBtn"));
    EXPECT_FALSE(SaveData::Instance().isSound);
    ASSERT_TRUE(UiInput::Click("LeftControlsBtn"));
    EXPECT_FALSE(SaveData::Instance().isRightControls);
    const int level = SaveData::Instance().GraphicLevel;
    // The starting level is not fixed here, so the test steps in a direction that has room: from 0
    // or 1 it goes up, from 2 it goes down to 1.
    ASSERT_TRUE(UiInput::Click(level < 2 ? "GraphicsNextBtn" : "GraphicsPreviousBtn"));
    EXPECT_EQ(SaveData::Instance().GraphicLevel, level < 2 ? level + 1 : level - 1);
    ASSERT_TRUE(UiInput::Click("CloseSettingsBtn"));
    ASSERT_TRUE(UiInput::Click("BackBtn"));
    EXPECT_TRUE(runner->RunUntil([&] { return Scene() == "MyPlayerSelection"; }, 2.0));
}

// A run that reaches its level's objective opens the next level in this grid.
TEST_F(LevelSelectionScene, CompletingALevelInPlayOpensTheNextHere) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(UiInput::Click("OneWayBtn"));
    // Level 2 must be closed at the start, or finding it open at the end would prove nothing.
    EXPECT_FALSE(Interactable("Level2Btn"));
    ASSERT_TRUE(UiInput::Click("Level1Btn"));
    ASSERT_TRUE(UiInput::Click("GreenlandBtn"));
    ASSERT_TRUE(runner->RunUntil([&] { return Scene() == "MyGamePlay"; }, 2.0));

    auto* play = engine::FindObjectOfType<game::Zarn_GameController>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(
        runner->RunUntil([&] { return UiInput::Find("StartPlayingBtn") && Shown("StartPlayingBtn"); }, 4.0));
    ASSERT_TRUE(UiInput::Click("StartPlayingBtn"));
    ASSERT_TRUE(runner->RunUntil([&] { return play->playerVehicle.get() != nullptr; }, 4.0));
    runner->RunFor(0.5);
    // The loop below reads the target through this optional, so it must hold a value first. Taking
    // the count from the objective keeps the test right when the level's target changes.
    ASSERT_TRUE(play->Objective().has_value());
    // Each pass is what a car left behind reports.
    for (int i = 0; i < play->Objective()->target; ++i) play->AddCoins();
    ASSERT_TRUE(runner->RunUntil([&] { return play->ObjectiveReached(); }, 2.0));
    // Reaching the objective and showing the panel are separate moments, so each gets its own
    // wait. The unlocked count is read only after the panel is up.
    ASSERT_TRUE(runner->RunUntil([&] { return play->gameplay_UI.levelCompletePanel->activeSelf(); }, 5.0));
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 2);

    // The selection screen is loaded again in the same run, without a Restart, and has to build
    // its grid from the new count: level 2 open and level 3 still closed.
    Zarn_LevelSelection* c = Open();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(UiInput::Click("OneWayBtn"));
    EXPECT_TRUE(Interactable("Level2Btn"));
    EXPECT_FALSE(Interactable("Level3Btn"));
}

} // namespace
