/*
 * Follows an event from LogEvents through AnalyticsRelay and AnalyticsService into a file with one
 * JSON object per line. LogEvents writes its console line whatever happens next; the relay then
 * holds the event for 0.6 seconds of real time and passes it on only if the service is ready by
 * then. Readiness comes from a dependency check that runs on a worker and whose completion is
 * handled on the main thread during a frame. Tests that care about this timing call HoldCheck
 * before the relay's first frame, then OpenGate and FinishCheck in that order.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/analytics/AnalyticsService.h"
#include "engine/storage/Json.h"
#include "game/core/AnalyticsRelay.h"
#include "game/core/LogEvents.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using game::AnalyticsRelay;
using game::LogEvents;
using Status = AnalyticsService::DependencyStatus;

namespace {

class AnalyticsRelayTest : public ::testing::Test {
protected:
    // At 0.05 seconds a frame, the 0.6 second delay spans about 12 frames, and the tolerance of
    // two frames used below is 0.1 seconds.
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
    }
    void TearDown() override {
        // Releases a worker that may still be waiting at the gate while all the fixture's members
        // are alive.
        OpenGate();
    }

    AnalyticsRelay* MakeRelay(const std::string& name = "analytics") {
        return runner.world().activeScene().CreateGameObject(name)->AddComponent<AnalyticsRelay>();
    }

    // Holds the dependency check on its worker until OpenGate.
    void HoldCheck(Status status = Status::Available) {
        // Has to be set before the relay's Start asks for the check. The lambda holds its own copy
        // of the shared future, so the worker waits without touching the fixture.
        AnalyticsService::SetCheckHookForTests({[open = gateOpen, status] {
            open.wait();
            return status;
        }});
    }
    void OpenGate() {
        // A promise can be fulfilled only once and throws on a second attempt. The flag lets
        // TearDown call this again after a test has already opened the gate.
        if (!gateOpened) gate.set_value();
        gateOpened = true;
    }

    // Runs frames until the check's completion has been handled on the main thread.
    void FinishCheck() {
        // The worker runs on wall-clock time, not on the runner's frames, so the wait polls a real
        // clock. The five second limit turns a lost answer into a failure instead of a hang.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (MainThread::pendingCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A fatal check leaves only this helper, not the test that called it, so callers go on to
        // check isReady themselves.
        ASSERT_GT(MainThread::pendingCount(), 0) << "the dependency check never answered";
        runner.RunFrames(1);
    }

    AnalyticsRelay* MakeReadyRelay() {
        AnalyticsRelay* relay = MakeRelay();
        runner.RunFrames(1);   // Awake registers, Start asks for the check
        // A quick check may already have answered within that frame (Start runs before the
        // frame's completions are handled).
        if (!AnalyticsRelay::isReady) FinishCheck();
        // A fatal ASSERT can't be used here, since it returns without a value and this method
        // returns the relay.
        EXPECT_TRUE(AnalyticsRelay::isReady);
        return relay;
    }

    std::vector<std::string> SentNames() {
        std::vector<std::string> names;
        // The file is read afresh on each call. If it does not exist yet, the stream fails to open
        // and the list stays empty, which the tests read as nothing sent.
        std::ifstream in(runner.dataDir() / AnalyticsService::kEventsFileName);
        std::string text;
        while (std::getline(in, text)) {
            auto line = JsonParse(text);
            // Joins name and parameters into one string, such as first:{"first":"started"}. A line
            // that doesn't parse still takes a place in the list, so it breaks the comparison
            // instead of vanishing.
            names.push_back(line ? (*line)["name"].get<std::string>() + ":" +
                                       (*line)["params"].dump()
                                 : "<bad line>");
        }
        return names;
    }

    // Static because it supplies the argument for runner, the first member to be initialized,
    // before the rest of the fixture exists.
    static HeadlessDesc Desc() {
        HeadlessDesc d;
        d.frameSeconds = kFrame;
        return d;
    }

    HeadlessRunner runner{Desc()};
    testing_support::LogCapture log;
    std::promise<void> gate;
    // Must stay below gate, since members are initialized in declaration order and this one is
    // taken from it.
    std::shared_future<void> gateOpen = gate.get_future().share();
    bool gateOpened = false;
};

TEST_F(AnalyticsRelayTest, DeliversAfterSixTenthsOfRealTimeAndNotBefore) {
    MakeReadyRelay();
    EXPECT_TRUE(AnalyticsService::analyticsCollectionEnabled());
    double sentAt = Time::realtimeSinceStartup;
    LogEvents::Instance().Event("main_menu_started", "main_menu_started", "started");

    int frames = 0;
    while (SentNames().empty() && frames < 40) {
        // Fails as soon as 0.7 seconds have passed without delivery. The 40 frames, 2 seconds in
        // all, are only a second bound on the loop.
        ASSERT_LT(Time::realtimeSinceStartup - sentAt, 0.6 + 2 * kFrame) << "not delivered in time";
        runner.RunFrames(1);
        ++frames;
    }
    double elapsed = Time::realtimeSinceStartup - sentAt;
    // The small margin absorbs rounding from adding up frame times.
    EXPECT_GE(elapsed, 0.6 - 1e-6);
    EXPECT_LE(elapsed, 0.6 + 2 * kFrame);
    EXPECT_EQ(SentNames(), std::vector<std::string>{R"(main_menu_started:{"main_menu_started":"started"})"});
}

TEST_F(AnalyticsRelayTest, DeliversWhileTheGameIsHeldAndKeepsTheOrderSent) {
    MakeReadyRelay();
    // Stops scaled time. The events still arrive within 0.7 seconds, which shows that the delay
    // counts real time.
    Time::timeScale = 0.0f;
    LogEvents::Instance().Event("first", "first", "started");
    LogEvents::Instance().Event("second", "second", "completed");
    runner.RunFor(0.7);
    EXPECT_EQ(SentNames(), (std::vector<std::string>{R"(first:{"first":"started"})",
                                                     R"(second:{"second":"completed"})"}));
}

TEST_F(AnalyticsRelayTest, ConsoleLineIsWrittenEvenWhenTheEventIsDropped) {
    // No relay was created, so the event has no way to the service; only the console line remains.
    LogEvents::Instance().Event("gameplay_10_failed", "gameplay_10_failed", "completed");
    EXPECT_TRUE(log.HasAt(LogLevel::Info, "gameplay_10_failed=====gameplay_10_failed======completed"));
    runner.RunFor(1.0);
    EXPECT_TRUE(SentNames().empty());
}

TEST_F(AnalyticsRelayTest, WithoutABridgeEventsAreLostEvenWhenTheServiceIsReady) {
    AnalyticsRelay* relay = MakeReadyRelay();
    Destroy(relay->gameObject());
    runner.RunFrames(1);
    ASSERT_EQ(AnalyticsRelay::instance(), nullptr);

    LogEvents::Instance().Event("lost", "lost", "started");
    runner.RunFor(1.0);
    EXPECT_TRUE(SentNames().empty());
    EXPECT_TRUE(log.Has("lost=====lost======started"));
}

TEST_F(AnalyticsRelayTest, EventSentBeforeReadyIsLostWhenTheCheckAnswersTooLate) {
    HoldCheck();
    MakeRelay();
    runner.RunFrames(1);
    LogEvents::Instance().Event("early", "early", "started");
    runner.RunFor(0.7);   // the delay ends while the check is still out
    OpenGate();
    FinishCheck();
    ASSERT_TRUE(AnalyticsRelay::isReady);
    runner.RunFor(1.0);
    EXPECT_TRUE(SentNames().empty()) << "no queue and no retry";

    // The same route works once the service is ready, so the early event was lost to its timing
    // and not to a broken relay.
    LogEvents::Instance().Event("late", "late", "started");
    runner.RunFor(0.7);
    EXPECT_EQ(SentNames(), std::vector<std::string>{R"(late:{"late":"started"})"});
}

TEST_F(AnalyticsRelayTest, ReadinessIsJudgedWhenTheDelayEnds) {
    HoldCheck();
    MakeRelay();
    runner.RunFrames(1);
    LogEvents::Instance().Event("early", "early", "started");
    // The check is answered about 0.25 seconds into the 0.6 second delay. The relay wasn't ready
    // when the event was sent but is when the delay ends, and that is what counts.
    runner.RunFor(0.2);
    OpenGate();
    FinishCheck();
    runner.RunFor(0.6);
    EXPECT_EQ(SentNames(), std::vector<std::string>{R"(early:{"early":"started"})"});
}

TEST_F(AnalyticsRelayTest, FirstRegisteredBridgeWinsAndAGoneOneIsReplaced) {
    AnalyticsRelay* first = MakeRelay("first");
    AnalyticsRelay* second = MakeRelay("second");
    runner.RunFrames(1);
    EXPECT_EQ(AnalyticsRelay::instance(), first);

    Destroy(first->gameObject());
    runner.RunFrames(1);
    // The second bridge woke while the first was registered; it does not step in by itself.
    EXPECT_EQ(AnalyticsRelay::instance(), nullptr);
    EXPECT_NE(second, nullptr);

    // Unlike the second, the third relay wakes while none is registered, so it takes the place.
    AnalyticsRelay* third = MakeRelay("third");
    runner.RunFrames(1);
    EXPECT_EQ(AnalyticsRelay::instance(), third);
}

TEST_F(AnalyticsRelayTest, DelayedSendsStopWithTheirBridge) {
    AnalyticsRelay* relay = MakeReadyRelay();
    LogEvents::Instance().Event("pending", "pending", "started");
    // Halfway through the delay. The full second after the destruction goes well past its end, so
    // a send that outlived its relay would show in the file.
    runner.RunFor(0.3);
    Destroy(relay->gameObject());
    runner.RunFor(1.0);
    EXPECT_TRUE(SentNames().empty());
}

TEST_F(AnalyticsRelayTest, AFailedCheckLeavesTheBridgeNotReady) {
    HoldCheck(Status::UnavailablePermission);   // so it cannot answer inside the first frame
    MakeRelay();
    runner.RunFrames(1);
    OpenGate();
    FinishCheck();
    EXPECT_FALSE(AnalyticsRelay::isReady);
    EXPECT_FALSE(AnalyticsService::analyticsCollectionEnabled());
    EXPECT_TRUE(log.HasAt(LogLevel::Error,
                          "Could not resolve all analytics dependencies: unavailable_permission"));

    LogEvents::Instance().Event("dropped", "dropped", "started");
    runner.RunFor(1.0);
    EXPECT_TRUE(SentNames().empty());
}

TEST_F(AnalyticsRelayTest, ACheckThatCannotStartIsLoggedAndPlayGoesOn) {
    // No hook function is given; the second value makes the start of the check itself fail, which
    // takes a different error path from a check that answers with a bad status.
    AnalyticsService::SetCheckHookForTests({nullptr, true});
    MakeRelay();
    runner.RunFrames(1);
    EXPECT_TRUE(log.HasAt(LogLevel::Error,
                          "Failed to initialize analytics: analytics check could not be started"));
    runner.RunFor(0.5);
    EXPECT_FALSE(AnalyticsRelay::isReady);
    // No completion was queued, so no later frame can change the outcome.
    EXPECT_EQ(MainThread::pendingCount(), 0);
}

TEST_F(AnalyticsRelayTest, AServiceErrorWhileLoggingIsCaught) {
    MakeReadyRelay();
    std::filesystem::path file = AnalyticsService::EventsFile();
    // The file has to go first, because a directory can't be created over it.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);   // nothing can be appended any more
    LogEvents::Instance().Event("x", "x", "started");
    runner.RunFor(0.7);
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
        // Only the beginning is compared, since the rest of the message depends on the error
        // raised.
        return l.level == LogLevel::Error && l.text.starts_with("Failed to log event");
    }));
}

TEST_F(AnalyticsRelayTest, UserPropertyIsSetOnlyOnceReady) {
    HoldCheck();
    MakeRelay();
    runner.RunFrames(1);
    // Set too soon, so it is dropped and not kept for later. The comparison at the end allows tier
    // alone and would fail if early had survived.
    AnalyticsRelay::SetUserProperty("early", "1");
    OpenGate();
    FinishCheck();
    AnalyticsRelay::SetUserProperty("tier", "gold");
    LogEvents::Instance().Event("e", "e", "started");
    runner.RunFor(0.7);

    std::ifstream in(AnalyticsService::EventsFile());
    std::string text;
    ASSERT_TRUE(std::getline(in, text));
    auto line = JsonParse(text);
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["user"], Json({{"tier", "gold"}}));
}

} // namespace
