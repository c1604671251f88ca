/*
 * Checks which settings the simulated ad network ends up with once scenes::EnsureAdNetwork has
 * run. The bundled text must agree with the defaults in code, a file named for the run takes
 * precedence over it, and a file that fails to parse is logged and passed over. The settings are
 * applied once per run, so each situation gets its own HeadlessRunner.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/storage/DataDir.h"
#include "scenes/AdNetworkSetup.h"
#include "scenes/ContentData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using engine::AdFormat;
using engine::AdNetwork;
using engine::AdNetworkConfig;

namespace {

TEST(AdNetworkSetup, TheBundledSettingsReadCleanlyAndApplyToTheRun) {
    // Capturing starts before the parse, so complaints about unknown members are caught.
    testing_support::LogCapture log;
    auto builtIn = AdNetworkConfig::Parse(scenes::ContentData::EmbeddedFile(scenes::kAdNetworkFile), "built-in");
    ASSERT_TRUE(builtIn);
    EXPECT_FALSE(log.HasContaining("unknown member"));
    // The bundled text says what the network does without it, so the two cannot drift apart.
    const AdNetworkConfig defaults;
    for (const engine::AdFormatInfo& f : engine::AdFormats()) {
        EXPECT_NEAR((*builtIn)[f.format].latencySeconds, defaults[f.format].latencySeconds, 1e-6) << f.name;
        EXPECT_NEAR((*builtIn)[f.format].fillRate, defaults[f.format].fillRate, 1e-6) << f.name;
        // Only the number of scripted show steps is compared, not their content.
        EXPECT_EQ((*builtIn)[f.format].headlessShow.size(), defaults[f.format].headlessShow.size()) << f.name;
    }

    engine::HeadlessRunner runner;
    AdNetworkConfig other;
    // A rate of zero marks this configuration, so the checks below can tell whether the setup call
    // replaced it.
    other[AdFormat::Rewarded].fillRate = 0.0;
    AdNetwork::Configure(other);
    scenes::EnsureAdNetwork();
    EXPECT_NEAR(AdNetwork::config()[AdFormat::Rewarded].fillRate, (*builtIn)[AdFormat::Rewarded].fillRate, 1e-6);
    // Once per run: a later scene does not undo what the run set.
    AdNetwork::Configure(other);
    scenes::EnsureAdNetwork();
    EXPECT_EQ(AdNetwork::config()[AdFormat::Rewarded].fillRate, 0.0);
}

TEST(AdNetworkSetup, TheRunsFileWinsAndABadOneIsLoggedAndPassedOver) {
    const auto dir = engine::DataDir::MakeTemp("busrun-adnet-");
    const std::filesystem::path good = dir / "good.json", bad = dir / "bad.json";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(good) << R"({"formats": {"interstitial": {"fillRate": 0.25}}})";
    // A fill rate of 2 is rejected, and the log must name both the member and the file.
    std::ofstream(bad) << R"({"formats": {"interstitial": {"fillRate": 2}}})";
    {
        engine::HeadlessRunner runner;
        scenes::SetAdNetworkFileForRun(good.string());
        scenes::EnsureAdNetwork();
        EXPECT_DOUBLE_EQ(AdNetwork::config()[AdFormat::Interstitial].fillRate, 0.25);
    }
    {
        // A fresh runner starts a new run. In the same one, the second setup call would change
        // nothing.
        engine::HeadlessRunner runner;
        testing_support::LogCapture log;
        scenes::SetAdNetworkFileForRun(bad.string());
        scenes::EnsureAdNetwork();
        EXPECT_TRUE(log.HasContaining("fillRate"));
        EXPECT_TRUE(log.HasContaining(bad.string() + " is not used; the bundled settings apply"));
        EXPECT_NEAR(AdNetwork::config()[AdFormat::Interstitial].fillRate,
                    engine::InfoOf(AdFormat::Interstitial).fillRate, 1e-6);
    }
    // The error code form keeps a failed cleanup from throwing out of the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
