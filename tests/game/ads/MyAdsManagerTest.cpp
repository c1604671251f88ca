/*
 * Drives the ad manager through loads and shows whose outcomes and timing are scripted, and checks
 * who gets paid, which banner is visible and whether the game is released afterwards. A typical
 * test creates the manager with Make, queues load outcomes, requests an ad, queues the events of
 * the next show, and then runs frames until a state or a time is reached. Outcomes and show
 * scripts have to be queued before the request or show that uses them. The view states tell how
 * far an ad has come, while the time hold tells whether the game stands still under it.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/services/net/Net.h"
#include "game/ads/AdUnits.h"
#include "game/ads/MyAdsManager.h"
#include "support/HeadlessDescs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace game;
using engine::AdErrorCode;
using engine::AdFormat;
using engine::AdNetwork;
using engine::AdShowEventKind;
using engine::AdShowScript;
using engine::AdShowStep;

namespace {

// Sets the resolution of the timing checks: events and callbacks land on frames 0.01 s apart, so
// exact moments below are compared with a margin of a few frames.
constexpr float kFrame = 0.01f;

// One ad manager on a scripted network that the machine can always reach: each load takes the
// outcome queued for it, each show ends as the test scripts it.
class AdsManagerTest : public ::testing::Test {
protected:
    // The runner is a fixture member, so the engine already exists when these two settings are
    // made.
    void SetUp() override {
        engine::Net::AssumeReachable(true);
        AdNetwork::SetScripted(true);
    }

    // Without `startUp` the manager's start-up is stopped, so the network is never started and
    // takes none of the loads the test queues.
    MyAdsManager* Make(AdType type = AdType::TestAds, int memoryMB = 8192, bool startUp = false) {
        engine::GameObject* object = runner.world().activeScene().CreateGameObject("MyAdsManager");
        ads = object->AddComponent<MyAdsManager>();
        // Type and memory are set before the first frame runs, since the manager has its tiers and
        // unit ids from that frame on.
        ads->adType = type;
        ads->deviceMemoryMB = memoryMB;
        for (auto [frame, name] : {std::pair{&ads->simpleBanner, "SimpleBanner"},
                                   std::pair{&ads->adaptiveBannerScreen, "AdaptiveBanner"},
                                   std::pair{&ads->noInternetPanel, "NoInternetPanel"}}) {
            engine::GameObject* g = runner.world().activeScene().CreateGameObject(name);
            // The frames start inactive, so a frame found active later was switched on by the
            // manager.
            g->SetActive(false);
            *frame = g;
        }
        runner.RunFrames(1);
        // The stop comes after the first frame, early in the start-up: the network itself would
        // only be started about two seconds in.
        if (!startUp) ads->StopSequence("StartUp");
        return ads;
    }
    // Runs frames until the condition holds and returns false if the time runs out first, so
    // callers wrap it in ASSERT_TRUE.
    bool Until(const std::function<bool()>& done, double seconds = 5.0) { return runner.RunUntil(done, seconds); }
    // Queues successful loads only, each taking the given seconds; a failing load is queued
    // directly with its error code. The count should match the requests the test is about to
    // cause.
    static void Loads(int count, double seconds = 0.1) {
        for (int i = 0; i < count; ++i) AdNetwork::QueueLoad({AdErrorCode::None, seconds});
    }
    // The seconds in a script count from the moment of the show, not from the previous step.
    static void NextShow(AdShowScript script) { AdNetwork::headlessPresenter().Queue(std::move(script)); }
    bool Frame(const engine::Ref<engine::GameObject>& g) const { return g.get() && g->activeSelf(); }
    // Loads one rewarded ad and waits for it. A failed ASSERT_TRUE leaves only this helper, not
    // the test that called it; the same goes for the two helpers below.
    void LoadRewarded() {
        Loads(1);
        ads->RequestRewardedVideo();
        ASSERT_TRUE(Until([&] { return ads->admobRewardedViewState == AdViewState::IsLoaded; }));
    }
    void LoadRewardedInterstitial() {
        Loads(1);
        ads->RequestAdmobRewardedInterstitial();
        ASSERT_TRUE(Until([&] { return ads->rewardedInterstitialViewState == AdViewState::IsLoaded; }));
    }
    void LoadInterstitial() {
        Loads(1);
        ads->RequestAdmobInterstitial();
        ASSERT_TRUE(Until([&] { return ads->admobInterstitialViewState == AdViewState::IsLoaded; }));
    }

    // Declared first, so it is destroyed last and outlives the log capture; the raw pointer below
    // refers to an object in this runner's scene.
    engine::HeadlessRunner runner{testing_support::FrameLength(kFrame)};
    testing_support::LogCapture log;
    MyAdsManager* ads = nullptr;
    // Counted by the callbacks the tests pass in. Tests that loop set both back to zero before
    // each show.
    int paid = 0;
    int skipped = 0;
};

// ---- Tiers and units --------------------------------------------------------------------------

TEST_F(AdsManagerTest, TheDeviceDecidesWhichRewardedAdStandsBehindAVideo) {
    // Each case asks for both rewarded formats and then for one video, so the result shows which
    // formats the tier allows and which of them serves the offer.
    struct Case {
        AdType type;
        int memoryMB;
        const char* expect;   // "rewarded", "interstitial" or "none"
    };
    const Case cases[] = {
        {AdType::TestAds, 1024, "rewarded"},
        {AdType::LiveAds, 2048, "none"},
        {AdType::LiveAds, 3000, "interstitial"},
        {AdType::LiveAds, 8192, "rewarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.memoryMB) + (c.type == AdType::LiveAds ? " MB live" : " MB test"));
        // Each case gets an engine of its own, because tier and units are settled in the manager's
        // first frame. The network settings from SetUp are applied again for it.
        engine::HeadlessRunner fresh{testing_support::FrameLength(kFrame)};
        engine::Net::AssumeReachable(true);
        AdNetwork::SetScripted(true);
        engine::GameObject* object = fresh.world().activeScene().CreateGameObject("MyAdsManager");
        MyAdsManager* m = object->AddComponent<MyAdsManager>();
        m->adType = c.type;
        m->deviceMemoryMB = c.memoryMB;
        fresh.RunFrames(1);
        // tiers() is static, so it is read only after this case's manager has run its first frame.
        EXPECT_EQ(MyAdsManager::tiers(), TiersFor(c.type, c.memoryMB));
        EXPECT_EQ(m->admobBannerId, AdUnitsFor(c.type, c.memoryMB).admobBannerId) << "units from the first frame";

        const std::string expect = c.expect;
        // One outcome for each of the two requests, even where the tier lets fewer of them load.
        Loads(2);
        m->RequestRewardedVideo();
        m->RequestAdmobRewardedInterstitial();
        fresh.RunFor(0.5);
        EXPECT_EQ(m->admobRewardedViewState == AdViewState::IsLoaded, expect == "rewarded");
        // With "rewarded" both formats load, with "interstitial" only this one, and with "none"
        // neither does.
        EXPECT_EQ(m->rewardedInterstitialViewState == AdViewState::IsLoaded, expect != "none");
        EXPECT_EQ(m->IsAdmobRewardedVideoAvailable(), expect != "none");

        int rewards = 0;
        AdNetwork::headlessPresenter().Queue({{AdShowEventKind::Opened, 0}, {AdShowEventKind::RewardEarned, 0.5},
                                              {AdShowEventKind::Closed, 0.6}});
        m->ShowRewardedVideo([&] { ++rewards; });
        fresh.RunFor(2.0);
        EXPECT_EQ(rewards, expect == "none" ? 0 : 1);
        if (expect == "none") {
            EXPECT_TRUE(log.Has("no video ad to show"));
        }
        if (expect == "interstitial") {
            // The player asked for a rewarded video, but the tier has no such ad, so the rewarded
            // interstitial must have been presented in its place.
            EXPECT_EQ(AdNetwork::headlessPresenter().presented().back().format, AdFormat::RewardedInterstitial);
        }
        // Holds for "none" as well: a refused offer must not leave the game standing still.
        EXPECT_FALSE(engine::Time::held());
    }
}

// ---- Rewards in every order -------------------------------------------------------------------

// Many seeded shows of both rewarded formats, their events in any order and spacing, a reward
// sometimes missing or reported twice: a reward is paid at most once, exactly when it came in
// time (the rewarded ad: any time before its ad goes; the rewarded interstitial: no later than
// its skip's 0.2 s after the close), a rewarded interstitial settles with exactly one of its two
// callbacks, and the game is never left held.
TEST_F(AdsManagerTest, EveryOrderOfOpenRewardAndClosePaysAtMostOnceAndReleasesTheGame) {
    Make();
    // The fixed seed gives the same rounds on every run with the same standard library, so a
    // failing round number can be run again.
    std::mt19937 random(20261225);
    for (int round = 0; round < 120; ++round) {
        // Even rounds show the rewarded ad and odd ones the rewarded interstitial, 60 rounds each.
        const bool interstitial = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + (interstitial ? " rewarded interstitial" : " rewarded"));
        std::uniform_real_distribution<double> gap(0.0, 0.8);
        std::uniform_int_distribution<int> rewards(0, 2);
        AdShowScript script;
        // One open, one close and zero to two rewards; the times are placeholders until the
        // shuffle has fixed the order.
        script.emplace_back(AdShowEventKind::Opened, 0.0);
        script.emplace_back(AdShowEventKind::Closed, 0.0);
        const int rewardEvents = rewards(random);
        for (int i = 0; i < rewardEvents; ++i) script.emplace_back(AdShowEventKind::RewardEarned, 0.0);
        std::shuffle(script.begin(), script.end(), random);
        double t = 0.0;
        // Adds up the gaps so that times never go backwards: gaps of 0.3, 0.5 and 0.1 put the
        // steps at 0.3, 0.8 and 0.9 s. Afterwards t is the time of the last event.
        for (AdShowStep& step : script) step.seconds = t += gap(random);
        // A negative first reward time means that the script has no reward. Only the earliest
        // reward counts, as a second one must change nothing.
        double closedAt = 0.0, firstRewardAt = -1.0;
        for (const AdShowStep& step : script) {
            if (step.kind == AdShowEventKind::Closed) closedAt = step.seconds;
            if (step.kind == AdShowEventKind::RewardEarned && firstRewardAt < 0.0) firstRewardAt = step.seconds;
        }

        paid = skipped = 0;
        if (interstitial) {
            LoadRewardedInterstitial();
            NextShow(script);
            ads->ShowRewardedInterstitialAd([&] { ++paid; }, [&] { ++skipped; });
        } else {
            LoadRewarded();
            NextShow(script);
            ads->ShowRewardedVideo([&] { ++paid; });
        }
        // The two extra seconds leave room for what follows the last event, such as the skip 0.2 s
        // after a close.
        runner.RunFor(t + 2.0);

        // Leaves two frames on either side of the deadline undecided. With a close at 1.0 s, a
        // reward before 1.18 s must be paid and one after 1.22 s must not; in between, only the
        // checks for at most one payment and exactly one callback apply.
        const bool inTime = firstRewardAt >= 0.0 && (!interstitial || firstRewardAt < closedAt + 0.2 - 2 * kFrame);
        const bool late = firstRewardAt >= 0.0 && interstitial && firstRewardAt > closedAt + 0.2 + 2 * kFrame;
        if (inTime) {
            EXPECT_EQ(paid, 1);
        }
        if (firstRewardAt < 0.0 || late) {
            EXPECT_EQ(paid, 0);
        }
        EXPECT_LE(paid, 1);
        if (interstitial) {
            EXPECT_EQ(paid + skipped, 1) << "exactly one of the two callbacks";
        }
        EXPECT_EQ(ads->holding(), 0u);
        EXPECT_FALSE(engine::Time::held());
        // Both formats are unloaded whichever was shown, so that the next round starts from a
        // fresh load.
        ads->UnloadRewarded();
        ads->UnloadRewardedInterstitial();
    }
}

TEST_F(AdsManagerTest, ARewardReportedWellAfterTheCloseIsStillPaidOnce) {
    // The close comes at 0.5 s and the first reward at 1.2 s. The check at 1.1 s finds the shared
    // slot already empty, so the later payment has to come from a callback kept for this show, not
    // from the slot.
    Make();
    LoadRewarded();
    NextShow({{AdShowEventKind::Opened, 0}, {AdShowEventKind::Closed, 0.5}, {AdShowEventKind::RewardEarned, 1.2},
              {AdShowEventKind::RewardEarned, 1.3}});
    ads->ShowRewardedVideo([&] { ++paid; });
    runner.RunFor(1.1);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(MyAdsManager::onRewardedVideoAdsCompleteAction()) << "the offer's slot is cleared 0.5 s after the close";
    runner.RunFor(1.5);
    EXPECT_EQ(paid, 1) << "paid once for one reward reported twice";
}

TEST_F(AdsManagerTest, OffersReplaceEachOtherAndAClosedAdWithoutRewardPaysNothing) {
    Make();
    int first = 0, second = 0;
    // Nothing loaded: the first offer only asks for an ad (0.3 s later, scaled).
    Loads(1, 0.2);
    // This offer has no ad to show, and its callback must not be carried over to the ad that loads
    // because of it: the next offer's callback is the one that gets paid.
    ads->ShowRewardedVideo([&] { ++first; });
    ASSERT_TRUE(Until([&] { return ads->admobRewardedViewState == AdViewState::IsLoaded; }));
    NextShow({{AdShowEventKind::Opened, 0}, {AdShowEventKind::RewardEarned, 0.3}, {AdShowEventKind::Closed, 0.4}});
    ads->ShowRewardedVideo([&] { ++second; });
    runner.RunFor(1.5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    LoadRewarded();
    int third = 0, ended = 0;
    // Added after the second offer is over, so the count covers the third one alone.
    ads->rewardedVideoEnded.AddListener([&] { ++ended; });
    NextShow({{AdShowEventKind::Opened, 0}, {AdShowEventKind::Closed, 0.3}});
    ads->ShowRewardedVideo([&] { ++third; });
    runner.RunFor(2.0);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(ended, 1) << "the offer is over, unpaid";
}

TEST_F(AdsManagerTest, ARewardedInterstitialPaysAfterItsRewardOrSkipsAfterItsClose) {
    Make();
    // One row per way a show can end, with the callback expected and the moment it runs.
    struct Case {
        const char* name;
        AdShowScript script;
        int paid, skipped;
        double settledAt;   // after the show
    };
    // A payment follows its reward by 0.1 s: a reward at 1.0 s is paid at 1.1 s, even with the
    // close at 1.05 s. A skip follows the close or the failure by 0.2 s: a close at 1.0 s skips at
    // 1.2 s, unless a reward at 1.1 s arrives within that wait and is paid at 1.2 s instead.
    const Case cases[] = {
        {"reward just before the close", {{AdShowEventKind::Opened, 0}, {AdShowEventKind::RewardEarned, 1.0}, {AdShowEventKind::Closed, 1.05}}, 1, 0, 1.1},
        {"closed without a reward", {{AdShowEventKind::Opened, 0}, {AdShowEventKind::Closed, 1.0}}, 0, 1, 1.2},
        {"reward just after the close", {{AdShowEventKind::Opened, 0}, {AdShowEventKind::Closed, 1.0}, {AdShowEventKind::RewardEarned, 1.1}}, 1, 0, 1.2},
        {"failed to show", {{AdShowEventKind::FailedToShow, 0}}, 0, 1, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadRewardedInterstitial();
        paid = skipped = 0;
        NextShow(c.script);
        const double shownAt = engine::Time::realtimeSinceStartup;
        // Stays negative if neither callback runs, which then fails the time check as well as the
        // counts.
        double settled = -1.0;
        ads->ShowRewardedInterstitialAd([&] { ++paid, settled = engine::Time::realtimeSinceStartup; },
                                        [&] { ++skipped, settled = engine::Time::realtimeSinceStartup; });
        runner.RunFor(2.5);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(skipped, c.skipped);
        // The tolerance is five frames, half the 0.1 s between the payment delay and the skip
        // delay, so the two cannot be mistaken for each other.
        EXPECT_NEAR(settled - shownAt, c.settledAt, 0.05);
        ads->UnloadRewardedInterstitial();
    }
    // Nothing loaded: a load is asked for and neither callback runs.
    paid = skipped = 0;
    // The load succeeds within the second that follows, yet the ad must not appear by itself: the
    // offer that asked for it is dropped without a callback.
    Loads(1);
    ads->ShowRewardedInterstitialAd([&] { ++paid; }, [&] { ++skipped; });
    EXPECT_EQ(ads->rewardedInterstitialViewState, AdViewState::IsLoading);
    runner.RunFor(1.0);
    EXPECT_EQ(paid + skipped, 0);
}

// ---- Interstitial -----------------------------------------------------------------------------

TEST_F(AdsManagerTest, AnInterstitialLoadsOnDemandShowsOnceLoadedAndReloadsOnlyWhileTimeRuns) {
    Make();
    Loads(1, 0.5);
    ads->ShowInterstitialAd();
    EXPECT_EQ(ads->admobInterstitialViewState, AdViewState::IsLoading) << "the first call only loads";
    // A second call during the load must not be remembered either; once the ad is loaded, nothing
    // has been presented.
    ads->ShowInterstitialAd();
    ASSERT_TRUE(Until([&] { return ads->admobInterstitialViewState == AdViewState::IsLoaded; }));
    EXPECT_TRUE(AdNetwork::headlessPresenter().presented().empty());

    // A show the presenter could not make keeps the same ad for the next call.
    const engine::AdId ad = ads->admobInterstitialView;
    NextShow({{AdShowEventKind::FailedToShow, 0}});
    ads->ShowInterstitialAd();
    ASSERT_TRUE(Until([&] { return ads->admobInterstitialViewState == AdViewState::IsLoaded; }));
    EXPECT_FALSE(engine::Time::held());

    NextShow({{AdShowEventKind::Opened, 0}, {AdShowEventKind::Closed, 0.5}});
    ads->ShowInterstitialAd();
    EXPECT_EQ(ads->admobInterstitialView, ad);
    // The script closes the ad at 0.5 s, so 0.2 s in it is still open.
    runner.RunFor(0.2);
    EXPECT_TRUE(engine::Time::held()) << "the game stands still under the ad";
    EXPECT_EQ(engine::Time::timeScale, 1.0f) << "and its own time scale is left alone";
    // Closed while the game is paused: the reload waits for the game's time.
    engine::Time::timeScale = 0.0f;
    // Idle is reached with the time scale at zero, so the close itself does not depend on the
    // game's time; only the reload does.
    ASSERT_TRUE(Until([&] { return ads->admobInterstitialViewState == AdViewState::Idle; }));
    // An outcome is ready before the wait, so staying Idle can only mean that no load was
    // requested.
    Loads(1);
    runner.RunFor(1.0);
    EXPECT_EQ(ads->admobInterstitialViewState, AdViewState::Idle);
    engine::Time::timeScale = 1.0f;
    ASSERT_TRUE(Until([&] { return ads->admobInterstitialViewState == AdViewState::IsLoaded; }, 1.0));
    // Counts the failed show and the completed one, but not the two calls that found no loaded ad.
    EXPECT_EQ(ads->counters().interstitialShows, 2);
}

TEST_F(AdsManagerTest, ASceneLoadDropsTheLoadedAdsAndAsksForNewOnes) {
    Make();
    LoadInterstitial();
    const engine::AdId before = ads->admobInterstitialView;
    // One outcome for each of the three formats that are requested again, although only the
    // interstitial had been loaded.
    Loads(3);
    ads->OnSceneLoaded();
    // No frame runs after OnSceneLoaded, so the old ad must be gone and the new requests made
    // within the call itself.
    EXPECT_FALSE(AdNetwork::IsLoaded(before));
    EXPECT_NE(ads->admobInterstitialView, before);
    EXPECT_EQ(ads->admobInterstitialViewState, AdViewState::IsLoading);
    EXPECT_EQ(ads->admobRewardedViewState, AdViewState::IsLoading);
    EXPECT_EQ(ads->rewardedInterstitialViewState, AdViewState::IsLoading);
}

// ---- Banners ----------------------------------------------------------------------------------

TEST_F(AdsManagerTest, BannersShowHideAndComeBackWithoutNewRequests) {
    Make();
    Loads(1);
    ads->RequestAndShowAdmobBanner();
    ASSERT_TRUE(Until([&] { return ads->admobBannerViewState == AdViewState::IsShowing; }));
    EXPECT_TRUE(Frame(ads->simpleBanner));
    EXPECT_TRUE(ads->admobBannerView->visible());
    // Hiding keeps the loaded banner: its state goes back to IsLoaded, which is why the next show
    // needs no waiting and no request.
    ads->HideAdmobBanner();
    EXPECT_FALSE(Frame(ads->simpleBanner));
    EXPECT_EQ(ads->admobBannerViewState, AdViewState::IsLoaded);
    ads->RequestAndShowAdmobBanner();
    EXPECT_TRUE(Frame(ads->simpleBanner));
    EXPECT_TRUE(ads->admobBannerView->visible());
    EXPECT_EQ(ads->admobBannerView->requests(), 1u) << "the same banner again";

    // The adaptive banner takes the standard one's place.
    Loads(1);
    ads->RequestAndShowAdaptiveBanner();
    ASSERT_TRUE(Until([&] { return ads->admobAdaptiveViewState == AdViewState::IsShowing; }));
    EXPECT_TRUE(Frame(ads->adaptiveBannerScreen));
    EXPECT_FALSE(Frame(ads->simpleBanner));
    // The standard banner is hidden, not unloaded, when the adaptive one takes over.
    EXPECT_EQ(ads->admobBannerViewState, AdViewState::IsLoaded);
}

TEST_F(AdsManagerTest, ABannerHiddenWhileLoadingStaysHidden) {
    Make();
    // Both loads take 0.5 s and the hides follow at once, so each banner finishes loading after it
    // was hidden.
    Loads(2, 0.5);
    ads->RequestAndShowAdmobBanner();
    ads->HideAdmobBanner();
    ads->RequestAndShowAdaptiveBanner();
    ads->HideAdaptiveBanner();
    runner.RunFor(1.0);
    EXPECT_EQ(ads->admobBannerViewState, AdViewState::IsLoaded) << "ready for the next show";
    EXPECT_FALSE(Frame(ads->simpleBanner));
    EXPECT_FALSE(ads->admobBannerView->visible());
    // For the adaptive banner IsShowing does not mean visible here; the frame and the view tell
    // whether it can be seen.
    EXPECT_EQ(ads->admobAdaptiveViewState, AdViewState::IsShowing);
    EXPECT_FALSE(Frame(ads->adaptiveBannerScreen));
    EXPECT_FALSE(ads->adaptiveBannerView->visible());
}

TEST_F(AdsManagerTest, AFailedBannerAskedAgainRetriesOnlyWhenItsTimeComes) {
    Make();
    // NoFill means that the request was answered but no ad was available; the banner goes back to
    // Idle with its frame hidden.
    AdNetwork::QueueLoad({AdErrorCode::NoFill, 0.1});
    ads->RequestAndShowAdmobBanner();
    ASSERT_TRUE(Until([&] { return ads->admobBannerViewState == AdViewState::Idle; }));
    EXPECT_FALSE(Frame(ads->simpleBanner));
    Loads(1);
    ads->RequestAndShowAdmobBanner();
    // The state changes to IsLoading at once, although the actual request is still waiting for the
    // retry time.
    EXPECT_EQ(ads->admobBannerViewState, AdViewState::IsLoading);
    runner.RunFor(5.0);
    EXPECT_EQ(ads->admobBannerView->requests(), 1u) << "no second request at once";
    // Five seconds of the wait have already passed, so a full retry period is more than enough for
    // the second request and its short load.
    ASSERT_TRUE(Until([&] { return ads->admobBannerViewState == AdViewState::IsShowing; }, AdBannerView::kRetrySeconds));
    EXPECT_EQ(ads->admobBannerView->requests(), 2u);
    EXPECT_TRUE(Frame(ads->simpleBanner));
}

TEST_F(AdsManagerTest, FullScreenAdsHideTheBannersAndBringTheChosenOneBack) {
    Make();
    // The second pass repeats the show with the other choice, so both ways back from a full-screen
    // ad are covered.
    for (bool adaptiveAfter : {false, true}) {
        SCOPED_TRACE(adaptiveAfter ? "adaptive after" : "standard after");
        Loads(1);
        ads->RequestAndShowAdmobBanner();
        ASSERT_TRUE(Until([&] { return ads->admobBannerViewState == AdViewState::IsShowing; }));
        LoadInterstitial();
        ads->showAdaptiveBannerAfterFullScreenAd = adaptiveAfter;
        NextShow({{AdShowEventKind::Opened, 0}, {AdShowEventKind::Closed, 0.5}});
        Loads(2);   // the adaptive banner, the next interstitial
        ads->ShowInterstitialAd();
        runner.RunFor(0.2);
        EXPECT_FALSE(Frame(ads->simpleBanner)) << "hidden under the ad";
        // The total is now 1.2 s, which is 0.7 s after the close and enough for the chosen banner
        // to return, including a fresh adaptive load.
        runner.RunFor(1.0);
        EXPECT_EQ(Frame(ads->simpleBanner), !adaptiveAfter);
        EXPECT_EQ(Frame(ads->adaptiveBannerScreen), adaptiveAfter);
        // Clears the banners and ads of this pass, so that the next one loads its own.
        ads->HideAdaptiveBanner();
        ads->UnloadAds();
    }
}

// ---- App-open, start-up and recovery ------------------------------------------------------------

TEST_F(AdsManagerTest, TheAppOpenAdShowsOnlyIfItLoadedWithinThreeSeconds) {
    // One latency on each side of the three-second limit. After 2 s the ad is shown and ends as
    // Idle; after 4 s it is kept as IsLoaded but not shown.
    for (double latency : {2.0, 4.0}) {
        SCOPED_TRACE(std::to_string(latency) + " s to load");
        Make();
        AdNetwork::QueueLoad({AdErrorCode::None, latency});
        ads->LoadAppOpenAd();
        runner.RunFor(6.0);
        EXPECT_EQ(ads->counters().appOpenShows, latency < 3.0 ? 1 : 0);
        EXPECT_EQ(ads->admobOpenAppViewState, latency < 3.0 ? AdViewState::Idle : AdViewState::IsLoaded);
        // The manager is destroyed and a frame is run, so the next pass can make a new one without
        // the old one still being there.
        engine::Destroy(ads->gameObject());
        runner.RunFrames(1);
    }
}

TEST_F(AdsManagerTest, OfflineNothingStartsAndARecoveryRunStartsTheNetworkWithoutAds) {
    // Goes offline before the manager exists, so its start-up never sees a reachable network.
    engine::Net::SetOffline(true);
    Make(AdType::TestAds, 8192, true);
    // Twice the two seconds after which a start-up with a connection would have started the
    // network.
    runner.RunFor(4.0);
    EXPECT_FALSE(ads->isAdmobInitialized);
    EXPECT_EQ(AdNetwork::liveAds(), 0u);
    ads->CheckNetworkConnection();
    ads->CheckNetworkConnection();   // a second run waits with the first
    runner.RunFor(3.0);
    EXPECT_FALSE(ads->isAdmobInitialized);

    engine::Net::SetOffline(false);
    const double back = engine::Time::realtimeSinceStartup;
    ASSERT_TRUE(Until([&] { return ads->isAdmobInitialized; }, 5.0));
    // The network does not start the moment the connection returns; the recovery waits nearly two
    // seconds more. The log count below shows that two calls led to a single start.
    EXPECT_GT(engine::Time::realtimeSinceStartup - back, 1.8);
    EXPECT_EQ(log.Count("Initialized After"), 1);
    EXPECT_EQ(AdNetwork::liveAds(), 0u) << "recovery requests no ads";
}

TEST_F(AdsManagerTest, StartUpPassesConsentAndStartsTheNetworkAfterTwoSeconds) {
    Make(AdType::TestAds, 8192, true);
    Loads(1);   // the first interstitial
    // Stops just short of the two seconds: consent must already be with the adapters while the
    // network is still not started.
    runner.RunFor(1.9);
    EXPECT_FALSE(ads->isAdmobInitialized);
    EXPECT_EQ(AdNetwork::AdapterConsent("LocalMediationA", "gdpr.consent"), true);
    EXPECT_EQ(AdNetwork::AdapterConsent("LocalMediationB", "doNotSell"), true);
    EXPECT_EQ(AdNetwork::AdapterConsent("LocalMediationB", "ageRestrictedUser"), false);
    ASSERT_TRUE(Until([&] { return ads->isAdmobInitialized; }, 1.0));
    EXPECT_TRUE(log.Has("Adapter: LocalNetwork is initialized."));
    EXPECT_TRUE(log.Has("Initialized"));
    // The queued load takes 0.1 s, so right after the start the first interstitial is still seen
    // loading.
    EXPECT_EQ(ads->admobInterstitialViewState, AdViewState::IsLoading);
    EXPECT_EQ(ads->admobOpenAppViewState, AdViewState::Idle) << "no app-open ad without the remote switches";
}

TEST_F(AdsManagerTest, AnAdTakenAwayMidShowReleasesTheGame) {
    Make();
    LoadRewarded();
    NextShow({{AdShowEventKind::Opened, 0}});   // never closes by itself
    ads->ShowRewardedVideo([&] { ++paid; });
    runner.RunFor(0.5);
    ASSERT_TRUE(engine::Time::held());
    // With no close event in the script, the unload alone has to release the game, and it must do
    // so within the call, before another frame runs.
    ads->UnloadRewarded();
    EXPECT_FALSE(engine::Time::held());
    engine::Destroy(ads->gameObject());
    runner.RunFor(1.0);
    EXPECT_EQ(paid, 0);
    // The unload and the destruction both touch the same show, yet the number of holds must end at
    // exactly zero.
    EXPECT_EQ(engine::Time::holds, 0);
}

} // namespace
