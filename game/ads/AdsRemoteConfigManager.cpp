#include "game/ads/AdsRemoteConfigManager.h"

#include "engine/core/SharedInstance.h"

namespace game {

using Shared = engine::SharedInstance<AdsRemoteConfigManager>;

AdsRemoteConfigManager* AdsRemoteConfigManager::Instance() { return Shared::Get(); }

void AdsRemoteConfigManager::Awake() { Shared::Register(this); }

void AdsRemoteConfigManager::OnDestroy() { Shared::Unregister(this); }

bool AdsRemoteConfigManager::CanShowInterstitialAd(PlaceholderName placementID) const {
    switch (placementID) {
    case PlaceholderName::MainMenu: return MainMenu;
    case PlaceholderName::ModeSelection: return ModeSelection;
    case PlaceholderName::LevelSelection: return LevelSelection;
    case PlaceholderName::PlayerSelection: return PlayerSelection;
    case PlaceholderName::PlayerSelection2: return PlayerSelection2;
    case PlaceholderName::LoadingScreen1: return LoadingScreen1;
    case PlaceholderName::LoadingScreen2: return LoadingScreen2;
    case PlaceholderName::Gameplay: return Gameplay;
    case PlaceholderName::OnPause: return OnPause;
    case PlaceholderName::OnComplete: return OnComplete;
    case PlaceholderName::OnFailed: return OnFailed;
    case PlaceholderName::onReward: return onReward;
    case PlaceholderName::adaptiveBanner: return adaptiveBanner;
    case PlaceholderName::MenuToPlayerSelectionLoading: return MenuToPlayerSelectionLoading;
    case PlaceholderName::PlayerSelectionToLevelSelectionLoading: return PlayerSelectionToLevelSelectionLoading;
    case PlaceholderName::LevelSelectionToCutSceneLoading: return LevelSelectionToCutSceneLoading;
    case PlaceholderName::CutSceneToGamePlay: return CutSceneToGamePlay;
    case PlaceholderName::ModeSelectionToLevelSelection: return ModeSelectionToLevelSelection;
    case PlaceholderName::OnlyBanner:
    case PlaceholderName::RewardedInterstital:
    case PlaceholderName::AppOpenAd:
    case PlaceholderName::TrackSelection:
        return true;
    }
    return true;   // a value outside the enumeration has no flag either
}

} // namespace game
