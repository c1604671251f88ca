#include "game/ads/AdUnits.h"

#include <array>
#include <limits>

namespace game {

namespace {

// The live units are ours to name. The small banners and the interstitial come in a lighter
// variant for the lowest tier; the other formats have one unit for every device.
constexpr std::string_view kBannerTwoGb = "busrun-live-banner-2gb";
constexpr std::string_view kBannerThreeGb = "busrun-live-banner-3gb";
constexpr std::string_view kAdaptiveTwoGb = "busrun-live-adaptive-banner-2gb";
constexpr std::string_view kAdaptiveThreeGb = "busrun-live-adaptive-banner-3gb";
constexpr std::string_view kInterstitialTwoGb = "busrun-live-interstitial-2gb";
constexpr std::string_view kInterstitialThreeGb = "busrun-live-interstitial-3gb";
constexpr std::string_view kRewarded = "busrun-live-rewarded";
constexpr std::string_view kRewardedInterstitial = "busrun-live-rewarded-interstitial-3gb";
constexpr std::string_view kAppOpen = "busrun-live-app-open-3gb";

constexpr AdUnitIds kTwoGbUnits{kAppOpen, kBannerTwoGb, kAdaptiveTwoGb, kRewarded, kInterstitialTwoGb,
                                kRewardedInterstitial};
constexpr AdUnitIds kThreeGbUnits{kAppOpen, kBannerThreeGb, kAdaptiveThreeGb, kRewarded, kInterstitialThreeGb,
                                  kRewardedInterstitial};

constexpr std::array<MemoryTier, 4> kTiers{{
    {"two GB", 2560, {true, false, false, false}, kTwoGbUnits},
    {"three GB", 3584, {true, true, false, false}, kThreeGbUnits},
    {"above three GB", 4608, {true, true, true, false}, kThreeGbUnits},
    {"above four GB", std::numeric_limits<int>::max(), {true, true, true, true}, kThreeGbUnits},
}};

// The adaptive banner has no test unit of its own: it shows the standard banner's.
constexpr std::string_view kTestBanner = "busrun-test-banner";
constexpr AdUnitIds kTestUnits{"busrun-test-app-open", kTestBanner, kTestBanner, "busrun-test-rewarded",
                               "busrun-test-interstitial", "busrun-test-rewarded-interstitial"};

constexpr MemoryTiers kEveryKind{true, true, true, true};

} // namespace

std::span<const MemoryTier> MemoryTierTable() { return kTiers; }

const AdUnitIds& TestAdUnits() { return kTestUnits; }

const MemoryTier& TierForMemory(int memoryMB) {
    for (const MemoryTier& tier : kTiers)
        if (memoryMB <= tier.maxMemoryMB) return tier;
    return kTiers.back();
}

MemoryTiers TiersFor(AdType adType, int memoryMB) {
    return adType == AdType::LiveAds ? TierForMemory(memoryMB).tiers : kEveryKind;
}

const AdUnitIds& AdUnitsFor(AdType adType, int memoryMB) {
    return adType == AdType::LiveAds ? TierForMemory(memoryMB).liveUnits : kTestUnits;
}

} // namespace game
