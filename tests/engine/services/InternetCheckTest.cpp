/*
 * Checks the yes-or-no question of whether the internet is there, asked of a loopback server that
 * plays the good and bad cases. The address comes from a setting and not from a parameter, so the
 * Check helper stores it, starts the run and pumps frames until the answer arrives. The answer
 * must come after the call has returned, on the main thread.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/net/InternetCheck.h"
#include "engine/services/net/Net.h"
#include "engine/storage/Prefs.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

namespace {

// Plenty for a loopback answer, and short enough that the address that never answers ends soon.
constexpr double kTimeout = 0.3;

class InternetCheckTest : public ::testing::Test {
protected:
    // Makes the result independent of the machine's own network, so that the loopback requests are
    // really sent.
    void SetUp() override { Net::AssumeReachable(true); }

    // One check of `url`, pumped until it answers.
    std::optional<bool> Check(const std::string& url) {
        Prefs::SetString(InternetCheck::kUrlKey, url);
        std::optional<bool> got;
        InternetCheck::Run([&](bool reachable) { got = reachable; }, kTimeout);
        EXPECT_FALSE(got) << "answered inside the call";
        EXPECT_TRUE(PumpUntil(runner, [&] { return got.has_value(); })) << url;
        return got;
    }

    HeadlessRunner runner;
    LoopbackServer server;
};

TEST_F(InternetCheckTest, OnlyAnAnswerOf200IsAStableInternet) {
    server.Serve("/ok", 200, "");
    server.Serve("/no-content", 204, "");
    server.Serve("/error", 500, "");
    // The status is right but the body is 102400 bytes long, so this case shows that a 200 alone
    // is not enough.
    server.Serve("/portal", 200, std::string(100 * 1024, 'x'));
    server.Redirect("/moved", "/ok");
    struct Case {
        std::string path;
        bool reachable;
    };
    // The redirect counts by where it ends, at a 200. A 204 is a success in HTTP but still a no
    // here, and "/held" becomes a no when the time runs out.
    const Case cases[] = {
        {"/ok", true},       {"/moved", true},  {"/no-content", false},
        {"/error", false},   {"/held", false},  {"/portal", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(server.Url(c.path)), c.reachable) << c.path;
}

TEST_F(InternetCheckTest, ARefusedConnectionIsNoInternet) {
    // A server that has just stopped leaves a port with no listener, so the connection is refused.
    auto closed = std::make_unique<LoopbackServer>();
    const std::string url = closed->Url("/ok");
    closed.reset();
    EXPECT_EQ(Check(url), false);
}

TEST_F(InternetCheckTest, OfflineAnswersNoOnTheNextFrameWithoutAsking) {
    server.Serve("/ok", 200, "");
    // This has to win over the reachability that SetUp assumed.
    Net::SetOffline(true);
    Prefs::SetString(InternetCheck::kUrlKey, server.Url("/ok"));
    std::optional<bool> got;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // A request would need real time on a worker; the offline answer needs one frame.
    InternetCheck::Run([&](bool reachable) {
        got = reachable;
        ranOn = std::this_thread::get_id();
    }, 5.0);
    EXPECT_FALSE(got);
    runner.RunFrames(1);
    EXPECT_EQ(got, false);
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(InternetCheckTest, TheAddressIsASettingAndABadOneFallsBackToOurs) {
    testing_support::LogCapture log;
    EXPECT_EQ(InternetCheck::Url(), InternetCheck::kDefaultUrl);
    Prefs::SetString(InternetCheck::kUrlKey, "http://127.0.0.1:1/check");
    EXPECT_EQ(InternetCheck::Url(), "http://127.0.0.1:1/check");
    // A usable address is read without a log line, so the message below belongs to the bad ones.
    EXPECT_TRUE(log.Lines().empty());
    // In turn: a scheme that is not web, nothing at all, no host, and a space inside.
    for (const char* bad : {"file:///etc/passwd", "", "https://", "http://host/a b"}) {
        // Cleared in each pass, so the message has to come from this address and not from the one
        // before.
        log.Clear();
        Prefs::SetString(InternetCheck::kUrlKey, bad);
        EXPECT_EQ(InternetCheck::Url(), InternetCheck::kDefaultUrl) << bad;
        EXPECT_TRUE(log.HasContaining("no address to check the internet with")) << bad;
    }
}

} // namespace
