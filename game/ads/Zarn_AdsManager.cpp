/*
 * Passes the scenes' ad requests on to the ad manager, looking up the shared instances anew on
 * each call. Showing an interstitial or a banner and asking for a video first consult the remote
 * switches. Without a remote config interstitials are refused, while banners and the video check
 * go on as if nothing were switched off.
 */
#include "game/ads/Zarn_AdsManager.h"

#include "engine/core/Log.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/ads/MyAdsManager.h"

#include <utility>

namespace game {

void Zarn_AdsManager::ShowInterstitial(PlaceholderName sequenceID) {
    AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance();
    if (!config) {
        engine::Log::Warning("Instance Not Found!");
        return;
    }
    if (!config->CanShowInterstitialAd(sequenceID)) return;
    if (config->HideAllAds) return;
    if (MyAdsManager* ads = MyAdsManager::Instance()) ads->ShowInterstitialAd();
}

bool Zarn_AdsManager::IsVideoAvailable() {
    if (AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance(); config && config->HideAllAds)
        return false;
    MyAdsManager* ads = MyAdsManager::Instance();
    // The connection is checked as well, so an ad that is already loaded is reported as
    // unavailable while offline.
    if (!ads || !ads->IsInternetAvailable()) return false;
    return ads->IsAdmobRewardedVideoAvailable();
}

void Zarn_AdsManager::ShowRewardedVideo(std::function<void()> rewardedFuction) {
    MyAdsManager* ads = MyAdsManager::Instance();
    if (!ads) {
        engine::Log::Warning("Ads Instance Not Found!");
        return;
    }
    ads->ShowRewardedVideo(std::move(rewardedFuction));
}

void Zarn_AdsManager::ShowBanner() {
    if (AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance();
        config && (!config->BannerShow || config->HideAllAds))
        return;
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        ads->RequestAndShowAdmobBanner();
        return;
    }
    engine::Log::Warning("Ads Instance Not Found!");
}

void Zarn_AdsManager::HideBanner() {
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        // No switch is consulted here, so a banner already on screen can be hidden after ads are
        // switched off.
        ads->HideAdmobBanner();
        return;
    }
    engine::Log::Warning("Ads Instance Not Found!");
}

} // namespace game
