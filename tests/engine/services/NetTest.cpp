/*
 * Exercises HTTP GETs and the reachability switches against a loopback server. A request runs on a
 * worker, its completion is posted to the main-thread queue, and a frame delivers it; the Get
 * helper pumps frames until that has happened. Failures arrive through the same completion as
 * successes, with ok false and a reason. The last tests check that a new engine takes over neither
 * running requests nor the run's offline choice.
 */
#include "engine/core/MainThread.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/net/Net.h"
#include "engine/storage/Prefs.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

namespace {

constexpr double kTimeout = 0.3;

class NetTest : public ::testing::Test {
protected:
    // One GET, pumped until its completion has run.
    HttpResponse Get(const std::string& url, std::size_t maxBytes = 1 << 20) {
        std::optional<HttpResponse> got;
        Net::HttpGet(url, kTimeout, maxBytes, [&](const HttpResponse& r) { got = r; });
        EXPECT_TRUE(PumpUntil(runner, [&] { return got.has_value(); })) << url;
        return got.value_or(HttpResponse{});
    }

    HeadlessRunner runner;
    LoopbackServer server;
};

TEST_F(NetTest, AGoodAnswerArrivesOnTheMainThreadInALaterFrame) {
    server.Serve("/doc", 200, R"({"BannerShow": true})");
    // Asking for the moved address covers a followed redirect as well.
    server.Redirect("/moved", "/doc");
    const std::thread::id mainThread = std::this_thread::get_id();
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    Net::HttpGet(server.Url("/moved"), kTimeout, 1024, [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    // Done on the worker is not done for the game: only a frame delivers it.
    ASSERT_TRUE(PumpUntil(runner, [] { return MainThread::pendingCount() > 0; }));
    EXPECT_FALSE(got);
    runner.RunFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"BannerShow": true})");
}

TEST_F(NetTest, EveryFailureComesBackWithItsReasonAndNoBody) {
    // The error answer has a body of its own, so the empty body expected below shows that it was
    // dropped.
    server.Serve("/error", 500, "{\"BannerShow\": false}");
    // 5002 bytes against the limit of 1000 used below; "/fits" is exactly 1000, so the limit
    // itself is still allowed.
    server.Serve("/big", 200, std::string(5000, ' ') + "{}");
    server.Serve("/fits", 200, std::string(1000, ' '));
    server.Redirect("/ftp", "ftp://127.0.0.1/doc.json");
    // Points at itself, so nothing but the redirect limit can end it.
    server.Redirect("/loop", "/loop");
    struct Case {
        std::string url;
        std::string reason;   // empty: the GET succeeds
    };
    // The reasons are compared in full, so rewording one in the service means changing it here
    // too. The 300 ms are kTimeout.
    const Case cases[] = {
        {server.Url("/held"), "no answer within 300 ms"},
        {server.Url("/error"), "the server answered HTTP 500"},
        {server.Url("/big"), "the answer is longer than 1000 bytes"},
        {server.Url("/fits"), ""},
        {server.Url("/ftp"), "redirected to an address that is not http or https"},
        {server.Url("/loop"), "more than 3 redirects"},
        {"file:///etc/passwd", "not fetched: only http and https addresses are opened"},
        {"http://", "not fetched: the address has no host"},
    };
    for (const Case& c : cases) {
        HttpResponse r = Get(c.url, 1000);
        EXPECT_EQ(r.ok, c.reason.empty()) << c.url;
        EXPECT_EQ(r.error, c.reason) << c.url;
        if (!r.ok) {
            EXPECT_TRUE(r.body.empty()) << c.url;
        }
    }
    // The HTTP status survives a failure although the body does not.
    EXPECT_EQ(Get(server.Url("/error")).status, 500);
}

TEST_F(NetTest, AClosedPortFailsWithTheClientsReason) {
    LoopbackServer* closed = new LoopbackServer;
    const std::string url = closed->Url("/doc");
    delete closed;
    HttpResponse r = Get(url);
    EXPECT_FALSE(r.ok);
    // No HTTP answer came, so there is no status. The text is the client's own, hence the check
    // that it is merely not empty.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST(NetSessions, AGetStillRunningWhenItsEngineGoesIsGivenUpAndNeverCompletes) {
    // Declared before the engine, so the server outlives the transfer that hangs on it.
    LoopbackServer server;
    auto first = std::make_unique<HeadlessRunner>();
    int completions = 0;
    // The limit of 5 seconds is far from reached when the engine goes after 50 ms, so the timeout
    // cannot be what ends this request.
    Net::HttpGet(server.Url("/held"), 5.0, 1024, [&](const HttpResponse&) { ++completions; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the request is on the wire
    first.reset();   // gives the transfer up and joins it while the answer is still held
    server.Release();
    HeadlessRunner second;
    // A completion that had slipped through would run in these frames.
    second.RunFrames(3);
    EXPECT_EQ(completions, 0);
}

TEST_F(NetTest, OfflineBySettingOrForTheRunAndANewEngineForgetsTheRunsChoice) {
    // The machine running the test may be online or not, so later checks compare with this value
    // instead of a fixed one.
    const bool machine = Net::IsReachable();
    Prefs::SetInt(Net::kOfflineKey, 1);
    EXPECT_FALSE(Net::IsReachable());
    // Zero lifts the override and gives the machine's own state back; it does not force online.
    Prefs::SetInt(Net::kOfflineKey, 0);
    EXPECT_EQ(Net::IsReachable(), machine);
    Net::AssumeReachable(true);
    EXPECT_TRUE(Net::IsReachable());
    Net::SetOffline(true);
    EXPECT_FALSE(Net::IsReachable()) << "offline wins";
    // Starting another engine drops both choices made for the run above.
    HeadlessRunner next;
    EXPECT_EQ(Net::IsReachable(), machine);
}

} // namespace
