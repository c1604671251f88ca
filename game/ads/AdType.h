#pragma once

#include <cstdint>

namespace game {

// Which ad units the ad manager asks for: the network's test units or the game's live ones.
enum class AdType : std::int32_t {
    TestAds = 0,
    LiveAds = 1,
};

// The settings-store int that picks the units: 0 test ads, 1 live ads.
inline constexpr const char* kAdTypeKey = "AdType";

// The stored choice; test ads when nothing is stored, and (logged) for any other value, so a bad
// setting never asks for live ads.
AdType AdTypeSetting();

} // namespace game
