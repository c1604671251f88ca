#pragma once

#include <cstdint>

namespace game {

// Places in the game flow at which an interstitial may be requested. 0..17 each have a remote
// flag; 18..21 have none and always pass the placement check.
enum class PlaceholderName : std::int32_t {
    MainMenu = 0,
    ModeSelection = 1,
    LevelSelection = 2,
    PlayerSelection = 3,
    PlayerSelection2 = 4,
    LoadingScreen1 = 5,
    LoadingScreen2 = 6,
    Gameplay = 7,
    OnPause = 8,
    OnComplete = 9,
    OnFailed = 10,
    onReward = 11,
    adaptiveBanner = 12,
    MenuToPlayerSelectionLoading = 13,
    PlayerSelectionToLevelSelectionLoading = 14,
    LevelSelectionToCutSceneLoading = 15,
    CutSceneToGamePlay = 16,
    ModeSelectionToLevelSelection = 17,
    OnlyBanner = 18,
    RewardedInterstital = 19,
    AppOpenAd = 20,
    TrackSelection = 21,
};

} // namespace game
