#pragma once

#include "game/ads/AdType.h"

#include <span>
#include <string_view>

namespace game {

// Which ad kinds a device gets, by its memory. Test ads set all four.
struct MemoryTiers {
    bool AdsForTwoGB = false;
    bool AdsForThreeGB = false;
    bool AdsForAboveThreeGB = false;
    bool AdsForAboveFourGB = false;

    bool operator==(const MemoryTiers&) const = default;
};

// The ad unit of each format.
struct AdUnitIds {
    std::string_view admobOpenAppAdsId;
    std::string_view admobBannerId;
    std::string_view admobAdaptiveId;
    std::string_view admobRewardedId;
    std::string_view admobInterstitialId;
    std::string_view admobRewardedInterstitialId;

    bool operator==(const AdUnitIds&) const = default;
};

// One memory tier: the devices of at most `maxMemoryMB` (and above the tier before), the ad kinds
// they get, and the live units they take.
struct MemoryTier {
    std::string_view name;
    int maxMemoryMB;   // the last tier has no upper bound
    MemoryTiers tiers;
    AdUnitIds liveUnits;
};

// The tiers, lowest first.
std::span<const MemoryTier> MemoryTierTable();
// Every format's test unit.
const AdUnitIds& TestAdUnits();

// The tier of a device with `memoryMB` of memory; 0 (the system did not say) or less is the
// lowest tier.
const MemoryTier& TierForMemory(int memoryMB);
// The ad kinds a device gets: every kind under test ads, else its tier's.
MemoryTiers TiersFor(AdType adType, int memoryMB);
// The units a device asks for: the test units under test ads, else its tier's live units.
const AdUnitIds& AdUnitsFor(AdType adType, int memoryMB);

} // namespace game
