/*
 * Checks which addresses the platform layer agrees to open, how a headless run records them, and
 * how version texts become numbers. Opening has no outside effect in a headless run, so the
 * recorded list and the log line are the evidence.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/platform/Platform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using engine::Platform;

TEST(Platform, OpensOnlyPlainWebAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // The scheme is accepted in either case. The last address is 20 characters plus 2100 letters
    // and is refused for its length alone.
    const Case cases[] = {
        {"https://busrun.example/privacy", true},
        {"HTTP://busrun.example/terms?a=1&b=2", true},
        {"", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--version", false},
        {"https://example.com/" + std::string(2100, 'a'), false},
    };
    engine::HeadlessRunner runner;
    for (const Case& c : cases) {
        // Cut to 60 characters so the very long address does not flood a failure message.
        SCOPED_TRACE(c.url.substr(0, 60));
        // UrlProblem and OpenURL must agree: an empty problem goes with an address that opens.
        EXPECT_EQ(Platform::UrlProblem(c.url).empty(), c.accepted);
        EXPECT_EQ(Platform::OpenURL(c.url), c.accepted);
    }
    // Only what was accepted is recorded, and a headless run opens nothing but the log line.
    ASSERT_EQ(Platform::OpenedURLs().size(), 2u);
    // Kept in the order of opening and with its spelling unchanged, capitals included.
    EXPECT_EQ(Platform::OpenedURLs()[1], "HTTP://busrun.example/terms?a=1&b=2");
}

TEST(Platform, HeadlessRunsLogTheAddressAndANewEngineForgetsIt) {
    {
        // The inner scope ends this engine before the next one starts.
        engine::HeadlessRunner runner;
        testing_support::LogCapture log;
        EXPECT_TRUE(Platform::OpenURL("https://busrun.example/more"));
        EXPECT_TRUE(log.Has("Open URL: https://busrun.example/more"));
    }
    engine::HeadlessRunner next;
    EXPECT_TRUE(Platform::OpenedURLs().empty());
}

TEST(Platform, ReadsVersionsAsOneDecimalNumber) {
    EXPECT_FLOAT_EQ(Platform::VersionNumber("1.4"), 1.4f);
    // What follows the second number is ignored, and a text without a leading number reads as 0.
    EXPECT_FLOAT_EQ(Platform::VersionNumber("1.4.2"), 1.4f);
    EXPECT_FLOAT_EQ(Platform::VersionNumber("2"), 2.0f);
    EXPECT_FLOAT_EQ(Platform::VersionNumber("beta"), 0.0f);
    EXPECT_FLOAT_EQ(Platform::AppVersionNumber(), Platform::VersionNumber(BUSRUN_VERSION));
    EXPECT_GE(Platform::AppVersionNumber(), 1.0f);
    EXPECT_STRNE(Platform::PackageId(), "");
}
