/*
 * Runs the mode, environment and level selection controller on a hand-built scene in a headless
 * runner, and checks what it leaves in the session, the save, the preferences, the log and the
 * widgets. SetUp builds the scene but runs no frame, so a test can still change SaveData,
 * GameManager or Prefs before Begin() lets the controller wake. After that a test calls the
 * controller's handlers directly or clicks a button, then advances the runner where a wait or a
 * scene load has to finish. Several tests call TearDown and SetUp themselves to give each case of
 * a loop a new runner and scene.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_LevelSelection.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Prefs;
using engine::Ref;
using game::GameManager;
using game::SaveData;
using game::UnlockType;
using game::Zarn_LevelSelection;

// The selection screen reduced to what its controller touches: the two panels, five mode cards
// under one parent, four environment buttons with their lock, play and buy marks, six normal
// levels, four special levels (0 configured open, then 100, 200 and 300 coins), the unlock panel
// and the scenes it loads. Objects wake on the first frame, so a test sets the save and the
// session first and then calls Begin().
class LevelSelectionTest : public ::testing::Test {
protected:
    // At 0.02 s a frame, one second of running is 50 frames. The time brackets in the tests, such
    // as 1.9 s and then 0.2 s around a two second wait, leave room for several frames on either
    // side.
    static constexpr float kFrame = 0.02f;
    static constexpr int kNormalLevels = 6;
    // Indexed by special level, and used both to configure the levels in Build and to check the
    // price labels, so the two cannot drift apart.
    static constexpr int kPrices[] = {0, 100, 200, 300};

    // Also called by hand inside looping tests, after TearDown, so it has to rebuild everything
    // the fixture points to.
    void SetUp() override {
        engine::HeadlessDesc desc;
        desc.frameSeconds = kFrame;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // Empty scenes are enough: a load succeeds and LoadedScene() then reports the name. The
        // names must match those the controller asks for.
        for (const char* name : {"MyGamePlay", "MyPlayerSelection", "MiddleScene"})
            engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
        Build();
    }

    // The runner goes before the scene registry is emptied. After this c and cards still hold
    // their old addresses, so nothing may use them until the next SetUp has run Build.
    void TearDown() override {
        runner.reset();
        engine::SceneManager::ClearRegistry();
    }

    engine::Scene& scene() { return runner->world().activeScene(); }

    // The active flag is set before any frame runs, so the controller finds it in place when it
    // wakes. Without a parent the object becomes a root of the scene.
    GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* g = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        g->SetActive(active);
        return g;
    }
    // The Image sits on the same object as the Button, which is where the tests look up the sprite
    // and the tint.
    engine::Button* Btn(const std::string& name, GameObject* parent) {
        GameObject* g = Object(name, parent);
        g->AddComponent<engine::Image>();
        return g->AddComponent<engine::Button>();
    }
    engine::Text* Label(const std::string& name, GameObject* parent, bool active = true) {
        return Object(name, parent, active)->AddComponent<engine::Text>();
    }
    Ref<engine::AudioSource> Source(const std::string& name) {
        auto* s = Object(name)->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        return s;
    }

    // The order in which children are created matters throughout, because the tests reach labels
    // and overlays by child index. A new child belongs after the existing ones, or the indices in
    // the tests must move with it.
    void Build() {
        c = Object("LevelSelection")->AddComponent<Zarn_LevelSelection>();
        game::LevelSelectionUI& ui = c->levelSelectionUI;
        c->modeSelection = Object("ModeSelection");
        c->environmentSelection = Object("EnvironmentSelection", nullptr, false);
        c->RotateScreen = Object("RotateScreen", nullptr, false);
        c->PoliceModeLock = Object("PoliceLock");
        cards = Object("Cards");
        for (const char* name : {"OneWay", "TwoWay", "Time", "Pickup", "PoliceChase"}) Object(name, cards);
        // These indices follow the order of the names in the loop above: OneWay is child 0 and
        // PoliceChase is child 4.
        ui.OneWay = cards->transform().GetChild(0)->gameObject();
        ui.TwoWay = cards->transform().GetChild(1)->gameObject();
        ui.Time = cards->transform().GetChild(2)->gameObject();
        ui.Pickup = cards->transform().GetChild(3)->gameObject();
        ui.PoliceChase = cards->transform().GetChild(4)->gameObject();
        ui.loadingPanel = Object("loading", nullptr, false);
        ui.EnvironmentUnlockPanel = Object("envUnlocked", nullptr, false);
        ui.ModeUnlockPanel = Object("modeUnlocked", nullptr, false);
        ui.noInternet = Object("noInternet", nullptr, false);
        ui.noInternetMode = Object("noInternetMode", nullptr, false);
        ui.totalCoins = Label("Coins", Object("CoinDisplay"));

        for (int i = 0; i < 4; ++i) {
            engine::Button* env = Btn("Env" + std::to_string(i), c->environmentSelection.get());
            c->EnvModes.push_back(env);
            c->LockedImg.push_back(Object("Lock" + std::to_string(i), env->gameObject()));
            ui.play.push_back(Object("Play" + std::to_string(i), env->gameObject(), false));
            ui.buy.push_back(Object("Buy" + std::to_string(i), env->gameObject(), false));
        }

        ui.defaultImage = "level_button";
        ui.lockedImage = "level_unopened";
        ui.normalLevelPanel = Object("Normal");
        ui.specialLevelPanel = Object("Special", nullptr, false);
        ui.eventsBtn = Object("EventsTab");
        ui.levelsBtn = Object("LevelsTab", nullptr, false);
        for (int i = 0; i < kNormalLevels; ++i) {
            engine::Button* b = Btn("Level" + std::to_string(i + 1), ui.normalLevelPanel.get());
            // The number must stay the button's first child, since the grid test reads it through
            // GetChild(0).
            Label("Number", b->gameObject());
            c->normalLevelProps.push_back({b});
        }
        for (int i = 0; i < 4; ++i) {
            engine::Button* b = Btn("Event" + std::to_string(i + 1), ui.specialLevelPanel.get());
            // The overlay is child 0 of the button. Inside it the coin tag is child 0, with the
            // price as its own child 0, and the padlock is child 1.
            GameObject* overlay = Object("Overlay", b->gameObject());
            Label("Price", Object("CoinTag", overlay));
            Object("Padlock", overlay);
            // The second field is the configured lock. For i = 0 this gives {b, false, none, 0},
            // an open level, and for i = 3 {b, true, withCoins, 300}.
            c->specialLevelProps.push_back(
                {b, i != 0, i == 0 ? UnlockType::none : UnlockType::withCoins, kPrices[i]});
        }
        ui.unlockPanel = Object("UnlockPanel", nullptr, false);
        // Children of the options in order: 0 the title, 1 the coin option with the price beneath
        // it, 2 the other option, 3 the shortage notice. The purchase test relies on 1 and 2.
        GameObject* options = Object("Options", ui.unlockPanel.get());
        Object("Title", options);
        Label("Price", Object("CoinOption", options));
        Object("OtherOption", options);
        ui.notEnoughCoins = Label("NotEnough", options);
        // Only the text component is switched off, its object stays active. Tests therefore ask
        // for enabled() here and not for Active().
        ui.notEnoughCoins->SetEnabled(false);

        c->soundProps.bgMusic = Source("BgMusic");
        c->soundProps.defaultBtnSFX = Source("Click");
        c->soundProps.nextBtnSFX = Source("Next");
        c->soundProps.backBtnSFX = Source("Back");
        c->soundProps.selectionBtnSFX = Source("Select");
        c->soundProps.buyingBtnSFX = Source("Buy");
    }

    // The first frame wakes the screen; Init's four steps take 0.2 s of real time each.
    void Begin() { runner->RunFor(1.0); }

    // Looks at the object's own flag, not at its parents. An empty reference counts as not shown,
    // so a negative check also passes when the object is absent.
    static bool Active(const Ref<GameObject>& g) { return g && g->activeSelf(); }
    static bool Active(GameObject* g) { return g && g->activeSelf(); }
    std::string LoadedScene() { return runner->world().activeScene().name(); }
    // Takes the index from zero, so Overlay(1) belongs to the button named Event2. It works only
    // while the overlay is the button's first child.
    GameObject* Overlay(int special) {
        return c->specialLevelProps[static_cast<std::size_t>(special)]
            .gamelLevel->transform()
            .GetChild(0)
            ->gameObject();
    }
    // Builds the log line of an analytics event: Event("a", "b") gives "a=====a======b", with five
    // signs before the repeated name and six after it.
    std::string Event(const std::string& name, const std::string& value) {
        return name + "=====" + name + "======" + value;
    }
    // The progress as the next start of the app reads it from the store.
    static SaveData Reloaded() {
        // The live progress is set aside and replaced by defaults before the load, so a value that
        // was not stored cannot be mistaken for one that was.
        SaveData live = SaveData::Instance();
        SaveData::Instance() = SaveData{};
        game::Zarn_SaveLoad::LoadProgress();
        SaveData stored = SaveData::Instance();
        // Puts the live progress back, so a test can call this in the middle of its steps and go
        // on with the same state.
        SaveData::Instance() = live;
        return stored;
    }

    testing_support::LogCapture log;
    std::unique_ptr<engine::HeadlessRunner> runner;
    // Plain pointers into the scene that Build filled. They do not notice when a load replaces
    // that scene, so a test that runs past a scene change must watch the objects through Ref.
    Zarn_LevelSelection* c = nullptr;
    GameObject* cards = nullptr;
};

TEST_F(LevelSelectionTest, FirstVisitOpensGreenlandOnlyEvenWhenTheSaveHadItLocked) {
    Begin();
    // A new save has greenland locked; the screen opens it.
    ASSERT_EQ(SaveData::Instance().LevelStatus.size(), 4u);
    EXPECT_FALSE(SaveData::Instance().LevelStatus[0].locked);
    // Environment 0 must show its play mark and no lock, and 1 to 3 the lock and the buy mark. All
    // three lists are checked at each index because the controller has to keep them in step.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Active(c->LockedImg[static_cast<std::size_t>(i)]), i != 0);
        EXPECT_EQ(Active(c->levelSelectionUI.play[static_cast<std::size_t>(i)]), i == 0);
        EXPECT_EQ(Active(c->levelSelectionUI.buy[static_cast<std::size_t>(i)]), i != 0);
    }
    EXPECT_TRUE(Active(c->PoliceModeLock));
    // On arrival the label of a new save reads three zeros, while a purchase that spends the last
    // coin leaves a single "0".
    EXPECT_EQ(c->levelSelectionUI.totalCoins->text, "000");
    EXPECT_TRUE(log.Has(Event("mode_selection_started", "started")));
}

TEST_F(LevelSelectionTest, EveryHighwayModeRecordsItselfAndOpensTheEnvironments) {
    struct Case {
        int mode;
        const char* event;
    };
    for (const Case& k :
         {Case{0, "oneway_mode_selected"}, Case{1, "twoway_mode_selected"}, Case{2, "time_mode_selected"}}) {
        SCOPED_TRACE(k.mode);
        // A new runner for each mode, because SelectMode has already swapped the panels and
        // written the preferences in the pass before.
        TearDown();
        SetUp();
        // The preferences and the session start at the opposite of what is expected, so the zeros
        // and the false below prove that SelectMode wrote them. The default of -1 in the reads
        // tells a stored 0 from a key that is absent.
        Prefs::SetInt("ScreenMode", 1);
        Prefs::SetInt("PoliceChase", 1);
        GameManager::Instance().isPortrait = true;
        Begin();
        c->SelectMode(k.mode);
        EXPECT_EQ(GameManager::Instance().selectedMode, k.mode);
        EXPECT_EQ(Prefs::GetInt("ScreenMode", -1), 0);
        EXPECT_EQ(Prefs::GetInt("PoliceChase", -1), 0);
        EXPECT_FALSE(GameManager::Instance().isPortrait);
        EXPECT_FALSE(Active(c->modeSelection));
        EXPECT_TRUE(Active(c->environmentSelection));
        EXPECT_TRUE(log.Has(Event("environment_selection_started", "started")));
        EXPECT_TRUE(log.Has(Event(k.event, "completed")));
    }
}

TEST_F(LevelSelectionTest, PoliceChaseNeedsItsVideoFirstThenOpensTheEnvironments) {
    Begin();
    c->SelectMode(4);
    // No video on this machine: the notice shows for two seconds of real time, even on hold.
    EXPECT_EQ(GameManager::Instance().selectedMode, 4);
    EXPECT_TRUE(Active(c->levelSelectionUI.noInternetMode));
    EXPECT_TRUE(Active(c->modeSelection));
    EXPECT_FALSE(Active(c->environmentSelection));
    EXPECT_EQ(Prefs::GetInt("PoliceChase", -1), -1); // nothing written
    // With scaled time stopped, only a real-time wait can still end. The notice must be there
    // after 1.9 s and gone after 2.1 s.
    engine::Time::timeScale = 0.0f;
    runner->RunFor(1.9);
    EXPECT_TRUE(Active(c->levelSelectionUI.noInternetMode));
    runner->RunFor(0.2);
    EXPECT_FALSE(Active(c->levelSelectionUI.noInternetMode));
    engine::Time::timeScale = 1.0f;

    c->RewardCompletedMode(); // what the video's reward calls
    EXPECT_EQ(Prefs::GetInt("PoliceModeLock", 0), 1);
    EXPECT_FALSE(Active(c->PoliceModeLock));
    EXPECT_TRUE(Active(c->levelSelectionUI.ModeUnlockPanel));
    EXPECT_TRUE(Active(c->modeSelection)); // the player taps the card again

    // The highway modes reset this key to 0. Starting from 1 shows that the police chase leaves it
    // alone.
    Prefs::SetInt("ScreenMode", 1);
    // Drops the lines of the first tap, so the event checked below can only come from this one.
    log.Clear();
    c->SelectMode(4);
    EXPECT_EQ(Prefs::GetInt("PoliceChase", 0), 1);
    EXPECT_EQ(Prefs::GetInt("ScreenMode", 0), 1); // left as it was
    EXPECT_EQ(GameManager::Instance().selectedMode, 4);
    EXPECT_TRUE(Active(c->environmentSelection));
    // Police chase records the same event as mode 0, although selectedMode stays at 4. Anyone
    // counting these events cannot tell the two apart by name.
    EXPECT_TRUE(log.Has(Event("oneway_mode_selected", "completed")));
}

TEST_F(LevelSelectionTest, AnUnlockedPoliceChaseShowsNoLockOnTheNextVisit) {
    // A stored 1 means the lock has been removed, despite the name of the key. The reward in the
    // test above writes the same value.
    Prefs::SetInt("PoliceModeLock", 1);
    Begin();
    EXPECT_FALSE(Active(c->PoliceModeLock));
}

TEST_F(LevelSelectionTest, PickUpTurnsTheScreenAndLoadsTheMiddleSceneAfterItsHint) {
    Begin();
    c->SelectMode(3);
    c->SelectMode(3); // a second tap during the hint changes nothing
    EXPECT_EQ(Prefs::GetInt("ScreenMode", 0), 1);
    EXPECT_EQ(Prefs::GetInt("PoliceChase", -1), 0);
    EXPECT_TRUE(GameManager::Instance().isPortrait);
    EXPECT_TRUE(Active(c->RotateScreen));
    EXPECT_TRUE(log.Has(Event("pick_me_up_selected", "completed")));
    // The hint must hold the screen for more than 1.4 s, and the change of scene must then follow
    // within one further second.
    runner->RunFor(1.4);
    EXPECT_NE(LoadedScene(), "MiddleScene");
    ASSERT_TRUE(runner->RunUntil([&] { return LoadedScene() == "MiddleScene"; }, 1.0));
}

TEST_F(LevelSelectionTest, RemotePositionsReorderTheModeCards) {
    // Joins the names in child order with a space after each one, which is why the expected
    // strings end in a space.
    auto order = [&] {
        std::string names;
        for (engine::Transform* t : cards->transform().children()) names += t->gameObject()->name + " ";
        return names;
    };
    // Without the remote switches the scene's order stays.
    Begin();
    EXPECT_EQ(order(), "OneWay TwoWay Time Pickup PoliceChase ");

    TearDown();
    SetUp();
    // Added after Build but before the first frame, so the positions are set by the time the
    // controller wakes and arranges the cards.
    auto* remote = Object("Remote")->AddComponent<game::AdsRemoteConfigManager>();
    // Each value is a position among the cards: OneWay at 4 goes last and PoliceChase at 0 goes
    // first, which reverses the scene's order.
    remote->OneWay = 4;
    remote->TwoWay = 3;
    remote->Time = 2;
    remote->Pickup = 1;
    remote->PoliceChase = 0;
    Begin();
    EXPECT_EQ(order(), "PoliceChase Pickup Time TwoWay OneWay ");
}

TEST_F(LevelSelectionTest, AnUnlockedEnvironmentIsSavedAndStartsThePickedLevel) {
    // With four levels open, the button at index 2 accepts a click. Environment 2 is opened in the
    // save too, so the tap on it leads to the game without a video.
    SaveData::Instance().LevelsUnlocked = 4;
    SaveData::Instance().LevelStatus[2].locked = false;
    Begin();
    c->SelectMode(0);
    // Level 3 of the grid, then the city.
    ASSERT_TRUE(c->normalLevelProps[2].gamelLevel->Click());
    EXPECT_EQ(c->selectedLevel, 2);
    // Exactly one button may carry the selected tint, so the loop also checks that the other five
    // have the default one.
    for (int i = 0; i < kNormalLevels; ++i)
        EXPECT_EQ(c->normalLevelProps[static_cast<std::size_t>(i)]
                      .gamelLevel->gameObject()
                      ->GetComponent<engine::Image>()
                      ->color,
                  i == 2 ? Zarn_LevelSelection::kSelectedTint : Zarn_LevelSelection::kDefaultTint);
    log.Clear();
    c->setBtnIndx(2);
    EXPECT_EQ(GameManager::Instance().selectedEnv, 2);
    EXPECT_EQ(SaveData::Instance().EnvironmentMode, 2);
    EXPECT_EQ(GameManager::Instance().selectedLevel, 2);
    // The choice must have reached the store, not just the live save: the loading panel is already
    // up and this screen is about to go.
    EXPECT_EQ(Reloaded().EnvironmentMode, 2);
    EXPECT_TRUE(Active(c->levelSelectionUI.loadingPanel));
    for (const char* e :
         {"city_selected=====city_selected======completed",
          "mode_selection_completed=====mode_selection_completed======completed",
          "environment_selection_completed=====environment_selection_completed======completed"})
        EXPECT_TRUE(log.Has(e)) << e;
    ASSERT_TRUE(runner->RunUntil([&] { return LoadedScene() == "MyGamePlay"; }, 1.0));
}

TEST_F(LevelSelectionTest, WithoutAPickTheFirstLevelPlays) {
    // A leftover 5 would show up in the check below if the controller did not overwrite the
    // session's level with its own pick, which is 0 when no level was clicked.
    GameManager::Instance().selectedLevel = 5; // left from an earlier run
    Begin();
    c->setBtnIndx(0);
    EXPECT_EQ(GameManager::Instance().selectedLevel, 0);
    EXPECT_EQ(SaveData::Instance().EnvironmentMode, 0);
}

TEST_F(LevelSelectionTest, ALockedEnvironmentAsksForItsVideoAndTheRewardOpensIt) {
    Begin();
    c->SelectMode(1);
    c->setBtnIndx(3);
    // The tap is remembered in the session even though the environment is locked, while
    // EnvironmentMode in the save stays at 0 until a tap that starts the game.
    EXPECT_EQ(GameManager::Instance().selectedEnv, 3);
    EXPECT_TRUE(Active(c->levelSelectionUI.noInternet));
    EXPECT_FALSE(Active(c->levelSelectionUI.loadingPanel));
    EXPECT_EQ(SaveData::Instance().EnvironmentMode, 0);
    runner->RunFor(2.1);
    EXPECT_FALSE(Active(c->levelSelectionUI.noInternet));
    EXPECT_EQ(LoadedScene(), "Untitled"); // still this screen

    // The call takes no index, so the environment it opens comes from the tap before it, here 3.
    c->RewardCompleted(); // what the video's reward calls
    EXPECT_FALSE(SaveData::Instance().LevelStatus[3].locked);
    EXPECT_FALSE(Reloaded().LevelStatus[3].locked);
    EXPECT_TRUE(Active(c->levelSelectionUI.EnvironmentUnlockPanel));
    EXPECT_TRUE(c->EnvModes[3]->interactable());
    // The card shows it open at once.
    EXPECT_FALSE(Active(c->LockedImg[3]));
    EXPECT_TRUE(Active(c->levelSelectionUI.play[3]));
    EXPECT_FALSE(Active(c->levelSelectionUI.buy[3]));
    EXPECT_FALSE(Active(c->levelSelectionUI.loadingPanel)); // the game does not start by itself

    // The same tap that asked for a video now saves the choice and starts the load, because the
    // reward has opened the environment.
    c->setBtnIndx(3);
    EXPECT_EQ(SaveData::Instance().EnvironmentMode, 3);
    EXPECT_TRUE(runner->RunUntil([&] { return LoadedScene() == "MyGamePlay"; }, 1.0));
}

TEST_F(LevelSelectionTest, TheLoadingBarFollowsTheLoadWithTheBusJustBehind) {
    auto* bar = Object("LoadingSlider")->AddComponent<engine::Slider>();
    auto* bus = Object("TruckSlider")->AddComponent<engine::Slider>();
    // Build leaves both sliders unset, so the other tests also show that the screen works without
    // them.
    c->levelSelectionUI.loadingSlider = bar;
    c->levelSelectionUI.truckSlider = bus;
    Begin();
    c->BackBtn();
    bool rode = false;
    // The load destroys the scene and both sliders with it. The references turn empty then and end
    // the loop before the plain pointers are read again.
    const Ref<engine::Slider> barRef(bar), busRef(bus);
    // The limit of 100 frames is 2 s, so a load that does not finish fails the check on the scene
    // name and does not hang the test.
    for (int frame = 0; frame < 100 && barRef && busRef; ++frame) {
        // Below 0.1 the bus waits at zero, and from there it trails by 0.02: with the bar at 0.5
        // it stands at 0.48.
        if (bar->value() < 0.1f) {
            EXPECT_EQ(bus->value(), 0.0f);
        } else {
            EXPECT_NEAR(bus->value(), bar->value() - 0.02f, 1e-6f);
            rode = true;
        }
        runner->RunFrames(1);
    }
    EXPECT_EQ(LoadedScene(), "MyPlayerSelection");
    // Without this the test would also pass if the bar had stayed below 0.1 and the bus had not
    // moved.
    EXPECT_TRUE(rode);
}

TEST_F(LevelSelectionTest, BackReturnsToTheVehicleSelection) {
    Begin();
    c->BackBtn();
    EXPECT_TRUE(Active(c->levelSelectionUI.loadingPanel));
    EXPECT_TRUE(log.Has(Event("mode_selection_to_player_selection", "completed")));
    EXPECT_TRUE(runner->RunUntil([&] { return LoadedScene() == "MyPlayerSelection"; }, 1.0));
}

TEST_F(LevelSelectionTest, AMissingSceneGivesTheScreenBack) {
    // Emptied after SetUp, so the screen itself stands but the game scene cannot be found. The
    // loading panel must not stay over the screen, or the player could not go on.
    engine::SceneManager::ClearRegistry();
    Begin();
    c->setBtnIndx(0);
    runner->RunFor(0.5);
    EXPECT_FALSE(Active(c->levelSelectionUI.loadingPanel));
}

TEST_F(LevelSelectionTest, TheGridOpensAsManyLevelsAsAreUnlocked) {
    for (int unlocked : {1, 4}) {
        SCOPED_TRACE(unlocked);
        TearDown();
        SetUp();
        SaveData::Instance().LevelsUnlocked = unlocked;
        Begin();
        for (int i = 0; i < kNormalLevels; ++i) {
            engine::Button* b = c->normalLevelProps[static_cast<std::size_t>(i)].gamelLevel.get();
            auto* number = b->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>();
            // The count doubles as the first closed index: with 4 unlocked, indices 0 to 3 are
            // open and index 4, the level numbered 5, is closed.
            const bool open = i < unlocked;
            EXPECT_EQ(b->interactable(), open) << i;
            EXPECT_EQ(number->text, std::to_string(i + 1));
            EXPECT_EQ(number->enabled(), open) << i;
            EXPECT_EQ(b->gameObject()->GetComponent<engine::Image>()->sprite,
                      open ? "level_button" : "level_unopened")
                << i;
        }
        // A click on the first closed level must be refused and must leave the selection at 0.
        EXPECT_FALSE(c->normalLevelProps[static_cast<std::size_t>(unlocked)].gamelLevel->Click());
        EXPECT_EQ(c->selectedLevel, 0);
    }
}

TEST_F(LevelSelectionTest, TheTabsSwapTheGrids) {
    SaveData::Instance().Coins = 42;
    Begin();
    c->SpecialEvents();
    EXPECT_FALSE(Active(c->levelSelectionUI.normalLevelPanel));
    EXPECT_TRUE(Active(c->levelSelectionUI.specialLevelPanel));
    // The tab button of the grid on show is hidden and the other one is offered, so exactly one of
    // the two is visible at a time.
    EXPECT_FALSE(Active(c->levelSelectionUI.eventsBtn));
    EXPECT_TRUE(Active(c->levelSelectionUI.levelsBtn));
    EXPECT_EQ(c->levelSelectionUI.totalCoins->text, "42");
    c->NormalLevels();
    EXPECT_TRUE(Active(c->levelSelectionUI.normalLevelPanel));
    EXPECT_FALSE(Active(c->levelSelectionUI.specialLevelPanel));
    EXPECT_TRUE(Active(c->levelSelectionUI.eventsBtn));
    EXPECT_FALSE(Active(c->levelSelectionUI.levelsBtn));
}

TEST_F(LevelSelectionTest, ASpecialLevelConfiguredOpenStartsTheEventsOnANewSave) {
    Begin();
    // The level configured without a lock raises the count from the new save to 1, and the next
    // line checks that this was stored as well.
    EXPECT_EQ(SaveData::Instance().EventsUnlocked, 1);
    EXPECT_EQ(Reloaded().EventsUnlocked, 1);
    EXPECT_FALSE(Active(Overlay(0)));
    EXPECT_TRUE(c->specialLevelProps[0].gamelLevel->interactable());
    // The levels for sale keep their price on show, so the first visit can buy one.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        GameObject* overlay = Overlay(i);
        EXPECT_TRUE(Active(overlay));
        EXPECT_EQ(
            overlay->transform().GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
            std::to_string(kPrices[i]));
        // A level sold for coins shows its price tag and not the padlock. Its button stays closed
        // until the level is bought.
        EXPECT_FALSE(overlay->transform().GetChild(1)->gameObject()->activeSelf());
        EXPECT_FALSE(c->specialLevelProps[static_cast<std::size_t>(i)].gamelLevel->interactable());
    }
}

TEST_F(LevelSelectionTest, BuyingOpensTheNextSpecialLevelAtThePanelsPriceAndSavesAtOnce) {
    struct Case {
        int coins;
        bool bought;
    };
    // Level 4's panel (index 3) while one special level is open; exactly its price is enough.
    for (const Case& k : {Case{300, true}, Case{299, false}}) {
        SCOPED_TRACE(k.coins);
        TearDown();
        SetUp();
        SaveData::Instance().Coins = k.coins;
        Begin();
        ASSERT_EQ(SaveData::Instance().EventsUnlocked, 1);
        c->SpecialEvents();
        // The panel is opened from index 3 and charges 300, yet the purchase opens the next level
        // in order. EventsUnlocked goes from 1 to 2, so index 1 opens and index 3 stays closed.
        c->UnlockBtn(3);
        GameObject* options = c->levelSelectionUI.unlockPanel->transform().GetChild(0)->gameObject();
        EXPECT_TRUE(Active(c->levelSelectionUI.unlockPanel));
        EXPECT_EQ(
            options->transform().GetChild(1)->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
            "300");
        // The third child is the option that does not use coins, hidden for a level that is sold
        // for coins.
        EXPECT_FALSE(options->transform().GetChild(2)->gameObject()->activeSelf());
        log.Clear();
        c->PurchaseWithCoins();
        if (k.bought) {
            EXPECT_FALSE(Active(c->levelSelectionUI.unlockPanel));
            EXPECT_EQ(SaveData::Instance().Coins, 0);
            EXPECT_EQ(SaveData::Instance().EventsUnlocked, 2);
            EXPECT_EQ(c->levelSelectionUI.totalCoins->text, "0");
            EXPECT_TRUE(c->specialLevelProps[1].gamelLevel->interactable());
            EXPECT_FALSE(Active(Overlay(1)));
            EXPECT_FALSE(c->specialLevelProps[3].gamelLevel->interactable());
            // Saved at once: a start of the app right after the purchase keeps it.
            const SaveData stored = Reloaded();
            EXPECT_EQ(stored.Coins, 0);
            EXPECT_EQ(stored.EventsUnlocked, 2);
        } else {
            EXPECT_TRUE(Active(c->levelSelectionUI.unlockPanel));
            EXPECT_TRUE(c->levelSelectionUI.notEnoughCoins->enabled());
            EXPECT_TRUE(log.Has("Not Enough Coins"));
            // One coin short changes nothing: the panel stays up with its notice, and neither the
            // coins nor the count move.
            EXPECT_EQ(SaveData::Instance().Coins, 299);
            EXPECT_EQ(SaveData::Instance().EventsUnlocked, 1);
            c->CancleBtn();
            EXPECT_FALSE(Active(c->levelSelectionUI.unlockPanel));
            // Opening the panel again must clear the notice left by the failed purchase.
            c->UnlockBtn(2);
            EXPECT_FALSE(c->levelSelectionUI.notEnoughCoins->enabled());
        }
    }
}

TEST_F(LevelSelectionTest, NothingIsChargedOnceEverySpecialLevelIsOpen) {
    // All four special levels are open and 1000 coins would cover the price of 300, so only the
    // check on the count can stop the charge.
    SaveData::Instance().EventsUnlocked = 4;
    SaveData::Instance().Coins = 1000;
    Begin();
    c->UnlockBtn(3);
    c->PurchaseWithCoins();
    EXPECT_EQ(SaveData::Instance().Coins, 1000);
    EXPECT_EQ(SaveData::Instance().EventsUnlocked, 4);
    EXPECT_FALSE(Active(c->levelSelectionUI.unlockPanel));
}

TEST_F(LevelSelectionTest, StartingHereLoadsTheSavedProgressBeforeSavingAnything) {
    SaveData::Instance().Coins = 750;
    SaveData::Instance().GraphicLevel = 2;
    SaveData::Instance().LevelsUnlocked = 3;
    ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
    // The live save is now at its defaults while the store holds 750 coins. Waking the screen
    // saves progress, so doing that before loading would overwrite the player's store, and the
    // reload at the end of the test would show it.
    SaveData::Instance() = SaveData{}; // a new start of the app, straight into this screen
    Begin();
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(c->levelSelectionUI.totalCoins->text, "750");
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 2);
    EXPECT_TRUE(c->normalLevelProps[2].gamelLevel->interactable());
    const SaveData stored = Reloaded();
    EXPECT_EQ(stored.Coins, 750);
    EXPECT_EQ(stored.LevelsUnlocked, 3);
}

TEST_F(LevelSelectionTest, TheSoundSwitchesSilenceAndBringBackTheirSources) {
    Begin();
    auto on = [](const Ref<engine::AudioSource>& s) { return s->enabled(); };
    game::LevelSelection_Sounds& sounds = c->soundProps;
    c->AdjustSound();
    EXPECT_FALSE(SaveData::Instance().isSound);
    // The sound switch covers the five button effects and leaves the music running.
    for (const auto* s : {&sounds.defaultBtnSFX, &sounds.nextBtnSFX, &sounds.backBtnSFX,
                          &sounds.selectionBtnSFX, &sounds.buyingBtnSFX})
        EXPECT_FALSE(on(*s));
    EXPECT_TRUE(on(sounds.bgMusic));
    c->AdjustSound();
    for (const auto* s : {&sounds.defaultBtnSFX, &sounds.nextBtnSFX, &sounds.backBtnSFX,
                          &sounds.selectionBtnSFX, &sounds.buyingBtnSFX})
        EXPECT_TRUE(on(*s));

    // Music off takes the tap and the next sound with it; back on, they return.
    c->AdjustMusic();
    // The music switch covers three sources: the music, the tap and the next sound. The back sound
    // is checked as one it must leave alone.
    EXPECT_FALSE(on(sounds.bgMusic));
    EXPECT_FALSE(on(sounds.defaultBtnSFX));
    EXPECT_FALSE(on(sounds.nextBtnSFX));
    EXPECT_TRUE(on(sounds.backBtnSFX));
    c->AdjustMusic();
    EXPECT_TRUE(on(sounds.bgMusic));
    EXPECT_TRUE(on(sounds.defaultBtnSFX));
    EXPECT_TRUE(on(sounds.nextBtnSFX));
}

} // namespace
