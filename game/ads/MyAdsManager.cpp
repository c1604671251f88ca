#include "game/ads/MyAdsManager.h"

#include "engine/core/SharedInstance.h"

namespace game {

using Shared = engine::SharedInstance<MyAdsManager>;

MyAdsManager* MyAdsManager::Instance() { return Shared::Get(); }

void MyAdsManager::Awake() { Shared::Register(this); }

void MyAdsManager::OnDestroy() { Shared::Unregister(this); }

void MyAdsManager::ShowInterstitialAd() {
    // To come with the ad network: show a loaded interstitial, or start a load when online.
    // Nothing is ever loaded yet, so nothing shows.
}

bool MyAdsManager::IsInternetAvailable() const {
    // To come with the network stand-in. Until the device's reachability can be asked, claiming
    // a connection would be a lie.
    return false;
}

bool MyAdsManager::IsAdmobRewardedVideoAvailable() const {
    // To come with the ad network and the memory tiers: nothing can be loaded yet.
    return false;
}

void MyAdsManager::ShowRewardedVideo(std::function<void()> rewardedFuction) {
    if (!IsInternetAvailable()) return;   // no log and no callback, as callers expect
    // To come with the ad network: keep the callback in its slot and show the ad.
    (void)rewardedFuction;
}

void MyAdsManager::RequestAndShowAdmobBanner() {
    if (!IsInternetAvailable()) return;
    // To come with the ad network: load an idle banner, show a loaded hidden one.
}

void MyAdsManager::HideAdmobBanner() {
    // The loaded banner itself is kept for a later show once the ad network exists.
    if (engine::GameObject* frame = simpleBanner.get()) frame->SetActive(false);
}

void MyAdsManager::CheckNetworkConnection() { StartSequence("NetworkConnection", NetworkConnection()); }

engine::Sequence MyAdsManager::NetworkConnection() {
    // To come with the network stand-in: the no-internet panel, retry every second, fetch the
    // remote configuration again and start the ad network once online.
    co_return;
}

void MyAdsManager::OnSceneLoaded() {
    // To come with the ad network: drop and re-request the scene-bound ads. Nothing is loaded yet.
}

void MyAdsManager::HideAdaptiveBanner() {
    // To come with the ad network: hide the adaptive banner and its frame, keep a loaded one.
}

bool MyAdsManager::IsRewardedInterstitialAvailable() const {
    return rewardedInterstitialViewState == AdViewState::IsLoaded;
}

void MyAdsManager::RequestAdmobRewardedInterstitial() {
    if (!IsInternetAvailable()) return;
    // To come with the ad network and the remote switches: preload a rewarded interstitial.
}

void MyAdsManager::RequestRewardedVideo() {
    if (!IsInternetAvailable()) return;
    // To come with the ad network and the remote switches: preload a rewarded ad.
}

void MyAdsManager::ShowRewardedInterstitialAd(std::function<void()> RewardFuction,
                                              std::function<void()> skipFunction) {
    // Nothing could be shown: neither callback runs.
    if (!IsInternetAvailable() || !IsRewardedInterstitialAvailable()) return;
    // To come with the ad network: keep both callbacks in their slots and show the ad.
    (void)RewardFuction;
    (void)skipFunction;
}

} // namespace game
