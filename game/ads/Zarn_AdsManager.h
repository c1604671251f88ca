#pragma once

#include "game/ads/PlaceholderName.h"

#include <functional>

namespace game {

// The one door through which scenes ask for ads. It holds no state: it consults the remote
// switches, then hands over to the ad manager. Either may be absent (a scene without ads), and
// then the request ends quietly or with a console warning; it never fails the caller.
class Zarn_AdsManager {
public:
    Zarn_AdsManager() = delete;

    static void ShowInterstitial(PlaceholderName sequenceID);
    static bool IsVideoAvailable();
    // rewardedFuction runs at most once, only if the reward is earned; callers treat a callback
    // that never comes as no reward.
    static void ShowRewardedVideo(std::function<void()> rewardedFuction);
    static void ShowBanner();
    static void HideBanner();
};

} // namespace game
