/*
 * Exercises a simulated ad network through its static interface: configure, load, then show, with
 * results delivered by callback as the runner advances time. The fixture starts its tests online
 * with quick, certain fills, and keeps the last load result and the show events for the test to
 * inspect. The tests cover configured, scripted and random load outcomes, shows played out by the
 * headless or a custom presenter, and what is dropped when an ad is destroyed or its engine goes
 * away. The remaining ones parse JSON configuration and check that faulty documents are refused
 * with a logged reason.
 */
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/services/net/Net.h"
#include "support/HostileJson.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every format loads at once and always fills unless a test says otherwise.
AdNetworkConfig Quick() {
    AdNetworkConfig c;
    for (AdFormatSettings& f : c.formats) {
        f.latencySeconds = 0.5;
        f.fillRate = 1.0;
    }
    return c;
}

class AdNetworkTest : public ::testing::Test {
protected:
    // Runs after the runner member has been built, so the settings land in the new engine;
    // reachability is assumed so that loads do not depend on the machine's own network.
    void SetUp() override {
        Net::AssumeReachable(true);
        AdNetwork::Configure(Quick());
    }

    // Loads an ad and runs until its completion came; the result is kept in `last`.
    AdId Loaded(AdFormat format, const std::string& unit = "unit-a") {
        bool done = false;
        AdId ad = AdNetwork::Load(unit, format, [&](const AdLoadResult& r) {
            last = r;
            done = true;
        });
        // An ad that fails to load completes as well, so its id is returned too; callers look at
        // last for the outcome.
        EXPECT_TRUE(runner.RunUntil([&] { return done; }, 5.0));
        return ad;
    }

    // Shows an ad and records each event's kind.
    void Show(AdId ad) {
        AdNetwork::Show(ad, [this](const AdShowEvent& e) { events.push_back(e); });
    }
    std::vector<AdShowEventKind> Kinds() const {
        std::vector<AdShowEventKind> kinds;
        for (const AdShowEvent& e : events) kinds.push_back(e.kind);
        return kinds;
    }

    HeadlessRunner runner;
    AdLoadResult last;
    std::vector<AdShowEvent> events;
};

TEST_F(AdNetworkTest, ALoadCompletesAfterItsLatencyOnALaterFrameNeverInsideTheCall) {
    AdNetworkConfig c = Quick();
    c[AdFormat::Interstitial].latencySeconds = 0.5;
    AdNetwork::Configure(c);
    int calls = 0;
    const AdId ad = AdNetwork::Load("unit-a", AdFormat::Interstitial, [&](const AdLoadResult& r) {
        ++calls;
        last = r;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(AdNetwork::CanShow(ad));
    // 0.45 s is short of the 0.5 s latency, and the next 0.1 s carries the clock to about 0.55 s,
    // past it.
    runner.RunFor(0.45);
    EXPECT_EQ(calls, 0);
    runner.RunFor(0.1);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(last.loaded());
    EXPECT_EQ(last.code, -1);
    EXPECT_TRUE(last.message.empty());
    EXPECT_EQ(last.ad, ad);
    EXPECT_EQ(last.unit, "unit-a");
    EXPECT_TRUE(AdNetwork::CanShow(ad));
    runner.RunFor(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdNetworkTest, FillRateIsDrawnFromTheSeededRandomSoARunReplays) {
    auto outcomes = [this](std::uint32_t seed) {
        Random::InitState(seed);
        // Takes the first number the game would draw from this seed, then seeds again so the
        // stream stands at its start. After the 200 loads the next draw must still be that number,
        // which it would not be if the loads had used the game's stream.
        const float gameDraw = [seed] {
            Random::InitState(seed);
            const float v = Random::value();
            Random::InitState(seed);
            return v;
        }();
        AdNetworkConfig c = Quick();
        c[AdFormat::Banner].fillRate = 0.5;
        AdNetwork::Configure(c);
        std::vector<bool> filled;
        for (int i = 0; i < 200; ++i)
            AdNetwork::Load("unit-a", AdFormat::Banner, [&](const AdLoadResult& r) { filled.push_back(r.loaded()); });
        runner.RunFor(1.0);
        EXPECT_EQ(Random::value(), gameDraw) << "ad loads draw from a stream of their own";
        return filled;
    };
    const std::vector<bool> first = outcomes(7);
    ASSERT_EQ(first.size(), 200u);
    const auto fills = std::count(first.begin(), first.end(), true);
    // At a rate of 0.5, 200 loads should fill about 100 times with a standard deviation near 7, so
    // 40 either way is a wide margin.
    EXPECT_GT(fills, 60);
    EXPECT_LT(fills, 140);
    // The same seed has to repeat the pattern of fills load by load, not merely their number, and
    // another seed has to change it.
    EXPECT_EQ(outcomes(7), first);
    EXPECT_NE(outcomes(8), first);

    AdNetworkConfig none = Quick();
    none[AdFormat::Rewarded].fillRate = 0.0;
    AdNetwork::Configure(none);
    Loaded(AdFormat::Rewarded);
    EXPECT_EQ(last.error, AdErrorCode::NoFill);
    EXPECT_EQ(last.code, 3);
    EXPECT_EQ(last.message, "No fill: no ad was available for this request.");
}

TEST_F(AdNetworkTest, FailedLoadsCarryTheirCodeAndCannotBeShown) {
    struct Case {
        const char* what;
        std::string unit;
        AdErrorCode expected;
        int code;
        std::string message;
    };
    AdNetworkConfig c = Quick();
    c.unitFailures["broken-unit"] = AdErrorCode::NetworkError;
    c[AdFormat::AppOpen].failWith = AdErrorCode::InternalError;
    const Case cases[] = {
        {"unit failure", "broken-unit", AdErrorCode::NetworkError, 2, "Network error: the ad network cannot be reached."},
        {"empty unit", "", AdErrorCode::InvalidRequest, 1, "Invalid request: unknown ad unit \"\"."},
        {"unit with a space", "my unit", AdErrorCode::InvalidRequest, 1, "Invalid request: unknown ad unit \"my unit\"."},
        {"format failure", "unit-a", AdErrorCode::InternalError, 0, "Internal error."},
    };
    for (const Case& k : cases) {
        AdNetwork::Configure(c);
        // Only the last row uses AppOpen, the format set to fail; the others load an interstitial,
        // so their error can come only from the unit's name.
        const AdFormat format = k.expected == AdErrorCode::InternalError ? AdFormat::AppOpen : AdFormat::Interstitial;
        const AdId ad = Loaded(format, k.unit);
        EXPECT_EQ(last.error, k.expected) << k.what;
        EXPECT_EQ(last.code, k.code) << k.what;
        EXPECT_EQ(last.message, k.message) << k.what;
        EXPECT_FALSE(AdNetwork::CanShow(ad)) << k.what;
        events.clear();
        // Showing an ad that failed to load is still answered, with a single FailedToShow event by
        // the next frame, so a game waiting for the show to end is not left hanging.
        Show(ad);
        runner.RunFrames(1);
        ASSERT_EQ(events.size(), 1u) << k.what;
        EXPECT_EQ(events[0].kind, AdShowEventKind::FailedToShow);
        EXPECT_EQ(events[0].error, AdErrorCode::NotReady);
    }

    // Only listed units load once a list is given.
    c.units = {"listed"};
    AdNetwork::Configure(c);
    Loaded(AdFormat::Banner, "listed");
    EXPECT_TRUE(last.loaded());
    Loaded(AdFormat::Banner, "unlisted");
    EXPECT_EQ(last.error, AdErrorCode::InvalidRequest);
}

TEST_F(AdNetworkTest, OfflineLoadsFailWithANetworkError) {
    Net::SetOffline(true);
    Loaded(AdFormat::Rewarded);
    EXPECT_EQ(last.error, AdErrorCode::NetworkError);
    EXPECT_EQ(last.code, 2);
    Net::SetOffline(false);
    Loaded(AdFormat::Rewarded);
    EXPECT_TRUE(last.loaded());
}

TEST_F(AdNetworkTest, ScriptedLoadsTakeTheirOutcomeAndTimeInOrder) {
    AdNetwork::SetScripted(true);
    // Steps are handed out in the order of the Load calls, so the first load gets the 0.2 s
    // no-fill and the second the 1.0 s success.
    AdNetwork::QueueLoad({AdErrorCode::NoFill, 0.2});
    AdNetwork::QueueLoad({AdErrorCode::None, 1.0});
    // Filled in order of completion, not of the Load calls, which is why the third load's result
    // stands first.
    std::vector<std::pair<double, AdErrorCode>> seen;
    const double start = Time::realtimeSinceStartup;
    for (int i = 0; i < 3; ++i)
        AdNetwork::Load("unit-a", AdFormat::Rewarded, [&](const AdLoadResult& r) {
            seen.push_back({Time::realtimeSinceStartup - start, r.error});
        });
    runner.RunFor(1.5);
    ASSERT_EQ(seen.size(), 3u);
    // The third has no step left: it fails at once rather than loading by chance.
    EXPECT_EQ(seen[0].second, AdErrorCode::InternalError);
    EXPECT_EQ(seen[1].second, AdErrorCode::NoFill);
    EXPECT_NEAR(seen[1].first, 0.2, 0.02);
    EXPECT_EQ(seen[2].second, AdErrorCode::None);
    EXPECT_NEAR(seen[2].first, 1.0, 0.02);
}

TEST_F(AdNetworkTest, AScriptedShowDeliversExactlyItsEventsInItsOrder) {
    using K = AdShowEventKind;
    // Orders a game has to cope with: the reward before the close, after it, missing, and given
    // twice; then a show that fails, and one whose times run backwards.
    const std::vector<AdShowScript> scripts = {
        {{K::Opened, 0}, {K::RewardEarned, 0.5}, {K::Closed, 0.6}},
        {{K::Opened, 0}, {K::Closed, 0.3}, {K::RewardEarned, 0.35}},
        {{K::Opened, 0}, {K::Closed, 0.3}},
        {{K::Opened, 0}, {K::RewardEarned, 0.2}, {K::RewardEarned, 0.2}, {K::Closed, 0.4}},
        {{K::FailedToShow, 0.1, "the card could not be drawn"}},
        {{K::Closed, 0.5}, {K::Opened, 0.0}},   // out of time order: script order still holds
    };
    for (const AdShowScript& script : scripts) {
        const AdId ad = Loaded(AdFormat::Rewarded);
        // Queued before Show so that this ad's presentation finds it; each pass loads a new ad
        // because one can be shown only once.
        AdNetwork::headlessPresenter().Queue(script);
        events.clear();
        Show(ad);
        EXPECT_TRUE(events.empty());
        runner.RunFor(1.0);
        std::vector<K> expected;
        for (const AdShowStep& s : script) expected.push_back(s.kind);
        EXPECT_EQ(Kinds(), expected);
        for (const AdShowEvent& e : events) {
            EXPECT_EQ(e.ad, ad);
            if (e.kind == K::RewardEarned) {
                EXPECT_EQ(e.reward.amount, 1);
                EXPECT_EQ(e.reward.type, "Reward");
            }
            if (e.kind == K::FailedToShow) {
                EXPECT_EQ(e.message, "the card could not be drawn");
            }
        }
    }
}

TEST_F(AdNetworkTest, ThePresenterIsHandedTheShowAndTheConfiguredScriptEndsItByDefault) {
    AdNetworkConfig c = Quick();
    c.rewardedCountdownSeconds = 3.0f;
    c.reward = {50, "coins"};
    c[AdFormat::Rewarded].headlessShow = {{AdShowEventKind::Opened, 0}, {AdShowEventKind::RewardEarned, 3.0},
                                          {AdShowEventKind::Closed, 3.2}};
    AdNetwork::Configure(c);
    const AdId rewarded = Loaded(AdFormat::Rewarded, "rewarded-unit");
    const AdId interstitial = Loaded(AdFormat::Interstitial, "inter-unit");
    Show(rewarded);
    // At 2.9 s only the opening is due; 0.5 s more passes both the reward at 3.0 s and the close
    // at 3.2 s.
    runner.RunFor(2.9);
    EXPECT_EQ(Kinds(), std::vector<AdShowEventKind>{AdShowEventKind::Opened});
    runner.RunFor(0.5);
    EXPECT_EQ(Kinds(), (std::vector<AdShowEventKind>{AdShowEventKind::Opened, AdShowEventKind::RewardEarned,
                                                     AdShowEventKind::Closed}));
    EXPECT_EQ(events[1].reward.amount, 50);
    Show(interstitial);
    runner.RunFor(3.0);

    // The presenter keeps a record of what it was given, one entry for each of the two shows. The
    // countdown goes with the rewarded ad: the interstitial gets 0 although 3 is configured.
    const auto& given = AdNetwork::headlessPresenter().presented();
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].format, AdFormat::Rewarded);
    EXPECT_EQ(given[0].unit, "rewarded-unit");
    EXPECT_TRUE(given[0].rewarded);
    EXPECT_EQ(given[0].reward.amount, 50);
    EXPECT_EQ(given[0].reward.type, "coins");
    EXPECT_FLOAT_EQ(given[0].countdownSeconds, 3.0f);
    EXPECT_EQ(given[1].format, AdFormat::Interstitial);
    EXPECT_FALSE(given[1].rewarded);
    EXPECT_EQ(given[1].countdownSeconds, 0.0f);
    EXPECT_EQ(events.back().kind, AdShowEventKind::Closed);   // the default interstitial script closes it
}

// A presenter of its own that answers inside Present: the answer still waits for the pump.
struct AnsweringPresenter : AdPresenter {
    // Counts the shows that reach the presenter; the second, refused Show must leave it at 1.
    int shows = 0;
    void Present(const AdPresentation&, AdPresentationReply reply) override {
        ++shows;
        reply.Opened();
        reply.Closed();
    }
};

TEST_F(AdNetworkTest, AnAdIsShownOnceAndAnswersNeverComeInsideTheCall) {
    auto presenter = std::make_shared<AnsweringPresenter>();
    AdNetwork::SetPresenter(presenter);
    const AdId ad = Loaded(AdFormat::Interstitial);
    ASSERT_TRUE(AdNetwork::CanShow(ad));
    Show(ad);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(AdNetwork::CanShow(ad));
    runner.RunFrames(1);
    EXPECT_EQ(Kinds(), (std::vector<AdShowEventKind>{AdShowEventKind::Opened, AdShowEventKind::Closed}));

    events.clear();
    Show(ad);
    EXPECT_TRUE(events.empty());
    runner.RunFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AdShowEventKind::FailedToShow);
    EXPECT_EQ(events[0].error, AdErrorCode::AdReused);
    EXPECT_EQ(events[0].code, 4);
    EXPECT_EQ(presenter->shows, 1);
}

TEST_F(AdNetworkTest, DestroyStopsWhatTheAdWouldStillReport) {
    int completions = 0;
    const AdId loading = AdNetwork::Load("unit-a", AdFormat::Interstitial, [&](const AdLoadResult&) { ++completions; });
    // Destroyed in the same frame, well within the 0.5 s latency; the completion is dropped, not
    // reported as a failure.
    AdNetwork::Destroy(loading);
    runner.RunFor(1.0);
    EXPECT_EQ(completions, 0);

    const AdId showing = Loaded(AdFormat::Rewarded);
    // Destroy falls at 0.2 s, between the opening and the reward at 0.5 s, and the run goes on
    // past the reward's time. The close at 5.0 s lies beyond that run, so a presenter that still
    // held the ad would be busy when asked.
    AdNetwork::headlessPresenter().Queue(
        {{AdShowEventKind::Opened, 0}, {AdShowEventKind::RewardEarned, 0.5}, {AdShowEventKind::Closed, 5.0}});
    Show(showing);
    runner.RunFor(0.2);
    AdNetwork::Destroy(showing);
    runner.RunFor(1.0);
    EXPECT_EQ(Kinds(), std::vector<AdShowEventKind>{AdShowEventKind::Opened});
    EXPECT_EQ(AdNetwork::liveAds(), 0u);
    EXPECT_FALSE(AdNetwork::headlessPresenter().busy());   // it gave the destroyed ad up

    events.clear();
    // A destroyed ad is forgotten altogether: although this one was shown before, the answer is
    // NotReady and not AdReused.
    Show(showing);
    runner.RunFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].error, AdErrorCode::NotReady);
    AdNetwork::Destroy(12345);   // unknown: nothing happens
}

TEST_F(AdNetworkTest, BannersArePutOnScreenRepeatedlyButNeverShownAsFullScreenAds) {
    int completions = 0;
    const AdId banner = AdNetwork::Load("banner-unit", AdFormat::Banner, [&](const AdLoadResult&) { ++completions; });
    AdNetwork::SetBannerVisible(banner, true);
    EXPECT_FALSE(AdNetwork::IsBannerVisible(banner));   // not loaded yet
    runner.RunUntil([&] { return completions == 1; }, 5.0);
    EXPECT_TRUE(AdNetwork::IsLoaded(banner));
    EXPECT_FALSE(AdNetwork::CanShow(banner));
    for (bool visible : {true, false, true}) {
        AdNetwork::SetBannerVisible(banner, visible);
        EXPECT_EQ(AdNetwork::IsBannerVisible(banner), visible);
    }
    // Refused with InvalidRequest, and the banner stays visible as the last pass of the loop left
    // it.
    Show(banner);
    runner.RunFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].error, AdErrorCode::InvalidRequest);
    EXPECT_TRUE(AdNetwork::IsBannerVisible(banner));
}

TEST(AdNetworkEngines, ACompletionAfterItsEngineIsGoneDoesNothing) {
    // Declared outside the first engine's scope, so that a late callback would still have a valid
    // counter to raise and be noticed.
    int completions = 0, events = 0;
    {
        HeadlessRunner first;
        Net::AssumeReachable(true);
        AdNetwork::Configure(Quick());
        AdNetwork::Load("unit-a", AdFormat::Interstitial, [&](const AdLoadResult&) { ++completions; });
        const AdId shown = AdNetwork::Load("unit-b", AdFormat::Interstitial, [](const AdLoadResult&) {});
        first.RunFor(0.6);
        // Both loads are done after 0.6 s; the count goes back to zero so that only the unit-c
        // load, still pending when the engine goes, could raise it.
        completions = 0;
        AdNetwork::headlessPresenter().Queue({{AdShowEventKind::Opened, 0.3}});
        AdNetwork::Show(shown, [&](const AdShowEvent&) { ++events; });
        AdNetwork::Load("unit-c", AdFormat::Interstitial, [&](const AdLoadResult&) { ++completions; });
    }
    HeadlessRunner second;
    // Two seconds outlast the 0.5 s load and the 0.3 s opening left pending, so anything carried
    // over would have come by then.
    second.RunFor(2.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(AdNetwork::liveAds(), 0u);
    EXPECT_EQ(AdNetwork::headlessPresenter().presented().size(), 0u);
}

TEST(AdNetworkConfig, ADocumentSetsEveryKindOfSetting) {
    auto config = AdNetworkConfig::Parse(R"({
        "rewardedCountdownSeconds": 4,
        "reward": {"amount": 20, "type": "coins"},
        "units": ["a", "b"],
        "formats": {
            "rewarded": {"latencySeconds": 2.5, "fillRate": 0.25, "failWith": "no_fill",
                         "headlessShow": [{"event": "opened", "seconds": 0}, {"event": "closed", "seconds": 1},
                                          {"event": "reward", "seconds": 1.5}]},
            "banner": {"fillRate": 0}
        },
        "unitFailures": {"a": "network_error"}
    })", "test.json");
    ASSERT_TRUE(config);
    EXPECT_FLOAT_EQ(config->rewardedCountdownSeconds, 4.0f);
    EXPECT_EQ(config->reward.amount, 20);
    EXPECT_EQ(config->reward.type, "coins");
    EXPECT_EQ(config->units, (std::vector<std::string>{"a", "b"}));
    const AdFormatSettings& r = (*config)[AdFormat::Rewarded];
    EXPECT_DOUBLE_EQ(r.latencySeconds, 2.5);
    EXPECT_DOUBLE_EQ(r.fillRate, 0.25);
    EXPECT_EQ(r.failWith, AdErrorCode::NoFill);
    ASSERT_EQ(r.headlessShow.size(), 3u);
    // The reward stays third, after the close, as written: steps keep the document's order, and a
    // reward after the close is accepted.
    EXPECT_EQ(r.headlessShow[2].kind, AdShowEventKind::RewardEarned);
    EXPECT_DOUBLE_EQ(r.headlessShow[2].seconds, 1.5);
    EXPECT_DOUBLE_EQ((*config)[AdFormat::Banner].fillRate, 0.0);
    // What the document leaves out keeps the defaults.
    EXPECT_DOUBLE_EQ((*config)[AdFormat::Banner].latencySeconds, InfoOf(AdFormat::Banner).latencySeconds);
    EXPECT_EQ((*config)[AdFormat::Interstitial].headlessShow.size(), 2u);
    EXPECT_EQ(config->unitFailures.at("a"), AdErrorCode::NetworkError);
}

TEST(AdNetworkConfig, ABadDocumentIsRefusedWholeWithItsFaultLogged) {
    struct Case {
        std::string text;
        std::string logged;
    };
    // Each row pairs a document with a piece of the message it must log. The oversized ones sit
    // beyond the limits: 70 * 1024 is 71,680 bytes against 65,536, and kMaxDepth + 1 is the first
    // depth refused. ad_reused is a real error code but is not accepted as the outcome of a load.
    const Case cases[] = {
        {"{\"formats\": ", "bad.json: not valid JSON"},
        {"[1, 2]", "bad.json"},
        {"{\"x\": \"" + std::string(70 * 1024, 'a') + "\"}", "bytes, more than 65536"},
        {std::string(20, '[') + std::string(20, ']'), "nested deeper than 8 levels"},
        {testing_support::DeepObjects(AdNetworkConfig::kMaxDepth + 1), "nested deeper than 8 levels"},
        {testing_support::DeepArrays(20000), "nested deeper than 8 levels"},
        {R"({"units": ["a"], "units": []})", "duplicate key \"units\""},
        {R"({"formats": {"video": {}}})", "unknown format \"video\""},
        {R"({"formats": {"rewarded": {"fillRate": 1.5}}})", "fillRate"},
        {R"({"formats": {"rewarded": {"latencySeconds": -1}}})", "latencySeconds"},
        {R"({"formats": {"rewarded": {"failWith": "sometimes"}}})", "must be one of internal_error, invalid_request, network_error, no_fill, not"},
        {R"({"formats": {"rewarded": {"failWith": "ad_reused"}}})", "\"ad_reused\""},
        {R"({"formats": {"rewarded": {"headlessShow": [{"event": "opened", "seconds": 0}]}}})", "must close or fail"},
        {R"({"formats": {"rewarded": {"headlessShow": [{"event": "skip", "seconds": 0}]}}})", "\"skip\""},
        {R"({"formats": {"interstitial": {"headlessShow": []}}})", "must close or fail"},
        {R"({"formats": {"banner": {"headlessShow": [{"event": "closed", "seconds": 0}]}}})", "a banner is not shown"},
        {R"({"units": ["ok", "two words"]})", "must be an ad unit name"},
        {R"({"unitFailures": {"a": "meh"}})", "\"meh\""},
        {R"({"rewardedCountdownSeconds": "five"})", "rewardedCountdownSeconds"},
    };
    for (const Case& k : cases) {
        // A fresh capture for each document, so a message logged for an earlier one cannot satisfy
        // the check. Failure output shows only the first 80 characters because some texts are tens
        // of thousands long.
        testing_support::LogCapture log;
        EXPECT_FALSE(AdNetworkConfig::Parse(k.text, "bad.json")) << k.text.substr(0, 80);
        EXPECT_TRUE(log.HasContaining(k.logged)) << k.text.substr(0, 80);
    }
}

TEST(AdNetworkConfig, AFileIsReadWithinItsBound) {
    std::string problem;
    EXPECT_FALSE(AdNetworkConfig::ReadFile("/nonexistent/ads.json", &problem));
    EXPECT_EQ(problem, "there is no such file");
    // A directory exists but cannot be read as a document, so it gets a different reason from a
    // missing path.
    EXPECT_FALSE(AdNetworkConfig::ReadFile("/tmp", &problem));
    EXPECT_EQ(problem, "it is not a file");
}

} // namespace
