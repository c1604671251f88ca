/*
 * Plays the garage screen through clicks and checks what it shows, what it saves and where it
 * leads. Start builds a fresh engine over the test's temporary folder and enters the garage; SetUp
 * does this once, and a test calls Start again to set the coins or to play the next launch.
 * Because Start also replaces the GameManager and SaveData singletons, progress passes from one
 * launch to the next only through the folder. The helpers look objects up by name at each call, so
 * they keep working after a restart.
 */
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_PlayerSelection.h"
#include "scenes/ContentData.h"
#include "scenes/PlayerSelectionScene.h"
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

// The garage as the game builds it, headless, over a data folder that outlives one engine so a
// test can play the next start. The scenes either side are stand-ins that only name themselves.
class PlayerSelectionSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = engine::DataDir::MakeTemp("busrun-garage-test-");
        Start();
    }
    // The engine goes before its data folder is deleted. The error code overload keeps a failed
    // delete from throwing out of the teardown.
    void TearDown() override {
        runner.reset();
        engine::SceneManager::ClearRegistry();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A run of the game straight into the garage, with `coins` in the progress on disk when given.
    void Start(int coins = -1) {
        // The old engine must be gone before the next is made: assigning the new one alone would
        // construct it while the old one still lived.
        runner.reset();
        engine::SceneManager::ClearRegistry();
        engine::HeadlessDesc desc;
        desc.frameSeconds = 0.05f;
        desc.dataDir = dir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // The singletons outlive the runner, so without this a second launch would see the first
        // one's values in memory and prove nothing about the save.
        GameManager::Instance() = GameManager{};
        SaveData::Instance() = SaveData{};
        // The default of -1 leaves the disk as it is, while 0 would write an empty purse. Progress
        // is loaded first so that only the coins change in it, and memory is wiped afterwards so
        // the garage has to read them back.
        if (coins >= 0) {
            game::Zarn_SaveLoad::LoadProgress();
            SaveData::Instance().Coins = coins;
            game::Zarn_SaveLoad::SaveProgress();
            SaveData::Instance() = SaveData{};
        }
        engine::SceneManager::RegisterScene(scenes::kPlayerSelectionScene, scenes::BuildPlayerSelectionScene);
        for (const char* name : {"MyMainMenu", "MyLevelSelection"})
            engine::SceneManager::RegisterScene(name, [](engine::Scene& s) { s.CreateGameObject("StandIn"); });
        ASSERT_TRUE(runner->LoadScene(scenes::kPlayerSelectionScene));
        runner->RunFor(1.0);   // the start-up's waits
        garage = engine::FindObjectOfType<game::Zarn_PlayerSelection>();
        ASSERT_NE(garage, nullptr);
    }

    // A missing object reads as not shown, just like an inactive one or one under an inactive
    // parent.
    static bool Shown(const char* name) {
        GameObject* g = UiInput::Find(name);
        return g && g->activeInHierarchy();
    }
    // The marker text tells a missing object or component apart from a text that is empty.
    static std::string TextOf(const char* name) {
        GameObject* g = UiInput::Find(name);
        const engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Reads the lock's own flag, so the answer does not depend on whether the card around it is
    // visible. A missing card or lock reads as unlocked.
    bool Locked(int card) const {
        GameObject* lock = UiInput::Find(("BusCard" + std::to_string(card)).c_str());
        if (!lock) return false;
        engine::Transform* l = lock->transform().Find("Lock");
        return l && l->gameObject()->activeSelf();
    }
    std::string ActiveScene() { return runner->world().activeScene().name(); }
    // The scene change is not immediate, so this runs the game until the scene is active and gives
    // up after three seconds.
    bool Reaches(const char* scene) {
        return runner->RunUntil([&] { return ActiveScene() == scene; }, 3.0);
    }
    // Right to the second bus, BUY, and BUY NOW in the popup.
    void BuySecondBus() {
        // Counts on the first bus being the one shown, as it is after Start. It stops at the
        // confirming click and does not check that the purchase went through, so the test with too
        // few coins can use it too.
        ASSERT_TRUE(UiInput::Click("RightArrowBtn"));
        ASSERT_TRUE(UiInput::Click("BuyBtn"));
        EXPECT_TRUE(Shown("BuyPopup"));
        EXPECT_EQ(TextOf("RequiredCoins"), "1500");
        ASSERT_TRUE(UiInput::Click("ConfirmBuyBtn"));
        runner->RunFrames(2);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::HeadlessRunner> runner;
    // Belongs to the scene of the current runner, so it is good only until the next Start, which
    // looks it up again.
    game::Zarn_PlayerSelection* garage = nullptr;
    testing_support::LogCapture log;
};

TEST_F(PlayerSelectionSceneTest, EveryCatalogueBusStandsOnTheStageOneAtATimeWithoutDriving) {
    const auto& vehicles = scenes::ContentData::Shared().vehicles;
    ASSERT_EQ(garage->playerProps.size(), vehicles.size());
    int shown = 0;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        GameObject* model = garage->playerProps[i].playerObject.get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, "BusModel_" + vehicles[i].id);
        // A stage model is only there to be looked at: a body, collider, controller or camera left
        // in it from the driving bus fails the test.
        EXPECT_EQ(model->GetComponentInChildren<engine::Rigidbody>(true), nullptr);
        EXPECT_EQ(model->GetComponentInChildren<engine::Collider>(true), nullptr);
        EXPECT_EQ(model->GetComponentInChildren<engine::VehicleController>(true), nullptr);
        EXPECT_EQ(model->GetComponentInChildren<engine::Camera>(true), nullptr);
        shown += model->activeInHierarchy() ? 1 : 0;
        // With no progress on disk the first bus is the only one owned.
        EXPECT_EQ(Locked(static_cast<int>(i)), i != 0) << vehicles[i].id;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(garage->playerProps[0].playerObject->activeInHierarchy());

    // The stage camera draws the picture the big image shows.
    const engine::Camera* camera = UiInput::Find("StageCamera")->GetComponent<engine::Camera>();
    EXPECT_EQ(camera->targetTexture, scenes::kGarageStageTexture);
    EXPECT_EQ(UiInput::Find("StageView")->GetComponent<engine::Image>()->sprite, scenes::kGarageStageTexture);

    EXPECT_TRUE(Shown("NextBtn"));
    EXPECT_FALSE(Shown("BuyBtn"));
    EXPECT_FALSE(Shown("WatchVideoBtn"));
    EXPECT_EQ(TextOf("BusName"), vehicles[0].playerName);
    // Left from the first bus wraps round to the last, which is unlocked by videos and not by
    // coins.
    ASSERT_TRUE(UiInput::Click("LeftArrowBtn"));
    runner->RunFrames(1);
    EXPECT_EQ(TextOf("BusName"), vehicles.back().playerName);
    EXPECT_TRUE(Shown("WatchVideoBtn"));
    EXPECT_EQ(TextOf("VideoCount"), std::to_string(vehicles.back().videosToUnlock));
}

TEST_F(PlayerSelectionSceneTest, ABusBoughtWithCoinsIsOwnedAndStillOwnedAtTheNextStart) {
    Start(2000);
    EXPECT_EQ(TextOf("totalCoins"), "2000");
    BuySecondBus();
    // 2000 coins less the price of 1500.
    EXPECT_EQ(SaveData::Instance().Coins, 500);
    EXPECT_EQ(TextOf("totalCoins"), "500");
    EXPECT_FALSE(Shown("BuyPopup"));
    EXPECT_TRUE(Shown("NextBtn"));
    EXPECT_FALSE(Shown("BuyBtn"));
    EXPECT_FALSE(Locked(1));

    // No coins are passed, so the 500 and the open lock can only come from what the purchase
    // itself saved.
    Start();
    EXPECT_EQ(TextOf("totalCoins"), "500");
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));
    ASSERT_TRUE(UiInput::Click("RightArrowBtn"));
    EXPECT_TRUE(Shown("NextBtn"));
    EXPECT_FALSE(Shown("BuyBtn"));
}

TEST_F(PlayerSelectionSceneTest, TooFewCoinsBuyNothingAndSaySoForAMoment) {
    Start(1000);
    BuySecondBus();
    EXPECT_TRUE(Shown("NotEnoughCoins"));
    EXPECT_EQ(SaveData::Instance().Coins, 1000);
    EXPECT_TRUE(Locked(1));
    EXPECT_TRUE(Shown("BuyBtn"));
    // The message clears itself within this time, but the popup stays until it is cancelled.
    runner->RunFor(1.6);
    EXPECT_FALSE(Shown("NotEnoughCoins"));
    ASSERT_TRUE(UiInput::Click("CancelBuyBtn"));
    EXPECT_FALSE(Shown("BuyPopup"));

    // No video can be had here: the screen says so instead of waiting for one.
    ASSERT_TRUE(UiInput::Click("WatchVideoBtn"));
    runner->RunFrames(1);
    EXPECT_TRUE(Shown("NoInternet"));
    EXPECT_FALSE(garage->isVideoAdPlaying);
}

TEST_F(PlayerSelectionSceneTest, NextTakesTheShownBusToTheModeSelection) {
    // Exactly the price, which must be enough.
    Start(1500);
    BuySecondBus();
    // A wrong value is planted, so the 1 expected below has to be written by the click on NEXT.
    GameManager::Instance().selectedPlayer = 4;
    ASSERT_TRUE(UiInput::Click("NextBtn"));
    EXPECT_TRUE(Shown("loadingPanel"));
    EXPECT_EQ(GameManager::Instance().selectedPlayer, 1);
    EXPECT_EQ(GameManager::Instance().selectedTexture, 1);
    ASSERT_TRUE(Reaches("MyLevelSelection"));
}

TEST_F(PlayerSelectionSceneTest, BackReturnsToTheMainMenu) {
    ASSERT_TRUE(UiInput::Click("BackBtn"));
    EXPECT_TRUE(Shown("loadingPanel"));
    ASSERT_TRUE(Reaches("MyMainMenu"));
    EXPECT_TRUE(log.Has("player_selection_to_main_menu=====player_selection_to_main_menu======completed"));
}

TEST_F(PlayerSelectionSceneTest, TheSettingsPanelSwitchesSoundAndGraphics) {
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    // A frame runs after the clicks so that objects following the settings have caught up before
    // they are looked at.
    runner->RunFrames(1);
    ASSERT_TRUE(UiInput::Click("SoundBtn"));
    runner->RunFrames(1);
    EXPECT_FALSE(SaveData::Instance().isSound);
    EXPECT_FALSE(garage->soundProps.defaultBtnSFX->enabled());
    ASSERT_TRUE(UiInput::Click("GraphicsNextBtn"));
    runner->RunFrames(1);
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 1);
    EXPECT_TRUE(Shown("GraphicsHover1"));
    EXPECT_FALSE(Shown("GraphicsHover0"));
    ASSERT_TRUE(UiInput::Click("VibrationBtn"));
    ASSERT_TRUE(UiInput::Click("LeftControlsBtn"));
    runner->RunFrames(1);
    EXPECT_FALSE(SaveData::Instance().isVibration);
    EXPECT_FALSE(SaveData::Instance().isRightControls);
    ASSERT_TRUE(UiInput::Click("CloseSettingsBtn"));
}

} // namespace
