/*
 * Plays whole runs without a window, with a presenter that ends each ad as a script says, and
 * checks panels, counters and the save afterwards. The tests with cases restart the game for each
 * one, set up what differs, wait until the ad they need is loaded, queue the script and only then
 * press the button that shows it. Time::held tells whether the game is waiting behind a
 * full-screen ad, so it marks both the start and the end of a show. The offline test instead cuts
 * the network before the run starts and restores it midway.
 */
#include "e2e/AdsFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/PlaceholderName.h"
#include "engine/storage/Json.h"
#include "game/core/Zarn_SaveLoad.h"
#include "scenes/ContentData.h"
#include "scenes/RemoteConfigObject.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// The ads as a player meets them in a highway run, through the game's own buttons: the revive
// video, the double-coins ad, the interstitials at the pause and the run's end, the banners
// around full-screen ads and the game started without a network.

namespace ads_e2e {
namespace {

using game::AdViewState;
using game::SaveData;

// Reads the stored text and not the SaveData in memory, so it proves that a save was written. A
// save that does not parse or has no Coins gives -1, which no expected sum equals.
int SavedCoins() {
    auto parsed = engine::JsonParse(engine::Prefs::GetString(game::Zarn_SaveLoad::kPrefsKey, ""));
    return parsed ? parsed->value("Coins", -1) : -1;
}

// Text under an inactive object counts as empty, so an empty result means that the player sees no
// countdown.
std::string SafeText(const game::Zarn_GameController& c) {
    const engine::Text* t = c.safeText.get();
    return t && t->gameObject()->activeInHierarchy() ? t->text : "";
}

TEST_F(AdsFlow, TheReviveVideoPaysOnlyAWatchedVideoAndTheOfferWaitsOtherwise) {
    struct Case {
        const char* what;
        std::function<void()> beforePress;   // what changed between the offer and the tap
        AdShowScript show;                   // empty: nothing can be shown
        bool revived;
    };
    // The first case is revived at once, the second on another try, and the third has to decline
    // because no video can come.
    const Case cases[] = {
        {"watched to the reward", [] {}, Watched(), true},
        {"closed before the reward", [] {}, ClosedEarly(), false},
        {"the network gone", [] { engine::Net::SetOffline(true); }, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Restart(false);
        Start(0);
        ASSERT_TRUE(Until([] { return game::Zarn_AdsManager::IsVideoAvailable(); }, 3.0));
        ASSERT_NO_FATAL_FAILURE(LastCrash());
        ASSERT_TRUE(Until([&] { return Offered(); }, 3.0)) << "a video is in: the revive is offered";
        // Counts are taken just before the press and compared as differences, so that only this
        // tap is measured.
        const int shown = Presented(AdFormat::Rewarded);
        const int paid = Ads().counters().rewardsPaid;

        k.beforePress();
        // The script must be queued before the press, because the press starts the show. Without a
        // network no show is expected, so none is queued.
        if (!k.show.empty()) Next(k.show);
        ASSERT_TRUE(Press("ReviveVideoBtn"));
        Frames(2);
        EXPECT_EQ(Presented(AdFormat::Rewarded), shown + (k.show.empty() ? 0 : 1));
        EXPECT_EQ(engine::Time::held(), !k.show.empty()) << "the game waits behind the video";
        EXPECT_EQ(c->intenetnotavailable->activeSelf(), k.show.empty()) << "no video: the player is told";

        // Longer than either script, which close at 1.5 and 1.0 seconds, so the show is over and
        // any reward is paid.
        Seconds(2.5);
        EXPECT_FALSE(engine::Time::held());
        EXPECT_EQ(Ads().counters().rewardsPaid, paid + (k.revived ? 1 : 0));
        EXPECT_FALSE(c->isEnd);
        if (!k.revived) {
            EXPECT_TRUE(Offered()) << "the offer stays for another try or a decline";
            EXPECT_FALSE(c->intenetnotavailable->activeSelf()) << "the notice goes after a moment";
            if (!k.show.empty()) {
                // The game stands at time scale 0 under the offer, and the next video still comes.
                ASSERT_TRUE(Until([] { return game::Zarn_AdsManager::IsVideoAvailable(); }, 3.0));
                Next(Watched());
                ASSERT_TRUE(Press("ReviveVideoBtn"));
                Seconds(2.5);
                // The first try paid nothing, so the total is one above the count from before both
                // tries.
                EXPECT_EQ(Ads().counters().rewardsPaid, paid + 1) << "the second try pays";
                EXPECT_FALSE(Offered());
                // The second try revived the bus and took the offer away, so there is nothing left
                // to decline.
                continue;
            }
            // Reached only with the network gone.
            ASSERT_TRUE(Press("ReviveSkipBtn"));
            EXPECT_TRUE(Until([&] { return c->isEnd; }, 6.0)) << "and it still takes the decline";
            continue;
        }
        EXPECT_FALSE(Offered());
        // Reviving gives no life back: the run goes on with none left, protected for the length of
        // the countdown.
        EXPECT_EQ(bus->lives, 0);
        ASSERT_TRUE(Until([&] { return SafeText(*c) == "YOU'RE SAFE FOR 3"; }, 2.0));
        EXPECT_EQ(engine::Time::timeScale, 1.0f) << "the bus drives on during the safe countdown";
        ASSERT_TRUE(Until([&] { return SafeText(*c).empty(); }, 7.0));
        EXPECT_FALSE(c->isEnd);
    }
}

TEST_F(AdsFlow, DoubleCoinsPaysTheRunTwiceOnceAndASkipBooksItOnce) {
    constexpr int kRunCoins = 40;
    struct Case {
        const char* what;
        AdShowScript show;   // empty: the player skips the offer's countdown
        int booked;          // times the run's coins reach the save
        int skips;
    };
    // The reward may come twice, or 0.05 seconds after the close, and still has to double the run
    // exactly once. Declining during the countdown is no skip in the counters, since no ad was
    // running.
    const Case cases[] = {
        {"watched", Watched(), 2, 0},
        {"its reward reported twice",
         {{AdShowEventKind::Opened, 0.0}, {AdShowEventKind::RewardEarned, 1.0}, {AdShowEventKind::RewardEarned, 1.1},
          {AdShowEventKind::Closed, 1.5}},
         2, 0},
        {"its reward right after the close",
         {{AdShowEventKind::Opened, 0.0}, {AdShowEventKind::Closed, 1.0}, {AdShowEventKind::RewardEarned, 1.05}},
         2, 0},
        {"closed without the reward", ClosedEarly(), 1, 1},
        {"NO THANKS in the countdown", {}, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Restart(false);
        SaveData::Instance().Coins = 100;
        // Memory and the stored save both start at 100, so the two checks at the end can expect
        // the same sum.
        game::Zarn_SaveLoad::SaveProgress();
        Start(0);
        ASSERT_TRUE(Until([] { return Ads().IsRewardedInterstitialAvailable(); }, 3.0));
        c->coinCount = kRunCoins;   // what the run earned by its passes
        ASSERT_NO_FATAL_FAILURE(LastCrash());
        ASSERT_TRUE(Until([&] { return Offered(); }, 3.0));
        ASSERT_TRUE(Press("ReviveSkipBtn"));
        ASSERT_TRUE(Until([&] { return c->rewardedInterstitialPanel->activeSelf(); }, 1.0));
        EXPECT_FALSE(c->isEnd) << "nothing is booked while the offer counts down";

        if (k.show.empty()) {
            ASSERT_TRUE(Press("DoubleCoinsSkipBtn"));
        } else {
            Next(k.show);
            // The show starts by itself once the countdown ends, so the script has to be queued
            // while the offer is still counting.
            ASSERT_TRUE(Until([] { return engine::Time::held(); }, 5.0)) << "the ad starts after the countdown";
            EXPECT_EQ(Presented(AdFormat::RewardedInterstitial), 1);
        }
        ASSERT_TRUE(Until([&] { return c->isEnd; }, 4.0));
        Seconds(3.0);   // anything late has arrived by now
        // 40 coins booked twice give 100 + 80 = 180, and booked once 140.
        EXPECT_EQ(SaveData::Instance().Coins, 100 + k.booked * kRunCoins);
        EXPECT_EQ(SavedCoins(), 100 + k.booked * kRunCoins);
        // The run's own coins are one booking and a paid reward is the other, hence booked - 1.
        // These counts are not differences, so each case needs Restart to begin them at zero.
        EXPECT_EQ(Ads().counters().rewardsPaid, k.booked - 1);
        EXPECT_EQ(Ads().counters().skipsRun, k.skips);
        // A doubled run ends on the success panel, any other on the level complete panel.
        EXPECT_TRUE((k.booked == 2 ? c->gameplay_UI.successPanel : c->gameplay_UI.levelCompletePanel)->activeSelf());
        if (k.show.empty()) {
            EXPECT_EQ(Presented(AdFormat::RewardedInterstitial), 0);
        }
    }
}

// This run's remote document: the bundled one with one switch changed. The last run cached the
// same value, so the switch holds from the start, before the fetch answers.
void RemoteSwitch(const std::filesystem::path& folder, const char* key, bool value) {
    auto doc = engine::JsonParse(std::string(scenes::ContentData::EmbeddedFile(scenes::kRemoteConfigFile)));
    // A fatal check only leaves this function, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(doc);
    (*doc)[key] = value;
    const std::filesystem::path file = folder / "remote_switches.json";
    std::ofstream(file) << doc->dump();
    // Has to come before the run starts, so that its start-up fetch reads this file.
    scenes::SetRemoteConfigSourceForRun(file.string());
    bool cached = false;
    // The cache uses another name for the switch than the document does, so the table translates
    // remoteKey to storeKey. Switches without a remote key are passed over.
    for (const game::AdsRemoteConfigManager::Switch& s : game::AdsRemoteConfigManager::Switches())
        if (s.remoteKey && std::string(s.remoteKey) == key) {
            engine::Prefs::SetInt(s.storeKey, value ? 1 : 0);
            cached = true;
        }
    // A key that matches no switch would leave the case testing nothing, so it fails here by name.
    ASSERT_TRUE(cached) << key;
}

TEST_F(AdsFlow, ThePauseAndRunEndInterstitialsFollowTheRemoteSwitches) {
    struct Case {
        const char* what;
        const char* key;   // null: the bundled document as it is
        bool value;
        bool loaded;       // the network started and brought the interstitial
        bool shown;
    };
    // Loaded and shown differ on purpose: hiding all ads keeps the interstitial from being loaded,
    // while turning off Gameplay only keeps a loaded one from showing.
    const Case cases[] = {
        {"the bundled switches", nullptr, false, true, true},
        {"HideAllAds", "HideAllAds", true, false, false},
        {"Gameplay off", "Gameplay", false, true, false},
        // The highway pause asks at the Gameplay placement; OnPause is the pick-up mode's.
        {"OnPause off", "OnPause", false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Restart(false);
        if (k.key) {
            ASSERT_NO_FATAL_FAILURE(RemoteSwitch(dataDir, k.key, k.value));
        }
        Start(0);
        ASSERT_TRUE(AwaitSwitches());
        // Where nothing is to load, this waits out the full time limit and has to come back false.
        EXPECT_EQ(AwaitInterstitial(), k.loaded);
        const int before = Ads().counters().interstitialShows;

        // Queued in every case, so that a show that should not happen would still close after a
        // second.
        Next(ClosedEarly());
        ASSERT_TRUE(Press("PauseBtn"));
        Frames(2);
        EXPECT_TRUE(c->gameplay_UI.pausePanel->activeSelf());
        EXPECT_EQ(Presented(AdFormat::Interstitial), k.shown ? 1 : 0);
        EXPECT_EQ(Ads().counters().interstitialShows, before + (k.shown ? 1 : 0));
        EXPECT_EQ(engine::Time::held(), k.shown);
        ASSERT_TRUE(Until([] { return !engine::Time::held(); }, 3.0));
        ASSERT_TRUE(Press("ResumeBtn"));
        Seconds(0.5);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);

        // The end of the run asks at the same placement, for the interstitial loaded since.
        body->SetPosition(highway_e2e::Vec3(17.5f, BusAt().y, BusAt().z));
        // x = 17.5 is the middle of the off-road volume, which starts at 12.5 and is 10 wide.
        // Leaving the road may bring the revive offer first, and the run ends only once that is
        // declined.
        ASSERT_TRUE(Until([&] { return c->isEnd || Offered(); }, 4.0));
        if (Offered()) {
            ASSERT_TRUE(Press("ReviveSkipBtn"));
        }
        ASSERT_TRUE(Until([&] { return c->isEnd; }, 4.0));
        Frames(2);
        // The total for the case: one show at the pause and one at the end, or none at all.
        EXPECT_EQ(Presented(AdFormat::Interstitial), k.shown ? 2 : 0);
    }
}

TEST_F(AdsFlow, TheBannerStepsAsideForAnInterstitialAndTheChosenOneComesBack) {
    struct Case {
        const char* what;
        bool adaptiveAfter;
    };
    for (const Case& k : {Case{"standard after", false}, Case{"adaptive after", true}}) {
        SCOPED_TRACE(k.what);
        Restart(false);
        ASSERT_TRUE(runner->LoadScene("MyMainMenu"));
        Frames(1);
        MyAdsManager& ads = Ads();
        engine::GameObject* simple = ads.simpleBanner.get();
        engine::GameObject* adaptive = ads.adaptiveBannerScreen.get();
        ASSERT_NE(simple, nullptr);
        ASSERT_NE(adaptive, nullptr);
        // The standard banner has to be up first, or its disappearance behind the interstitial
        // would prove nothing.
        ASSERT_TRUE(Until([&] { return ads.admobBannerViewState == AdViewState::IsShowing; }, 3.0))
            << "the main menu shows the banner";
        EXPECT_TRUE(simple->activeSelf());
        EXPECT_FALSE(adaptive->activeSelf());
        ASSERT_TRUE(AwaitInterstitial());

        // The choice is made while the standard banner is showing, so the adaptive case checks
        // that the new choice returns and not the banner that was hidden.
        ads.SwitchToggle(k.adaptiveAfter);
        Next(ClosedEarly());
        game::Zarn_AdsManager::ShowInterstitial(game::PlaceholderName::MainMenu);
        // Waits for both the manager's state and the held game, so the banners are checked during
        // the show.
        ASSERT_TRUE(Until([&] { return ads.admobInterstitialViewState == AdViewState::IsShowing && engine::Time::held(); }, 1.0));
        Frames(2);
        EXPECT_FALSE(simple->activeSelf()) << "no banner over a full-screen ad";
        EXPECT_FALSE(adaptive->activeSelf());
        EXPECT_EQ(ads.admobBannerViewState, AdViewState::IsLoaded) << "hidden, kept for later";

        ASSERT_TRUE(Until([] { return !engine::Time::held(); }, 3.0));
        Seconds(0.5);   // a banner not yet loaded has come by now
        EXPECT_EQ(simple->activeSelf(), !k.adaptiveAfter);
        EXPECT_EQ(adaptive->activeSelf(), k.adaptiveAfter);
        // The banner not chosen stays off the screen: the adaptive one was never asked for and is
        // Idle, the standard one is loaded but hidden.
        EXPECT_EQ(ads.admobAdaptiveViewState, k.adaptiveAfter ? AdViewState::IsShowing : AdViewState::Idle);
        EXPECT_EQ(ads.admobBannerViewState, k.adaptiveAfter ? AdViewState::IsLoaded : AdViewState::IsShowing);
    }
}

TEST_F(AdsFlow, OfflineAtTheStartTheRunSaysSoAndTheNetworkStartsOnceItIsBack) {
    // Must come before Start, so that the game's start-up already finds no network.
    engine::Net::SetOffline(true);
    Start(0);
    MyAdsManager& ads = Ads();
    engine::GameObject* panel = ads.noInternetPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Until([&] { return panel->activeSelf(); }, 2.0)) << "the no-internet notice shows in the run";
    // Goes a second past the start-up delay, so a start that ignored the missing network would
    // have happened by now.
    Seconds(MyAdsManager::kStartUpDelay + 1.0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(ads.isAdmobInitialized);
    EXPECT_EQ(engine::AdNetwork::liveAds(), 0u) << "nothing is asked for offline";
    EXPECT_FALSE(c->isEnd) << "the run goes on beneath the notice";

    engine::Net::SetOffline(false);
    ASSERT_TRUE(Until([&] { return !panel->activeSelf(); }, 2.0));
    ASSERT_TRUE(Until([&] { return ads.isAdmobInitialized; }, 4.0));
    // The late start logs its own message. Has must match whole messages here, since a search for
    // part of one would find the second text inside the first.
    EXPECT_TRUE(log.Has("Initialized After"));
    EXPECT_FALSE(log.Has("Initialized"));
    // Ten times the 0.1 seconds a load takes, so a repeated request would show up as a live ad or
    // a changed state.
    Seconds(1.0);
    // The network is up, but what the run asked for offline is not asked for again.
    EXPECT_EQ(engine::AdNetwork::liveAds(), 0u);
    EXPECT_EQ(ads.admobRewardedViewState, AdViewState::Idle);
    EXPECT_EQ(ads.admobInterstitialViewState, AdViewState::Idle);
    EXPECT_EQ(ads.rewardedInterstitialViewState, AdViewState::Idle);
}

} // namespace
} // namespace ads_e2e
