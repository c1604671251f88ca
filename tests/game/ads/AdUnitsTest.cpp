/*
 * Checks how device memory selects ad tiers and ad unit ids, and how a stored preference selects
 * test or live ads. One table of memory sizes drives both the live and the test-ad cases: live ads
 * must follow the tier, test ads must ignore it. A further test walks the tier table itself for
 * order and for ids shared with the test units. Only the preference test starts an engine, because
 * it reads and writes Prefs and the log.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdType.h"
#include "game/ads/AdUnits.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>

using namespace game;

namespace {

struct Expect {
    int memoryMB;
    std::string_view tier;
    MemoryTiers tiers;
    bool twoGbUnits;   // the lighter banner, adaptive banner and interstitial
};

// The flags are cumulative: a larger tier keeps what the smaller one has and adds one more.
// kAboveFour, with all four set, is also what test ads must get at any memory size.
constexpr MemoryTiers kTwo{true, false, false, false}, kThree{true, true, false, false},
    kAboveThree{true, true, true, false}, kAboveFour{true, true, true, true};

// Each bound and the megabyte after it; unknown memory (0) or a nonsense answer counts as the
// smallest device.
const Expect kLive[] = {
    {-1, "two GB", kTwo, true},
    {0, "two GB", kTwo, true},
    {2048, "two GB", kTwo, true},
    {2560, "two GB", kTwo, true},
    {2561, "three GB", kThree, false},
    {3000, "three GB", kThree, false},
    {3584, "three GB", kThree, false},
    {3585, "above three GB", kAboveThree, false},
    {4608, "above three GB", kAboveThree, false},
    {4609, "above four GB", kAboveFour, false},
    {16384, "above four GB", kAboveFour, false},
};

TEST(AdUnits, LiveAdsFollowTheDevicesMemoryTier) {
    for (const Expect& e : kLive) {
        SCOPED_TRACE(e.memoryMB);
        EXPECT_EQ(TierForMemory(e.memoryMB).name, e.tier);
        EXPECT_EQ(TiersFor(AdType::LiveAds, e.memoryMB), e.tiers);
        const AdUnitIds& units = AdUnitsFor(AdType::LiveAds, e.memoryMB);
        // Only the smallest tier uses the 2gb names. A 2560 MB device expects
        // "busrun-live-banner-2gb", while 2561 MB and 16384 MB both expect the name ending in
        // "3gb".
        const std::string size = e.twoGbUnits ? "2gb" : "3gb";
        EXPECT_EQ(units.admobBannerId, "busrun-live-banner-" + size);
        EXPECT_EQ(units.admobAdaptiveId, "busrun-live-adaptive-banner-" + size);
        EXPECT_EQ(units.admobInterstitialId, "busrun-live-interstitial-" + size);
        // One unit each for every device.
        EXPECT_EQ(units.admobRewardedId, "busrun-live-rewarded");
        EXPECT_EQ(units.admobRewardedInterstitialId, "busrun-live-rewarded-interstitial-3gb");
        EXPECT_EQ(units.admobOpenAppAdsId, "busrun-live-app-open-3gb");
    }
}

TEST(AdUnits, TestAdsGiveEveryKindAndTheTestUnitsOnAnyDevice) {
    const AdUnitIds expected{"busrun-test-app-open",     "busrun-test-banner",
                             "busrun-test-banner",       "busrun-test-rewarded",
                             "busrun-test-interstitial", "busrun-test-rewarded-interstitial"};
    EXPECT_EQ(TestAdUnits(), expected);
    for (const Expect& e : kLive) {
        SCOPED_TRACE(e.memoryMB);
        // Even the rows for -1 and 0 MB must give the full set here, so memory plays no part for
        // test ads.
        EXPECT_EQ(TiersFor(AdType::TestAds, e.memoryMB), kAboveFour);
        EXPECT_EQ(AdUnitsFor(AdType::TestAds, e.memoryMB), expected);
    }
}

// Returns views, not copies, so the ids passed in must outlive the array.
std::array<std::string_view, 6> Names(const AdUnitIds& u) {
    return {u.admobOpenAppAdsId, u.admobBannerId,       u.admobAdaptiveId,
            u.admobRewardedId,   u.admobInterstitialId, u.admobRewardedInterstitialId};
}

TEST(AdUnits, TiersRiseInOrderAndNoLiveUnitIsATestUnit) {
    const auto table = MemoryTierTable();
    ASSERT_EQ(table.size(), 4u);
    const AdUnitIds& test = TestAdUnits();
    const auto testList = Names(test);
    // The test banner and adaptive banner share one id, so the set holds five names for six units;
    // only membership matters below.
    const std::set<std::string_view> testNames(testList.begin(), testList.end());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Strictly rising bounds: two tiers with the same bound would fail too.
        if (i > 0) {
            EXPECT_LT(table[i - 1].maxMemoryMB, table[i].maxMemoryMB);
        }
        for (std::string_view name : Names(table[i].liveUnits)) {
            EXPECT_FALSE(name.empty()) << table[i].name;
            EXPECT_FALSE(testNames.count(name)) << name;
        }
    }
}

TEST(AdUnits, TheStoredSwitchPicksLiveAdsOnlyWhenItSaysSo) {
    engine::HeadlessRunner runner;
    testing_support::LogCapture log;
    EXPECT_EQ(AdTypeSetting(), AdType::TestAds) << "nothing stored";
    engine::Prefs::SetInt(kAdTypeKey, 1);
    EXPECT_EQ(AdTypeSetting(), AdType::LiveAds);
    engine::Prefs::SetInt(kAdTypeKey, 0);
    EXPECT_EQ(AdTypeSetting(), AdType::TestAds);
    // Checked before the bad value is stored, which shows that a missing value, 1 and 0 are all
    // accepted without a log line.
    EXPECT_TRUE(log.Lines().empty());
    engine::Prefs::SetInt(kAdTypeKey, 7);
    EXPECT_EQ(AdTypeSetting(), AdType::TestAds);
    EXPECT_TRUE(log.Has("Setting \"AdType\" is 7, neither 0 (test ads) nor 1 (live ads): using test ads"));
}

} // namespace
