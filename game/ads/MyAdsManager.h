#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/services/ads/AdNetwork.h"
#include "game/ads/AdBannerView.h"
#include "game/ads/AdType.h"
#include "game/ads/AdUnits.h"
#include "game/ads/AdViewState.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace game {

// The one object that talks to the ad network, for the whole run: which ads the device gets,
// loading and showing each format, the banners around full-screen ads, the reward callbacks, and
// the no-internet panel with the network's recovery. Everything runs on the main thread; the
// network's events arrive there too.
//
// Rewards are tied to the show that earned them: a reward the network reports for a show is paid
// once, whether it comes before or after the close, and a show that closes without one pays
// nothing. A full-screen ad holds the game's clock (Time holds) from its show to its close.
class MyAdsManager : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // The shared instance, or null when none was created or it was destroyed.
    static MyAdsManager* Instance();

    // The reward callbacks of the offers now made; a new offer replaces the one before.
    static Callback& onRewardedVideoAdsCompleteAction();
    static Callback& onRewardedInterstitialCompleteAction();
    static Callback& onRewardedInterstitialSkipAction();
    // The device's memory tiers, computed when the manager is created.
    static MemoryTiers& tiers();

    AdType adType = AdType::TestAds;
    bool applyConsentForMediation = true;
    std::string admobOpenAppAdsId, admobBannerId, admobAdaptiveId, admobRewardedId, admobInterstitialId,
        admobRewardedInterstitialId;
    // The network's ads of each format; banners are views kept for the run.
    std::unique_ptr<AdBannerView> adaptiveBannerView;
    engine::AdId admobInterstitialView = 0;
    std::unique_ptr<AdBannerView> admobBannerView;
    engine::AdId admobRewardVideoView = 0;
    engine::AdId rewardedInterstitialView = 0;
    engine::AdId admobOpenAppView = 0;
    AdViewState admobBannerViewState = AdViewState::Idle;
    AdViewState admobAdaptiveViewState = AdViewState::Idle;
    AdViewState admobRewardedViewState = AdViewState::Idle;
    AdViewState rewardedInterstitialViewState = AdViewState::Idle;
    AdViewState admobInterstitialViewState = AdViewState::Idle;
    AdViewState admobOpenAppViewState = AdViewState::Idle;
    bool isAdmobInitialized = false;
    // Frame shown behind the standard banner; callers set its size.
    engine::Ref<engine::GameObject> simpleBanner;
    engine::Ref<engine::GameObject> adaptiveBannerScreen;
    engine::Ref<engine::GameObject> AppOpenForegroundLoadingScreen;
    AdPosition bannerPosition = AdPosition::Bottom;
    AdPosition adaptiveBannerPosition = AdPosition::BottomLeft;
    bool NetworkService = false;
    // Which banner follows a closed full-screen ad: the adaptive one when true.
    bool showAdaptiveBannerAfterFullScreenAd = false;
    bool forceHide = false;
    engine::Ref<engine::GameObject> noInternetPanel;

    // A rewarded offer of ShowRewardedVideo is over, paid or not (nothing was there to show, the
    // ad closed or failed): a screen that locks itself while its video plays unlocks on it.
    engine::Event<> rewardedVideoEnded;

    // Memory the device reports; 0 asks the platform. Tests set it before the manager wakes.
    int deviceMemoryMB = 0;

    // The adaptive banner's size in the network's units.
    static constexpr AdSize kAdaptiveSize{300, 250};
    // Waits of the start-up, the recovery and the rewards (seconds; real time unless noted).
    static constexpr float kStartUpDelay = 2.0f;
    static constexpr float kAppOpenShowDelay = 3.0f;   // scaled
    static constexpr float kRecoveryRetry = 1.0f;      // scaled
    static constexpr float kRewardedPayDelay = 0.2f;
    static constexpr float kRewardedClearDelay = 0.5f;
    static constexpr float kRewardedInterPayDelay = 0.1f;
    static constexpr float kRewardedInterSkipDelay = 0.2f;
    static constexpr float kRewardedInterClearDelay = 0.2f;
    static constexpr float kInterstitialReload = 0.2f;   // scaled
    // Real time: the revive offer holds the game at time scale 0, and a video closed early there
    // must be back for another try.
    static constexpr float kRewardedReload = 1.0f;
    static constexpr float kRewardedRetry = 0.3f;

    // Core: units, consent, start-up, connectivity.
    void SetAdIds();
    void SwitchToggle(bool status);
    void ApplyConsent();
    bool IsInternetAvailable() const;
    bool IsConnectedToStableInternet();
    engine::Sequence CheckInternetConnection(std::function<void(bool)> action);
    void SetUpDeviceData();
    void InitializeAds();
    void CheckNetworkConnection();
    engine::Sequence NetworkConnection();
    void OnSceneLoaded();
    void DisableAppOpenLoading();
    void UnloadBanner();
    void UnloadInterstitial();
    void UnloadRewarded();
    void UnloadRewardedInterstitial();
    void UnloadAds();

    // Rewards.
    void ShowRewardedVideo();
    void ShowRewardedVideo(Callback rewardedFuction);
    bool IsAdmobRewardedVideoAvailable() const;
    engine::Sequence DelayRewardOnComplete(float time);
    engine::Sequence DelayUnloadCompleteAction(float time);
    engine::Sequence OnRewardedInterstitialCompleteEventDelayed(float time);
    engine::Sequence OnRewardedInterstitialSkippedEventDelayed(float time);
    engine::Sequence UnloadRewardedInterstitialAction(float time);
    void UserEarnedRewardCallback(const engine::AdReward& reward);
    void UnloadingActionsOnSKip();
    void FailedToLoadRewardedIntersitial();

    // Standard banner.
    void RequestAndShowAdmobBanner();
    void LoadBannerAd();
    void CreateBannerView();
    void ListenToBannerAdEvents();
    void ShowAdmobBanner();
    void HideAdmobBanner();
    // Adaptive banner.
    void RequestAndShowAdaptiveBanner();
    void LoadAdaptiveBannerAd();
    void CreateAdaptiveBannerView();
    void ListenToAdaptiveBannerAdEvents();
    void ShowAdaptiveBanner();
    void HideAdaptiveBanner();
    // App-open ad.
    void RequestAndShowOpenAppAd();
    void LoadAppOpenAd();
    void ShowOpenAppAdIfAvailable();

    // Interstitial.
    void ShowInterstitialAd();
    void RequestAdmobInterstitial();
    void LoadInterstitialAd();
    void CreateInterstitialView();
    // Rewarded ad.
    void RequestRewardedVideo();
    void LoadRewardedAd();
    void CreateRewardedView();
    void ShowAdmobRewardedVideo();
    // Rewarded interstitial.
    bool IsRewardedInterstitialAvailable() const;
    void RequestAdmobRewardedInterstitial();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd(Callback RewardFuction, Callback skipFunction);
    void ShowRewardedInterstitialAd();

    // What the manager has paid and held, for the simulator's report and for tests.
    struct Counters {
        int rewardedShows = 0;
        int rewardsPaid = 0;          // reward callbacks run, both rewarded formats
        int skipsRun = 0;             // rewarded-interstitial skip callbacks run
        int interstitialShows = 0;
        int appOpenShows = 0;
        int lateRewardsDropped = 0;   // rewards that came after their show had settled
    };
    const Counters& counters() const { return counters_; }
    // Full-screen ads now holding the game's clock.
    std::size_t holding() const { return holds_.size(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // One show of a rewarded format, from the show call until it has paid or let go.
    struct RewardedShow {
        engine::AdId ad = 0;
        engine::AdFormat format = engine::AdFormat::Rewarded;
        Callback reward;
        Callback skip;
        bool earned = false;
        bool closed = false;
        bool settled = false;   // paid, or skipped: nothing more runs for it
    };

    engine::Sequence StartUp();
    engine::Sequence RequestRewardedVideoAfter(float realSeconds);
    void StartNetwork(bool atStartUp);
    void BannerAfterFullScreenAd();
    void HideBanners();
    void Hold(engine::AdId ad);
    void Release(engine::AdId ad);
    void ShowFullScreen(engine::AdId ad, std::function<void(const engine::AdShowEvent&)> handler);
    void OnInterstitialEvent(const engine::AdShowEvent& e);
    void OnRewardedEvent(const engine::AdShowEvent& e);
    void OnRewardedInterstitialEvent(const engine::AdShowEvent& e);
    void OnAppOpenEvent(const engine::AdShowEvent& e);
    void DestroyAd(engine::AdId& ad);
    RewardedShow* ShowOf(engine::AdId ad);
    RewardedShow* OpenRewardedInterstitial();
    void PayReward(RewardedShow& show);
    // Pays (earned) or skips (not earned) every open show of a rewarded format that is due.
    void SettleShows(engine::AdFormat format, bool earned);
    void RunSkip(RewardedShow& show);

    bool startedUp_ = false;
    bool recoveryWaiting_ = false;
    std::set<engine::AdId> holds_;   // full-screen ads holding the game's clock
    std::map<engine::AdId, RewardedShow> shows_;
    Counters counters_;
};

} // namespace game
