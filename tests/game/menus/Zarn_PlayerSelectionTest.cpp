/*
 * Runs the bus selection screen in a headless world and checks browsing, buying, unlocking by
 * video, the settings and the ways out. The fixture fills the controller's list from kBuses; the
 * start-up merges that list with the Players entries of the save, and after that an action has to
 * keep list, record, store and screen in step. A test that needs an older save fills SaveData and
 * sets the session's Initialized flag before Begin(). Stored() reads the preferences back, so a
 * purchase is proved by what the next start would load and not just by what is in memory.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/BusCard.h"
#include "game/menus/Zarn_PlayerSelection.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::GameManager;
using game::PlayerProperties;
using game::PlayerProps;
using game::SaveData;
using game::Zarn_PlayerSelection;

// One row of the test catalogue. Build() derives the unlock type from coins, and videos becomes
// the number of videos still to be watched.
struct Configured {
    const char* name;
    int health, damage, range;
    bool locked;
    int coins;
    int videos;
};
// Five buses as a garage offers them: the first one free, the others for coins or videos.
constexpr Configured kBuses[] = {
    {"Alpha", 40, 30, 35, false, 0, 0},    {"Bravo", 55, 40, 50, true, 1500, 2}, {"Charlie", 70, 50, 45, true, 3000, 3},
    {"Delta", 65, 65, 60, true, 4500, 4}, {"Echo", 85, 75, 80, true, 6000, 5},
};

// A headless garage reduced to what the controller touches. The test sets the save and the
// configured buses, then Begin() wakes the scene and runs the start-up to its end.
class PlayerSelectionTest : public ::testing::Test {
protected:
    // Simulated seconds per frame; Begin() runs about 20 of them.
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
        engine::HeadlessDesc desc;
        desc.frameSeconds = kFrame;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // The two scenes these tests leave for. Each gets one object named after it, such as
        // NewMyLevelSelection, by which a test can tell where it arrived. The lambda copies a
        // pointer to a string literal, which stays valid after the loop.
        for (const char* name : {"MyMainMenu", "MyLevelSelection"})
            engine::SceneManager::RegisterScene(name, [name](engine::Scene& s) { s.CreateGameObject(std::string("New") + name); });
        Build();
    }
    void TearDown() override {
        // The world goes before the scene names it may load. The saved-entries test calls
        // TearDown() and SetUp() by hand, so the pair must work more than once per fixture.
        runner.reset();
        engine::SceneManager::ClearRegistry();
    }

    // Looked up on each call, because after a scene change the active scene is another object.
    engine::Scene& scene() { return runner->world().activeScene(); }
    // The active flag is set before the caller adds components, so a label such as NotEnoughCoins
    // joins an object that is already hidden.
    GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* g = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        g->SetActive(active);
        return g;
    }
    engine::Text* Label(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        return Object(name, parent, active)->AddComponent<engine::Text>();
    }
    engine::AudioSource* Source(const std::string& name) {
        auto* s = Object(name)->AddComponent<engine::AudioSource>();
        s->clip = std::make_shared<const engine::AudioClip>(name, 8000, std::vector<float>(4000, 0.1f));
        // Off, so that the music plays only when the controller starts it.
        s->playOnAwake = false;
        return s;
    }

    // Fills the controller's public fields without running a frame, which leaves a test time to
    // change the save and the catalogue before the start-up reads them.
    void Build() {
        c = Object("PlayerSelection")->AddComponent<Zarn_PlayerSelection>();
        auto& ui = c->uIElements;
        ui.buyBtn = Object("BuyBtn")->AddComponent<engine::Button>();
        ui.nextBtn = Object("NextBtn")->AddComponent<engine::Button>();
        ui.profileImg = Object("ProfileImg")->AddComponent<engine::Image>();
        GameObject* slot = Object("CoinSlot", nullptr, false);
        ui.buyingCoinSlot = slot->AddComponent<engine::Image>();
        // The price lies inside the closed slot, so it can be seen only once the controller opens
        // the slot for a bus that is for sale.
        price = Label("Price", slot);
        ui.profileName = Label("ProfileName");
        ui.requiredCoins = Label("RequiredCoins");
        ui.totalCoins = Label("TotalCoins");
        ui.watchVideoCount = Label("VideoCount");
        ui.notEnoughCoins = Label("NotEnoughCoins", nullptr, false);
        ui.noInternet = Label("NoInternet", nullptr, false);
        ui.loadingPanel = Object("LoadingPanel", nullptr, false);
        ui.loadingSlider = Object("LoadingSlider", ui.loadingPanel)->AddComponent<engine::Slider>();
        ui.truckSlider = Object("TruckSlider", ui.loadingPanel)->AddComponent<engine::Slider>();
        ui.buyingPopup = Object("BuyPopup", nullptr, false);
        ui.buyVideoBtn = Object("VideoBtn");
        ui.busesContent = Object("Cards");
        Object("RowTitle", ui.busesContent);   // not a card: cards still count 0, 1, 2...
        // Each bus gets a card, a model and an entry in playerProps, in the order of kBuses. One
        // index therefore means the same bus in all three, and in the saved Players as well.
        for (const Configured& b : kBuses) {
            GameObject* g = Object(std::string("Card") + b.name, ui.busesContent);
            auto* card = g->AddComponent<game::BusCard>();
            card->cardBtn = g->AddComponent<engine::Button>();
            card->cardIcon = Object("Icon", g)->AddComponent<engine::Image>();
            card->cardHover = Object("Hover", g)->AddComponent<engine::Image>();
            // Kept so that a test can click a card through its button, as a player does, without
            // calling the controller.
            cards.push_back(card->cardBtn.get());
            PlayerProperties p;
            p.playerName = b.name;
            p.playerHealth = b.health;
            p.playerDamage = b.damage;
            p.playerRange = b.range;
            p.isLocked = b.locked;
            // Only Alpha has no price and gets the type none. The others are withCoins although
            // they also carry a video count, and both offers are open for them.
            p.unlockType = b.coins > 0 ? PlayerProperties::UnlockType::withCoins : PlayerProperties::UnlockType::none;
            p.unlockCoins = b.coins;
            p.videosToUnlock = b.videos;
            // All models start visible, so a count of one after the start means that the
            // controller hid the other four.
            p.playerObject = Object(std::string("Model") + b.name);
            c->playerProps.push_back(p);
        }
        c->playerStats.healthFill = Object("Health")->AddComponent<engine::Image>();
        c->playerStats.damageFill = Object("Damage")->AddComponent<engine::Image>();
        c->playerStats.rangeFill = Object("Range")->AddComponent<engine::Image>();
        c->playerAvatars = {"avatar_a", "avatar_b"};

        auto& snd = c->soundProps;
        snd.bgMusic = Source("Music");
        snd.defaultBtnSFX = Source("Click");
        snd.nextBtnSFX = Source("NextClick");
        snd.backBtnSFX = Source("BackClick");
        snd.selectionBtnSFX = Source("SelectClick");
        snd.purchaseSFX = Source("Purchase");
        // The sound switch mutes this source, while it disables the button sounds above.
        snd.manualAS.emplace_back(Source("Extra"));

        settings = Object("Settings", nullptr, false);
        c->settingsProps.soundOn = Object("SoundOn", settings);
        c->settingsProps.soundOff = Object("SoundOff", settings);
        c->settingsProps.musicOn = Object("MusicOn", settings);
        c->settingsProps.musicOff = Object("MusicOff", settings);
        c->previous = Object("GfxPrev", settings)->AddComponent<engine::Button>();
        c->next = Object("GfxNext", settings)->AddComponent<engine::Button>();
        // Only Level0 starts lit. A save with level 1 must therefore switch one label off as well
        // as another one on.
        for (std::size_t i = 0; i < 3; ++i) c->graphicsIndex[i] = Object("Level" + std::to_string(i), settings, i == 0);
    }

    void Begin() { runner->RunFor(1.0); }
    SaveData& save() { return SaveData::Instance(); }
    // Takes the parents into account, so anything below a closed panel counts as not shown. Where
    // only an object's own switch matters, the tests read activeSelf() directly. The parameter c
    // hides the fixture's member of that name.
    static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }
    // Together with a check on one particular model, a count of 1 proves that no other bus is left
    // on display.
    int ModelsShown() const {
        int n = 0;
        for (const PlayerProperties& p : c->playerProps) n += Shown(p.playerObject.get()) ? 1 : 0;
        return n;
    }
    // Entries that can be told from the catalogue by name: Saved0, Saved1 and so on. Each has one
    // value for all three stats and one video left, and only entry 0 is unlocked.
    static std::vector<PlayerProps> SavedEntries(int count, int health) {
        std::vector<PlayerProps> out;
        for (int i = 0; i < count; ++i) {
            PlayerProps p;
            p.playerName = std::string("Saved") + std::to_string(i);
            p.playerHealth = p.playerDamage = p.playerRange = health;
            p.WatchVideoCount = 1;
            p.isLocked = i != 0;
            out.push_back(p);
        }
        return out;
    }
    // The progress the store holds, as the next start would read it.
    static SaveData Stored() {
        // If the text cannot be parsed, the expectation records a failure and this default record
        // is returned, so the calling test can go on.
        SaveData copy;
        auto json = engine::JsonParse(engine::Prefs::GetString("Json", ""));
        EXPECT_TRUE(json.has_value());
        if (json) copy.Overwrite(*json);
        return copy;
    }

    testing_support::LogCapture log;
    std::unique_ptr<engine::HeadlessRunner> runner;
    // c, price, settings and the cards point into the world that runner owns. They are valid only
    // until the runner is reset or the scene is replaced.
    Zarn_PlayerSelection* c = nullptr;
    engine::Text* price = nullptr;
    GameObject* settings = nullptr;
    std::vector<engine::Button*> cards;
};

TEST_F(PlayerSelectionTest, FirstStartSavesOneEntryPerConfiguredBusAndShowsTheFirst) {
    Begin();
    EXPECT_TRUE(GameManager::Instance().Initialized);
    const SaveData stored = Stored();
    // Must stop the test on failure, since the loop below indexes Players by the size of kBuses.
    ASSERT_EQ(stored.Players.size(), std::size(kBuses));
    for (std::size_t i = 0; i < std::size(kBuses); ++i) {
        SCOPED_TRACE(kBuses[i].name);
        EXPECT_EQ(stored.Players[i].playerName, kBuses[i].name);
        EXPECT_EQ(stored.Players[i].playerHealth, kBuses[i].health);
        EXPECT_EQ(stored.Players[i].isLocked, kBuses[i].locked);
        EXPECT_EQ(stored.Players[i].WatchVideoCount, kBuses[i].videos);
    }
    EXPECT_EQ(c->playerCounter, 0);
    EXPECT_EQ(ModelsShown(), 1);
    EXPECT_TRUE(Shown(c->playerProps[0].playerObject.get()));
    // The bars show a stat as a share of 100: Alpha's health of 40 fills 0.40 and its range of 35
    // fills 0.35.
    EXPECT_FLOAT_EQ(c->playerStats.healthFill->fillAmount(), 0.40f);
    EXPECT_FLOAT_EQ(c->playerStats.rangeFill->fillAmount(), 0.35f);
    EXPECT_TRUE(Shown(c->uIElements.nextBtn.get()));
    EXPECT_FALSE(Shown(c->uIElements.buyBtn.get()));
    // The start shows zero coins as 000; after a purchase the same label shows a plain 0.
    EXPECT_EQ(c->uIElements.totalCoins->text, "000");
    // The content object has six children but only five cards, since RowTitle carries no BusCard
    // and is passed over.
    EXPECT_EQ(c->busCards.size(), std::size(kBuses));
    EXPECT_TRUE(c->busCards[0]->cardHover->enabled());
    EXPECT_FALSE(c->busCards[1]->cardHover->enabled());
    EXPECT_TRUE(log.Has("player_selection_started=====player_selection_started======started"));
}

// A save from an older catalogue: what it holds wins, what it lacks is added, and a bus the
// catalogue flags for an update takes its new stats and restarts its videos, keeping its lock.
TEST_F(PlayerSelectionTest, SavedEntriesWinNewOnesAreAddedAndAFlaggedOneIsUpdated) {
    // With three saved entries the last two buses have to come from the catalogue; with five there
    // is nothing to add.
    for (int saved : {3, 5}) {
        SCOPED_TRACE(std::to_string(saved) + " saved");
        // Each case needs a garage that has not started yet, so the fixture is taken down and set
        // up again. From here c is the new controller.
        TearDown();
        SetUp();
        GameManager::Instance().Initialized = true;   // the menu before loaded the progress
        // Begins with a default record, so that nothing the first pass saved mixes into the
        // second.
        save() = SaveData{};
        save().Players = SavedEntries(saved, 11);
        // The catalogue has this bus locked and the save has it unlocked. Together with the update
        // flag below, this shows which side decides the lock.
        save().Players[2].isLocked = false;
        c->playerProps[2].updateNow = true;
        Begin();
        ASSERT_EQ(save().Players.size(), 5u);
        // Entry 1 is not flagged, so all of it stays as saved: the name, the health of 11 and one
        // video left, where the catalogue says Bravo, 55 and 2.
        EXPECT_EQ(save().Players[1].playerName, "Saved1");
        EXPECT_EQ(save().Players[1].playerHealth, 11);
        EXPECT_EQ(save().Players[1].WatchVideoCount, 1);
        EXPECT_EQ(save().Players[2].playerName, "Charlie");
        EXPECT_EQ(save().Players[2].playerHealth, 70);
        EXPECT_EQ(save().Players[2].WatchVideoCount, 3);
        EXPECT_FALSE(save().Players[2].isLocked) << "an update keeps the lock state";
        if (saved == 3) {
            EXPECT_EQ(save().Players[4].playerName, "Echo");
            EXPECT_TRUE(save().Players[4].isLocked);
            EXPECT_EQ(save().Players[4].WatchVideoCount, 5);
        } else {
            EXPECT_EQ(save().Players[4].playerName, "Saved4");
        }
        // The configured list now carries what the save says.
        EXPECT_EQ(c->playerProps[1].playerName, "Saved1");
        EXPECT_EQ(c->playerProps[1].playerHealth, 11);
        EXPECT_FALSE(c->playerProps[2].isLocked);
        EXPECT_EQ(Stored().Players.size(), 5u);
    }
}

TEST_F(PlayerSelectionTest, ArrowsWrapAroundAndWriteTheSelectedVehicle) {
    Begin();
    // One step left of bus 0 is the last of five, index 4, and one step right of that is 0 again.
    c->LeftSelectionBtn();
    EXPECT_EQ(c->playerCounter, 4);
    // The arrows choose as well as show: they write the session's vehicle, which a click on a card
    // does not do.
    EXPECT_EQ(GameManager::Instance().selectedPlayer, 4);
    EXPECT_TRUE(Shown(c->playerProps[4].playerObject.get()));
    EXPECT_EQ(ModelsShown(), 1);
    c->RightSeletionBtn();
    EXPECT_EQ(c->playerCounter, 0);
    EXPECT_EQ(GameManager::Instance().selectedPlayer, 0);
    c->RightSeletionBtn();
    EXPECT_EQ(c->playerCounter, 1);
    EXPECT_EQ(ModelsShown(), 1);
    EXPECT_TRUE(c->busCards[1]->cardHover->enabled());
    EXPECT_FALSE(c->busCards[0]->cardHover->enabled());

    // Jumps straight to an index and, like the arrows, writes the choice to the session.
    c->ScrollSelect(3);
    EXPECT_EQ(c->playerCounter, 3);
    EXPECT_EQ(GameManager::Instance().selectedPlayer, 3);
    c->ScrollSelect(9);   // no such bus: nothing moves
    EXPECT_EQ(c->playerCounter, 3);
}

TEST_F(PlayerSelectionTest, ACardShowsItsBusWithoutChoosingIt) {
    Begin();
    // Has to succeed before the effects are worth checking: a button that refused the click would
    // leave bus 0 on show.
    ASSERT_TRUE(cards[2]->Click());
    EXPECT_EQ(c->playerCounter, 2);
    // The screen has moved to bus 2 while the session keeps 0. A card is only a look at the bus;
    // the choice is made by an arrow or by PlayLevel().
    EXPECT_EQ(GameManager::Instance().selectedPlayer, 0);
    EXPECT_TRUE(Shown(c->playerProps[2].playerObject.get()));
    EXPECT_TRUE(Shown(c->uIElements.buyBtn.get()));
    EXPECT_FALSE(Shown(c->uIElements.nextBtn.get()));
    EXPECT_TRUE(Shown(c->uIElements.buyingCoinSlot.get()));
    // Charlie is locked, costs 3000 and needs 3 videos, so both offers appear with its own numbers
    // and the Next button gives way to them.
    EXPECT_EQ(price->text, "3000");
    EXPECT_TRUE(Shown(c->uIElements.buyVideoBtn.get()));
    EXPECT_EQ(c->uIElements.watchVideoCount->text, "3");
}

TEST_F(PlayerSelectionTest, TheFirstBusNeverOffersAVideo) {
    save().Players = SavedEntries(5, 50);
    save().Players[0].isLocked = true;   // an edited save: locked, with videos to watch
    save().Players[0].WatchVideoCount = 3;
    GameManager::Instance().Initialized = true;
    Begin();
    EXPECT_TRUE(Shown(c->uIElements.buyBtn.get()));
    // The entry is locked with videos left, which brings up the video button for Saved1 one step
    // to the right. The first bus is the exception and offers only the purchase.
    EXPECT_FALSE(Shown(c->uIElements.buyVideoBtn.get()));
    c->RightSeletionBtn();
    EXPECT_TRUE(Shown(c->uIElements.buyVideoBtn.get()));
}

TEST_F(PlayerSelectionTest, CoinsEqualToThePriceBuyTheBusAndLeaveZero) {
    Begin();
    // Exactly Bravo's price, the smallest amount that must be enough: 1500 - 1500 leaves 0.
    save().Coins = 1500;
    c->RightSeletionBtn();
    c->BuyBtn();
    EXPECT_EQ(save().Coins, 0);
    EXPECT_EQ(c->uIElements.totalCoins->text, "0");
    EXPECT_EQ(c->uIElements.requiredCoins->text, "1500");
    // The lock has to open in the controller's list and in the store. With the list alone, the bus
    // would be locked again at the next start.
    EXPECT_FALSE(c->playerProps[1].isLocked);
    EXPECT_FALSE(Stored().Players[1].isLocked);
    EXPECT_EQ(Stored().Coins, 0);
    EXPECT_TRUE(Shown(c->uIElements.nextBtn.get()));
    EXPECT_FALSE(Shown(c->uIElements.buyBtn.get()));
    EXPECT_FALSE(Shown(c->uIElements.buyingCoinSlot.get()));
    EXPECT_FALSE(Shown(c->uIElements.buyVideoBtn.get()));

    // An owned bus is never paid for again, whatever calls the purchase.
    save().Coins = 5000;
    // Called directly, past BuyBtn(), so the purchase itself must notice that the bus is owned.
    // Without that check it would take another 1500 and leave 3500.
    c->BuyWithCoins();
    EXPECT_EQ(save().Coins, 5000);
}

TEST_F(PlayerSelectionTest, TooFewCoinsShowTheNoticeForASecondAndAHalfAndChangeNothing) {
    Begin();
    // One coin short of Bravo's 1500.
    save().Coins = 1499;
    c->RightSeletionBtn();
    c->BuyBtn();
    EXPECT_EQ(save().Coins, 1499);
    EXPECT_TRUE(c->playerProps[1].isLocked);
    EXPECT_TRUE(c->uIElements.notEnoughCoins->isVisible());
    // The first tap alone would keep the notice up until 1.5 s. The second tap at 1.0 s moves the
    // end to 2.5 s, so the notice is still there at 2.0 s and gone at 2.6 s. If the first timer
    // kept running, it would hide the notice at 1.5 s.
    runner->RunFor(1.0);
    c->BuyBtn();   // a second tap keeps the notice up for its full time again
    runner->RunFor(1.0);
    EXPECT_TRUE(c->uIElements.notEnoughCoins->isVisible());
    runner->RunFor(0.6);
    EXPECT_FALSE(c->uIElements.notEnoughCoins->isVisible());
    EXPECT_TRUE(Stored().Players[1].isLocked);

    c->BuyBtn();
    // Closing the popup takes the notice down at once, without waiting for its time to run out.
    c->CancelPopup();
    EXPECT_FALSE(c->uIElements.notEnoughCoins->isVisible());
}

TEST_F(PlayerSelectionTest, TwoVideosUnlockABusThatNeedsTwo) {
    Begin();
    c->RightSeletionBtn();
    // Called directly, as if a video had just ended. The count runs down: Bravo starts at 2, the
    // first video leaves 1, and the second reaches 0 and opens the lock.
    c->RewardVideoCompleted();
    EXPECT_EQ(save().Players[1].WatchVideoCount, 1);
    EXPECT_EQ(c->uIElements.watchVideoCount->text, "1");
    EXPECT_TRUE(c->playerProps[1].isLocked);
    // The count is stored after the first video too, so a player who quits halfway has just one
    // more to watch.
    EXPECT_EQ(Stored().Players[1].WatchVideoCount, 1);
    c->RewardVideoCompleted();
    EXPECT_FALSE(c->playerProps[1].isLocked);
    EXPECT_FALSE(Stored().Players[1].isLocked);
    EXPECT_TRUE(Shown(c->uIElements.nextBtn.get()));
    EXPECT_FALSE(Shown(c->uIElements.buyVideoBtn.get()));
}

TEST_F(PlayerSelectionTest, WithoutAVideoTheNoInternetNoticeShowsAndNothingWaits) {
    Begin();
    c->RightSeletionBtn();
    // No video can be shown here, so the call must end with the notice up and the flag clear. A
    // flag left set would go on blocking purchases, as the second half of the test shows.
    c->BuyVideoButton();
    EXPECT_FALSE(c->isVideoAdPlaying);
    EXPECT_TRUE(c->uIElements.noInternet->isVisible());
    runner->RunFor(1.6);
    EXPECT_FALSE(c->uIElements.noInternet->isVisible());

    // While a video runs the coin purchase waits for it.
    save().Coins = 10000;
    // The coins would pay for Bravo several times over, so it is this flag alone that holds the
    // purchase back.
    c->isVideoAdPlaying = true;
    c->BuyBtn();
    EXPECT_EQ(save().Coins, 10000);
    EXPECT_TRUE(c->playerProps[1].isLocked);
}

TEST_F(PlayerSelectionTest, PlayTakesTheShownBusOnAndALockedOneNowhere) {
    Begin();
    c->RightSeletionBtn();
    // Bravo is shown but still locked, so the call neither starts leaving nor opens the loading
    // panel.
    c->PlayLevel();
    EXPECT_FALSE(c->IsLeaving());
    EXPECT_FALSE(Shown(c->uIElements.loadingPanel.get()));

    c->LeftSelectionBtn();
    // The arrow has just written 0, so another number is put in its place. Finding 0 again below
    // proves that PlayLevel() itself writes the bus on show.
    GameManager::Instance().selectedPlayer = 3;
    c->PlayLevel();
    EXPECT_TRUE(Shown(c->uIElements.loadingPanel.get()));
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.selectedPlayer, 0);
    EXPECT_EQ(gm.selectedTexture, 0);
    EXPECT_EQ(gm.SessionStatus, 1);
    EXPECT_TRUE(log.Has("player_selection_to_level_selection=====player_selection_to_level_selection======completed"));
    // The old controller disappearing marks the change of scene. It is looked up by type and not
    // through c, which points into the old scene and must not be used after the load.
    ASSERT_TRUE(runner->RunUntil([] { return engine::FindObjectOfType<Zarn_PlayerSelection>() == nullptr; }, 2.0));
    EXPECT_NE(scene().Find("NewMyLevelSelection"), nullptr);
}

TEST_F(PlayerSelectionTest, ASceneThatCannotLoadGivesTheGarageBack) {
    Begin();
    // Emptied only now, so that the garage starts normally and BackBtn() then asks for a name that
    // cannot be loaded.
    engine::SceneManager::ClearRegistry();
    c->BackBtn();
    // The line is logged when leaving begins, so it appears even though the load fails. What the
    // failure must undo is the leaving state and the loading panel.
    EXPECT_TRUE(log.Has("player_selection_to_main_menu=====player_selection_to_main_menu======completed"));
    runner->RunFor(0.5);
    EXPECT_FALSE(c->IsLeaving());
    EXPECT_FALSE(Shown(c->uIElements.loadingPanel.get()));
}

TEST_F(PlayerSelectionTest, SoundSwitchesTheButtonSoundsBothWaysAndMusicHoldsItsOwn) {
    Begin();
    auto& snd = c->soundProps;
    // A toggle, with sound on by default. It disables the button sounds but only mutes the sources
    // in manualAS.
    c->AdjustSound();
    EXPECT_FALSE(save().isSound);
    EXPECT_FALSE(snd.defaultBtnSFX->enabled());
    EXPECT_FALSE(snd.selectionBtnSFX->enabled());
    EXPECT_TRUE(snd.manualAS[0]->mute);
    EXPECT_TRUE(Shown(c->settingsProps.soundOff.get()) || !Shown(settings));
    // The settings panel is closed, so nothing in it is visible either way; the object's own flag
    // tells which side of the switch is set.
    EXPECT_FALSE(c->settingsProps.soundOn->activeSelf());
    c->AdjustSound();
    EXPECT_TRUE(snd.defaultBtnSFX->enabled());
    EXPECT_TRUE(snd.purchaseSFX->enabled());
    EXPECT_FALSE(snd.manualAS[0]->mute);

    c->AdjustMusic();
    EXPECT_FALSE(snd.bgMusic->enabled());
    // Music off takes the default and the next button sound with it, but leaves the back button
    // sound alone.
    EXPECT_FALSE(snd.defaultBtnSFX->enabled());
    EXPECT_FALSE(snd.nextBtnSFX->enabled());
    EXPECT_TRUE(snd.backBtnSFX->enabled());
    EXPECT_TRUE(c->settingsProps.musicOff->activeSelf());
    c->AdjustVibration();   // the other switches leave the music's sounds as they are
    // The sound setting itself is on at this point, so applying it again without regard to the
    // music would enable this source.
    EXPECT_FALSE(snd.defaultBtnSFX->enabled());
    c->AdjustMusic();
    EXPECT_TRUE(snd.bgMusic->enabled());
    EXPECT_TRUE(snd.bgMusic->isPlaying());
    EXPECT_TRUE(snd.defaultBtnSFX->enabled());
    EXPECT_TRUE(c->settingsProps.musicOn->activeSelf());

    // Both calls write the same flag, each with a fixed value, so pressing one side twice would
    // not flip it.
    c->LeftControls();
    EXPECT_FALSE(save().isRightControls);
    c->RightControls();
    EXPECT_TRUE(save().isRightControls);
}

TEST_F(PlayerSelectionTest, GraphicsArrowsStepOnlyWhileThePanelIsOpenAndStopAtTheEnds) {
    // Set in the live record and, with the session marked as loaded, kept by the start. Level 1
    // leaves room to step either way.
    save().GraphicLevel = 1;
    GameManager::Instance().Initialized = true;
    Begin();
    // The panel was closed at start: the arrows of the start-up changed nothing.
    EXPECT_EQ(save().GraphicLevel, 1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(c->graphicsIndex[1]->activeSelf());
    EXPECT_FALSE(c->graphicsIndex[0]->activeSelf());

    // With the panel open the arrows count. One step reaches 2, the last level, where Next is
    // switched off and another press changes nothing; two steps back reach 0, where the same
    // happens to Previous.
    settings->SetActive(true);
    c->SetGraphicsNext();
    EXPECT_EQ(save().GraphicLevel, 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_FALSE(c->next->interactable());
    EXPECT_TRUE(c->previous->interactable());
    c->SetGraphicsNext();
    EXPECT_EQ(save().GraphicLevel, 2);
    c->SetGraphicsPrevious();
    c->SetGraphicsPrevious();
    EXPECT_EQ(save().GraphicLevel, 0);
    EXPECT_TRUE(c->graphicsIndex[0]->activeSelf());
    EXPECT_FALSE(c->previous->interactable());
    EXPECT_EQ(Stored().GraphicLevel, 0);
}

} // namespace
