#pragma once

#include "engine/core/Behaviour.h"
#include "game/ads/PlaceholderName.h"

namespace game {

// The remotely set ad switches. For now only what the ad facade reads; the fetch, the cache in
// the settings store and the remaining switches come with the remote configuration itself.
class AdsRemoteConfigManager : public engine::Behaviour {
public:
    // The shared instance, or null when none was created or it was destroyed.
    static AdsRemoteConfigManager* Instance();

    // The values a first start has before anything was fetched or cached.
    bool BannerShow = true;
    bool HideAllAds = false;
    bool MainMenu = true;
    bool ModeSelection = true;
    bool LevelSelection = true;
    bool PlayerSelection = true;
    bool PlayerSelection2 = true;
    bool LoadingScreen1 = true;
    bool LoadingScreen2 = true;
    bool Gameplay = true;
    bool OnPause = true;
    bool OnComplete = true;
    bool OnFailed = true;
    bool onReward = true;
    bool adaptiveBanner = true;
    bool MenuToPlayerSelectionLoading = true;
    bool PlayerSelectionToLevelSelectionLoading = true;
    bool LevelSelectionToCutSceneLoading = true;
    bool CutSceneToGamePlay = true;
    bool ModeSelectionToLevelSelection = true;
    // Positions of the five mode cards among their siblings on the mode selection screen.
    int OneWay = 1;
    int TwoWay = 1;
    int Time = 1;
    int Pickup = 1;
    int PoliceChase = 1;
    // The newest published version of the app; the main menu offers an update above its own.
    float currentVersion = 1.0f;

    // The placement's flag; placements without a flag always pass.
    bool CanShowInterstitialAd(PlaceholderName placementID) const;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
