#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/ads/AdViewState.h"

#include <functional>

namespace game {

// The ad manager, as far as the ad facade and the scene controllers reach it. The local ad
// network, reachability and the reward flows come with the ad manager's core; until then no ad
// ever loads, so every show and request below ends where "nothing is loaded" or "no internet"
// ends it.
class MyAdsManager : public engine::Behaviour {
public:
    // The shared instance, or null when none was created or it was destroyed.
    static MyAdsManager* Instance();

    AdViewState rewardedInterstitialViewState = AdViewState::Idle;
    // Which banner follows a closed full-screen ad: the adaptive one when true.
    bool showAdaptiveBannerAfterFullScreenAd = false;
    // Frame shown behind the standard banner; callers set its size.
    engine::Ref<engine::GameObject> simpleBanner;

    // Used by the facade.
    void ShowInterstitialAd();
    bool IsInternetAvailable() const;
    bool IsAdmobRewardedVideoAvailable() const;
    void ShowRewardedVideo(std::function<void()> rewardedFuction);
    void RequestAndShowAdmobBanner();
    void HideAdmobBanner();

    // Called by scene controllers directly.
    void CheckNetworkConnection();
    engine::Sequence NetworkConnection();
    void OnSceneLoaded();
    void HideAdaptiveBanner();
    bool IsRewardedInterstitialAvailable() const;
    void RequestAdmobRewardedInterstitial();
    void RequestRewardedVideo();
    void ShowRewardedInterstitialAd(std::function<void()> RewardFuction,
                                    std::function<void()> skipFunction);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
