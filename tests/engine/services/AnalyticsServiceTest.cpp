/*
 * Runs the analytics service inside a headless engine and judges it from outside. Events are read
 * back as JSON lines from the file in the runner's data folder, so formatting, flushing and the
 * collection switch are all seen through what reached the disk. The dependency check takes two
 * steps: its thread posts a completion to the main-thread queue, and a later frame drains it. The
 * tests therefore wait in real time for the post and then run a frame, in that order.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/services/analytics/AnalyticsService.h"
#include "engine/storage/Json.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using Status = AnalyticsService::DependencyStatus;

namespace {

// A line that does not parse fails the test but is left out of the result, so the size counts the
// valid lines. A missing file gives an empty vector, because the first getline already fails.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        std::string error;
        auto parsed = JsonParse(text, &error);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // function has to return one.
        EXPECT_TRUE(parsed) << "not a JSON line: " << text << " (" << error << ")";
        if (parsed) out.push_back(*parsed);
    }
    return out;
}

// The check runs on a real thread; give it real time to post before the next frame drains it.
bool WaitForPost(double seconds = 5.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // This looks at the queue without draining it, so the caller still decides which frame runs
    // the completion. A post from any source ends the wait.
    while (MainThread::pendingCount() == 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class AnalyticsServiceTest : public ::testing::Test {
protected:
    std::vector<Json> Lines() { return ReadLines(runner.dataDir() / AnalyticsService::kEventsFileName); }

    // GoogleTest builds a new fixture object for each test, so every test starts its own engine
    // here.
    HeadlessRunner runner;
};

TEST_F(AnalyticsServiceTest, WritesOneFlushedLinePerEventWithUserPropertiesFromThenOn) {
    EXPECT_EQ(AnalyticsService::EventsFile(), runner.dataDir() / "analytics.jsonl");
    AnalyticsService::SetAnalyticsCollectionEnabled(true);
    AnalyticsService::LogEvent("main_menu_started", "main_menu_started", "started");
    // Read back before anything else happens: the line must already be on disk.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "main_menu_started");
    EXPECT_EQ(lines[0]["params"], Json({{"main_menu_started", "started"}}));
    EXPECT_EQ(lines[0]["session"], AnalyticsService::sessionId());
    EXPECT_FALSE(AnalyticsService::sessionId().empty());
    // regex_match has to cover the whole string: exactly three fraction digits and a closing Z are
    // required.
    EXPECT_TRUE(std::regex_match(lines[0]["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << lines[0]["time"];
    // With no property set the key is absent, not an empty object.
    EXPECT_FALSE(lines[0].contains("user"));

    AnalyticsService::SetUserProperty("tier", "gold");
    AnalyticsService::LogEvent("b", "b", "completed");
    AnalyticsService::SetUserProperty("tier", "");   // empty removes
    AnalyticsService::LogEvent("c", "c", "failed");

    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["name"], "b");
    EXPECT_EQ(lines[1]["user"], Json({{"tier", "gold"}}));
    EXPECT_EQ(lines[2]["name"], "c");
    EXPECT_FALSE(lines[2].contains("user"));
}

TEST_F(AnalyticsServiceTest, CollectionSwitchDropsEventsWhileOff) {
    EXPECT_FALSE(AnalyticsService::analyticsCollectionEnabled());
    AnalyticsService::LogEvent("before", "before", "started");
    AnalyticsService::SetAnalyticsCollectionEnabled(true);
    AnalyticsService::LogEvent("on", "on", "started");
    AnalyticsService::SetAnalyticsCollectionEnabled(false);
    AnalyticsService::LogEvent("after", "after", "started");

    // Of three events one is left. "before" does not turn up after the switch goes on, so dropped
    // events are not held back for later.
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "on");
}

TEST_F(AnalyticsServiceTest, TextThatIsNotUtf8StillGivesAValidLine) {
    AnalyticsService::SetAnalyticsCollectionEnabled(true);
    // The value holds a byte that UTF-8 never uses, a quote and a newline. An unescaped newline
    // would split the event over two lines, which the count of 1 rules out.
    AnalyticsService::LogEvent("odd", "odd", std::string("a\xff") + "\"b\n");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "odd");
}

TEST_F(AnalyticsServiceTest, UnwritableEventsFileThrowsFromLogEvent) {
    AnalyticsService::SetAnalyticsCollectionEnabled(true);
    // A folder under the file's own name makes opening it for writing fail, without depending on
    // permission bits or on who runs the test.
    std::filesystem::create_directory(AnalyticsService::EventsFile());
    EXPECT_THROW(AnalyticsService::LogEvent("x", "x", "started"), std::runtime_error);
}

TEST_F(AnalyticsServiceTest, CheckCompletesOnTheMainThreadOnALaterFrame) {
    std::optional<Status> got;
    std::thread::id ranOn;
    AnalyticsService::CheckAndFixDependenciesAsync([&](Status s) {
        got = s;
        ranOn = std::this_thread::get_id();
    });
    // Holds however quickly the check's thread finishes, because no frame has run yet.
    EXPECT_FALSE(got);
    ASSERT_TRUE(WaitForPost());
    EXPECT_FALSE(got) << "the completion must wait for a frame";
    runner.RunFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, Status::Available);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_STREQ(AnalyticsService::StatusName(*got), "available");
}

TEST_F(AnalyticsServiceTest, CheckReportsAFolderItCannotWriteInto) {
    // The same obstacle as in the LogEvent test, but here it comes back as a status instead of an
    // exception.
    std::filesystem::create_directory(AnalyticsService::EventsFile());
    std::optional<Status> got;
    AnalyticsService::CheckAndFixDependenciesAsync([&](Status s) { got = s; });
    ASSERT_TRUE(WaitForPost());
    runner.RunFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, Status::UnavailablePermission);
}

TEST_F(AnalyticsServiceTest, ACheckThatThrowsReportsOtherAndStartFailuresThrow) {
    testing_support::LogCapture log;
    // The hook throws on the check's thread, where no caller could catch it, so it has to arrive
    // as a status and a log line.
    AnalyticsService::SetCheckHookForTests({[]() -> Status { throw std::runtime_error("boom"); }});
    std::optional<Status> got;
    AnalyticsService::CheckAndFixDependenciesAsync([&](Status s) { got = s; });
    ASSERT_TRUE(WaitForPost());
    runner.RunFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, Status::UnavailableOther);
    EXPECT_TRUE(log.HasAt(LogLevel::Error, "Analytics dependency check failed: boom"));

    // With the second member true the start itself fails, so the error is thrown to the caller and
    // not passed to the completion.
    AnalyticsService::SetCheckHookForTests({nullptr, true});
    EXPECT_THROW(AnalyticsService::CheckAndFixDependenciesAsync([](Status) {}), std::runtime_error);
}

TEST(AnalyticsServiceSessions, ACheckOfAnEarlierEngineIsIgnored) {
    auto first = std::make_unique<HeadlessRunner>();
    std::promise<void> gate;
    // A shared_future can be copied into the hook's lambda, which keeps the lambda copyable; a
    // plain future would not.
    std::shared_future<void> open = gate.get_future().share();
    AnalyticsService::SetCheckHookForTests({[open] {
        open.wait();
        return Status::Available;
    }});
    bool called = false;
    AnalyticsService::CheckAndFixDependenciesAsync([&](Status) { called = true; });
    // The gate has to open before the reset, which waits for the check; the other way round, both
    // would wait forever.
    gate.set_value();
    first.reset();   // waits for the check, which then belongs to no one
    HeadlessRunner second;
    // Frames of the new engine would run a completion that had been left in the queue.
    second.RunFrames(2);
    EXPECT_FALSE(called);
}

} // namespace
