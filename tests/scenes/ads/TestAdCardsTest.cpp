/*
 * Drives the on-screen test ad cards as a player would, by pressing named buttons, and compares
 * the show events that reach the game with the expected sequence. The Cards helper installs the
 * card presenter in place of the headless one, loads an ad with a scripted result, shows it and
 * records the events. Tests cover closing, the rewarded countdown, early endings, overlapping
 * shows, scene loads and the loss of the cards themselves.
 */
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "scenes/SceneCatalog.h"
#include "scenes/TestAdCards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::AdFormat;
using engine::AdNetwork;
using engine::AdShowEventKind;
using engine::UiInput;
using Kinds = std::vector<AdShowEventKind>;

namespace {

constexpr auto Opened = AdShowEventKind::Opened;
constexpr auto Reward = AdShowEventKind::RewardEarned;
constexpr auto Closed = AdShowEventKind::Closed;

// A run with the cards as the network's presenter and loads that fill at once.
struct Cards {
    // Declared first because the constructor needs its world, and members are built in the order
    // they are declared.
    engine::HeadlessRunner runner;
    game::TestAdPresenter* presenter = nullptr;
    Kinds events;
    int rewardAmount = 0;

    // Install is called by hand because a headless run otherwise keeps the scripted presenter, as
    // the last test shows. The frame at the end lets the new objects wake before a show.
    Cards() {
        presenter = scenes::EnsureTestAdCards(runner.world().activeScene());
        presenter->Install();
        AdNetwork::SetScripted(true);
        runner.RunFrames(1);
    }

    // Queues a successful load without delay, waits up to a second for it, then shows the ad and
    // runs two frames so the card can appear. A failed ASSERT here ends just this helper, not the
    // calling test. Events add up over several calls, so a test that needs a fresh list must clear
    // it.
    void Show(AdFormat format) {
        AdNetwork::QueueLoad({engine::AdErrorCode::None, 0.0});
        bool loaded = false;
        const engine::AdId ad = AdNetwork::Load("test-unit", format, [&](const engine::AdLoadResult& r) { loaded = r.loaded(); });
        ASSERT_TRUE(runner.RunUntil([&] { return loaded; }, 1.0));
        AdNetwork::Show(ad, [this](const engine::AdShowEvent& e) {
            events.push_back(e.kind);
            // Added for each event, so a reward paid twice would show as a doubled sum.
            rewardAmount += e.reward.amount;
        });
        runner.RunFrames(2);
    }
    // The card may be missing or hidden by a parent, and both count as not up.
    bool CardUp() const { return presenter->card.get() && presenter->card.get()->activeInHierarchy(); }
    std::string Countdown() const { return presenter->countdownText.get()->text; }
};

TEST(TestAdCards, CloseEndsAFullScreenAdAndTakesTheCardAway) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::AppOpen}) {
        Cards c;
        c.Show(format);
        EXPECT_EQ(c.events, Kinds{Opened});
        EXPECT_TRUE(c.CardUp());
        // The call returns the reason a press would fail, so an empty text means pressable and a
        // failure prints its cause.
        EXPECT_TRUE(UiInput::WhyNotPressable("AdCloseBtn").empty()) << UiInput::WhyNotPressable("AdCloseBtn");
        EXPECT_FALSE(UiInput::Click("AdSkipBtn"));   // no skip on a plain full-screen ad
        // The countdown text is not a button, so a click on it must be refused.
        EXPECT_FALSE(UiInput::Click("AdCountdownText"));
        ASSERT_TRUE(UiInput::Click("AdCloseBtn"));
        c.runner.RunFrames(2);
        EXPECT_EQ(c.events, (Kinds{Opened, Closed})) << engine::InfoOf(format).name;
        EXPECT_FALSE(c.CardUp());
        EXPECT_FALSE(c.presenter->busy());
        EXPECT_FALSE(UiInput::Click("AdCloseBtn"));
    }
}

TEST(TestAdCards, TheRewardedCountdownPaysOnceOnRealTimeWhileTheGameIsHeld) {
    for (AdFormat format : {AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
        Cards c;
        // Stops the game clock before the show, so the countdown can finish only if it runs on
        // real time.
        engine::Time::timeScale = 0.0f;
        c.Show(format);
        const float countdown = AdNetwork::config().rewardedCountdownSeconds;
        // The steps below need more than a second. With a countdown of 5, for example, the text
        // starts at "REWARD IN 5", and after 4.5 s the remaining 0.5 s rounds up to "REWARD IN 1".
        ASSERT_GT(countdown, 1.0f);
        EXPECT_EQ(c.Countdown(), "REWARD IN " + std::to_string(static_cast<int>(std::ceil(countdown))));
        c.runner.RunFor(countdown - 0.5);
        EXPECT_EQ(c.events, Kinds{Opened});
        EXPECT_EQ(c.Countdown(), "REWARD IN 1");
        // Passes the end of the countdown by about half a second.
        c.runner.RunFor(1.0);
        EXPECT_EQ(c.events, (Kinds{Opened, Reward})) << engine::InfoOf(format).name;
        EXPECT_EQ(c.rewardAmount, AdNetwork::config().reward.amount);
        EXPECT_EQ(c.Countdown(), "REWARD EARNED");
        EXPECT_FALSE(UiInput::Click("AdSkipBtn"));   // paid: nothing left to skip
        c.runner.RunFor(countdown);                    // and it pays once
        ASSERT_TRUE(UiInput::Click("AdCloseBtn"));
        c.runner.RunFrames(2);
        EXPECT_EQ(c.events, (Kinds{Opened, Reward, Closed}));
        EXPECT_FALSE(c.CardUp());
    }
}

// Leaves after one second by each button the format offers. The show must end with a plain close
// and no reward.
TEST(TestAdCards, EndingARewardedAdEarlyPaysNothing) {
    struct Case {
        AdFormat format;
        const char* button;
    };
    for (const Case& k : {Case{AdFormat::Rewarded, "AdCloseBtn"}, Case{AdFormat::RewardedInterstitial, "AdSkipBtn"},
                          Case{AdFormat::RewardedInterstitial, "AdCloseBtn"}}) {
        Cards c;
        c.Show(k.format);
        // A rewarded ad has no skip button. The rewarded interstitial has one, and its case below
        // presses it.
        if (k.format == AdFormat::Rewarded) {
            EXPECT_FALSE(UiInput::Click("AdSkipBtn"));
        }
        c.runner.RunFor(1.0);
        ASSERT_TRUE(UiInput::Click(k.button)) << k.button;
        // Waits longer than a whole countdown after the card is gone, so a timer still running
        // would be caught paying late.
        c.runner.RunFor(AdNetwork::config().rewardedCountdownSeconds + 1.0);
        EXPECT_EQ(c.events, (Kinds{Opened, Closed})) << k.button;
        EXPECT_EQ(c.rewardAmount, 0);
        EXPECT_FALSE(c.CardUp());
    }
}

TEST(TestAdCards, ASecondShowWhileACardIsUpFailsAndTheCardsOutliveSceneLoads) {
    // Scenes must be registered before one can be loaded by name further down.
    scenes::RegisterAllScenes();
    Cards c;
    c.Show(AdFormat::Interstitial);
    // A separate list keeps the second ad's events apart from those of the card already up.
    Kinds second;
    AdNetwork::QueueLoad({engine::AdErrorCode::None, 0.0});
    bool loaded = false;
    const engine::AdId ad = AdNetwork::Load("test-unit", AdFormat::Interstitial, [&](const engine::AdLoadResult& r) { loaded = r.loaded(); });
    ASSERT_TRUE(c.runner.RunUntil([&] { return loaded; }, 1.0));
    AdNetwork::Show(ad, [&](const engine::AdShowEvent& e) { second.push_back(e.kind); });
    c.runner.RunFrames(2);
    // The second ad did load. It is the show that fails, because a card is up, and the first card
    // can still be closed.
    EXPECT_EQ(second, Kinds{AdShowEventKind::FailedToShow});
    ASSERT_TRUE(UiInput::Click("AdCloseBtn"));

    // A scene that makes the run's services finds the kept cards and makes no second set.
    ASSERT_TRUE(c.runner.LoadScene("MySplashScreen"));
    c.runner.RunFrames(2);
    EXPECT_EQ(scenes::EnsureTestAdCards(c.runner.world().activeScene()), c.presenter);
    // The kept cards do not live in the new scene, so finding the name there, even on an inactive
    // object, would mean a second set.
    EXPECT_EQ(c.runner.world().activeScene().FindIncludingInactive(scenes::kTestAdCardsName), nullptr);
    c.Show(AdFormat::AppOpen);
    EXPECT_TRUE(c.CardUp());
}

TEST(TestAdCards, CardsTakenAwayEndTheirShowAndLaterShowsFail) {
    Cards c;
    c.Show(AdFormat::Rewarded);
    // Destroys the presenter's object during a show. The frames that follow let the removal take
    // effect and the closing event arrive.
    c.runner.world().Destroy(c.presenter->gameObject());
    c.runner.RunFrames(2);
    // The game waits behind the card for its close: it comes, without the reward.
    EXPECT_EQ(c.events, (Kinds{Opened, Closed}));
    // Cleared so that the next check sees the later show alone, which has no cards to appear on.
    c.events.clear();
    c.Show(AdFormat::Interstitial);
    EXPECT_EQ(c.events, Kinds{AdShowEventKind::FailedToShow});
}

TEST(TestAdCards, AHeadlessRunKeepsTheScriptedPresenter) {
    engine::HeadlessRunner runner;
    // The cards are created but not installed, so they must leave the headless presenter in
    // charge.
    scenes::EnsureTestAdCards(runner.world().activeScene());
    AdNetwork::SetScripted(true);
    AdNetwork::QueueLoad({engine::AdErrorCode::None, 0.0});
    // Scripts the show: opened at once and closed after 0.1 s, well within the half second run
    // below.
    AdNetwork::headlessPresenter().Queue({{AdShowEventKind::Opened, 0.0}, {AdShowEventKind::Closed, 0.1}});
    bool loaded = false;
    const engine::AdId ad = AdNetwork::Load("test-unit", AdFormat::Interstitial, [&](const engine::AdLoadResult& r) { loaded = r.loaded(); });
    ASSERT_TRUE(runner.RunUntil([&] { return loaded; }, 1.0));
    Kinds events;
    AdNetwork::Show(ad, [&](const engine::AdShowEvent& e) { events.push_back(e.kind); });
    runner.RunFor(0.5);
    EXPECT_EQ(events, (Kinds{Opened, Closed}));
    EXPECT_EQ(AdNetwork::headlessPresenter().presented().size(), 1u);
}

} // namespace
