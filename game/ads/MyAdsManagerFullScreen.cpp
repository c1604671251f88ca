// The interstitial, the rewarded ad and the rewarded interstitial of the ad manager.
#include "game/ads/MyAdsManager.h"

#include "engine/core/Log.h"

#include <utility>

namespace game {

// ---- Interstitial --------------------------------------------------------------------------------

void MyAdsManager::ShowInterstitialAd() {
    // An ad is shown from IsLoaded and from no other state. A call in Idle asks for a load and
    // shows nothing, so the player sees an ad on a later call at the earliest; while a load or a
    // show is running, the call does nothing.
    switch (admobInterstitialViewState) {
    case AdViewState::Idle: RequestAdmobInterstitial(); break;
    case AdViewState::IsLoaded:
        // Set before ShowFullScreen, so that a second call during the show ends in the IsShowing
        // case, and so that the IsLoaded set by a FailedToShow event is not overwritten
        // afterwards.
        admobInterstitialViewState = AdViewState::IsShowing;
        ++counters_.interstitialShows;
        ShowFullScreen(admobInterstitialView, [this](const engine::AdShowEvent& e) { OnInterstitialEvent(e); });
        break;
    case AdViewState::IsLoading:
    case AdViewState::IsShowing: break;
    }
}

void MyAdsManager::RequestAdmobInterstitial() {
    // Loading starts from Idle alone: LoadInterstitialAd destroys the ad it finds, which must not
    // happen to one that is loading, loaded or on screen.
    if (IsInternetAvailable() && admobInterstitialViewState == AdViewState::Idle) LoadInterstitialAd();
}

void MyAdsManager::LoadInterstitialAd() {
    // IsLoading goes in first, so a request made before the answer arrives stops at the Idle
    // check.
    admobInterstitialViewState = AdViewState::IsLoading;
    DestroyAd(admobInterstitialView);
    CreateInterstitialView();
}

void MyAdsManager::CreateInterstitialView() {
    // The answer may come after the manager is destroyed, so the callback holds a Ref instead of a
    // bare this and tests what get() returns.
    engine::Ref<MyAdsManager> self(this);
    admobInterstitialView = engine::AdNetwork::Load(admobInterstitialId, engine::AdFormat::Interstitial,
                                                    [self](const engine::AdLoadResult& r) {
        MyAdsManager* ads = self.get();
        // An answer counts only for the ad now held in admobInterstitialView; one for an ad
        // replaced since then is ignored and leaves the state of the newer load alone. This also
        // means the answer has to come after Load has returned and its id is stored.
        if (!ads || r.ad != ads->admobInterstitialView) return;
        if (!r.loaded()) {
            // If the state stayed IsLoading, no later request would pass the Idle check. No retry
            // starts here; the next ShowInterstitialAd asks again.
            ads->admobInterstitialViewState = AdViewState::Idle;
            engine::Log::Info("Interstitial ad failed to load an ad with error : " + r.message);
            return;
        }
        engine::Log::Info("Interstitial ad loaded.");
        ads->admobInterstitialViewState = AdViewState::IsLoaded;
    });
}

void MyAdsManager::OnInterstitialEvent(const engine::AdShowEvent& e) {
    switch (e.kind) {
    case engine::AdShowEventKind::Opened:
        admobInterstitialViewState = AdViewState::IsShowing;
        HideBanners();
        engine::Log::Info("Interstitial ad full screen content opened.");
        break;
    case engine::AdShowEventKind::Closed:
        admobInterstitialViewState = AdViewState::Idle;
        BannerAfterFullScreenAd();
        // RequestAdmobInterstitial checks the connection and the state anew after the delay. If a
        // ShowInterstitialAd call has started a load in the meantime, this request does nothing.
        Invoke("RequestAdmobInterstitial", kInterstitialReload, [this] { RequestAdmobInterstitial(); });
        engine::Log::Info("Interstitial ad full screen content closed.");
        break;
    // The ad stays loaded, so the next call can show it without a new load. The banners need no
    // restoring, as they are hidden on Opened.
    case engine::AdShowEventKind::FailedToShow: admobInterstitialViewState = AdViewState::IsLoaded; break;
    case engine::AdShowEventKind::RewardEarned: break;
    }
}

// ---- Rewarded ad ---------------------------------------------------------------------------------

void MyAdsManager::RequestRewardedVideo() {
    engine::Log::Info("RequestRewarded");
    // Both memory flags must be set here, while the rewarded interstitial needs AdsForThreeGB
    // alone.
    const MemoryTiers& t = tiers();
    if (IsInternetAvailable() && t.AdsForThreeGB && t.AdsForAboveThreeGB &&
        admobRewardedViewState == AdViewState::Idle)
        LoadRewardedAd();
}

void MyAdsManager::LoadRewardedAd() {
    engine::Log::Info("LoadRewarded");
    admobRewardedViewState = AdViewState::IsLoading;
    DestroyAd(admobRewardVideoView);
    CreateRewardedView();
}

void MyAdsManager::CreateRewardedView() {
    engine::Log::Info("CreateRewarded");
    engine::Ref<MyAdsManager> self(this);
    admobRewardVideoView = engine::AdNetwork::Load(admobRewardedId, engine::AdFormat::Rewarded,
                                                   [self](const engine::AdLoadResult& r) {
        MyAdsManager* ads = self.get();
        if (!ads || r.ad != ads->admobRewardVideoView) return;
        if (!r.loaded()) {
            engine::Log::Info("Rewarded ad failed to load an ad with error : " + r.message);
            ads->admobRewardedViewState = AdViewState::Idle;
            return;
        }
        engine::Log::Info("Rewarded ad loaded successfully");
        ads->admobRewardedViewState = AdViewState::IsLoaded;
    });
}

engine::Sequence MyAdsManager::RequestRewardedVideoAfter(float realSeconds) {
    // The conditions are checked after the wait, not before it. Several of these sequences may be
    // pending, say one for each early tap: the first to load moves the state to IsLoading, and the
    // next finds it no longer Idle, so they don't load over each other.
    co_await engine::WaitRealtime(realSeconds);
    RequestRewardedVideo();
}

void MyAdsManager::ShowAdmobRewardedVideo() {
    // Without a ready ad nothing is shown or queued. The call schedules a load attempt, and the
    // caller must ask again for a show.
    if (!IsAdmobRewardedVideoAvailable()) {
        StartSequence(RequestRewardedVideoAfter(kRewardedRetry));
        return;
    }
    RewardedShow show;
    show.ad = admobRewardVideoView;
    show.format = engine::AdFormat::Rewarded;
    show.reward = onRewardedVideoAdsCompleteAction();
    // std::move is only a cast, so show.ad can still be read as the key; the contents move in the
    // assignment. The record must be in shows_ before ShowFullScreen, because OnRewardedEvent
    // looks it up by ad id and pays no reward without it.
    shows_[show.ad] = std::move(show);
    ++counters_.rewardedShows;
    ShowFullScreen(admobRewardVideoView, [this](const engine::AdShowEvent& e) { OnRewardedEvent(e); });
}

void MyAdsManager::OnRewardedEvent(const engine::AdShowEvent& e) {
    RewardedShow* show = ShowOf(e.ad);
    switch (e.kind) {
    case engine::AdShowEventKind::Opened:
        admobRewardedViewState = AdViewState::IsShowing;
        HideBanners();
        engine::Log::Info("Rewarded ad full screen content opened.");
        break;
    case engine::AdShowEventKind::RewardEarned:
        // The first RewardEarned pays. A repeat before the show is settled is ignored and not
        // counted; an event with no show, or with a settled one, counts as late. With three
        // events, one paid, one before settling and one after it, lateRewardsDropped rises by 1.
        if (!show || show->settled || show->earned) {
            if (!show || show->settled) ++counters_.lateRewardsDropped;
            break;   // one reward per show
        }
        // Set before the payment sequence starts, so a repeated event cannot start a second one.
        show->earned = true;
        StartSequence(DelayRewardOnComplete(kRewardedPayDelay));
        break;
    case engine::AdShowEventKind::Closed:
        StartSequence(DelayUnloadCompleteAction(kRewardedClearDelay));
        if (show) show->closed = true;
        // Idle has to be in place before the delayed reload wakes, since RequestRewardedVideo
        // loads from no other state.
        admobRewardedViewState = AdViewState::Idle;
        BannerAfterFullScreenAd();
        StartSequence(RequestRewardedVideoAfter(kRewardedReload));
        engine::Log::Info("Rewarded ad full screen content closed.");
        break;
    case engine::AdShowEventKind::FailedToShow:
        // Back to IsLoaded and not Idle, so no new load is needed. Don't read show after the erase
        // below: its record is gone by then.
        admobRewardedViewState = AdViewState::IsLoaded;
        // This show is over without a reward; the same ad may be offered again.
        if (show && !show->earned) shows_.erase(e.ad);
        StartSequence(DelayUnloadCompleteAction(kRewardedClearDelay));
        break;
    }
}

// ---- Rewarded interstitial -----------------------------------------------------------------------

bool MyAdsManager::IsRewardedInterstitialAvailable() const {
    return rewardedInterstitialViewState == AdViewState::IsLoaded;
}

void MyAdsManager::RequestAdmobRewardedInterstitial() {
    if (!IsInternetAvailable() || !tiers().AdsForThreeGB || rewardedInterstitialViewState != AdViewState::Idle)
        return;
    DestroyAd(rewardedInterstitialView);
    LoadRewardedInterstitialAd();
}

void MyAdsManager::LoadRewardedInterstitialAd() {
    rewardedInterstitialViewState = AdViewState::IsLoading;
    engine::Ref<MyAdsManager> self(this);
    // Kept because the assignment below overwrites the member, and the replaced ad could then no
    // longer be destroyed.
    const engine::AdId earlier = rewardedInterstitialView;
    rewardedInterstitialView = engine::AdNetwork::Load(admobRewardedInterstitialId,
                                                       engine::AdFormat::RewardedInterstitial,
                                                       [self](const engine::AdLoadResult& r) {
        MyAdsManager* ads = self.get();
        if (!ads || r.ad != ads->rewardedInterstitialView) return;
        if (!r.loaded()) {
            // A failed load also leads to the skip sequence, the same one that follows a show
            // closed without a reward.
            ads->rewardedInterstitialViewState = AdViewState::Idle;
            ads->StartSequence(ads->OnRewardedInterstitialSkippedEventDelayed(kRewardedInterSkipDelay));
            return;
        }
        ads->rewardedInterstitialViewState = AdViewState::IsLoaded;
    });
    // A direct load over a loaded ad (the call without callbacks) lets the earlier one go.
    if (earlier && earlier != rewardedInterstitialView) {
        engine::AdId gone = earlier;
        DestroyAd(gone);
    }
}

void MyAdsManager::ShowRewardedInterstitialAd(Callback RewardFuction, Callback skipFunction) {
    if (!IsInternetAvailable()) return;
    if (rewardedInterstitialViewState != AdViewState::IsLoaded || !rewardedInterstitialView) {
        // The callbacks are not kept for the ad requested here; the caller has to pass them again
        // once it has loaded.
        RequestAdmobRewardedInterstitial();
        return;
    }
    // These two copies must come before the moves into the record below, after which the
    // parameters can no longer be relied on to hold the callbacks.
    onRewardedInterstitialCompleteAction() = RewardFuction;
    onRewardedInterstitialSkipAction() = skipFunction;
    // Set before the show, so a second call during it goes to RequestAdmobRewardedInterstitial,
    // which does nothing unless the state is Idle. The callbacks of the running show are thus not
    // replaced.
    rewardedInterstitialViewState = AdViewState::IsShowing;
    RewardedShow show;
    show.ad = rewardedInterstitialView;
    show.format = engine::AdFormat::RewardedInterstitial;
    show.reward = std::move(RewardFuction);
    show.skip = std::move(skipFunction);
    shows_[show.ad] = std::move(show);
    ++counters_.rewardedShows;
    ShowFullScreen(rewardedInterstitialView, [this](const engine::AdShowEvent& e) { OnRewardedInterstitialEvent(e); });
}

void MyAdsManager::ShowRewardedInterstitialAd() {
    if (!IsInternetAvailable()) return;
    if (rewardedInterstitialViewState == AdViewState::IsLoaded && rewardedInterstitialView) {
        rewardedInterstitialViewState = AdViewState::IsShowing;
        // A record is needed even without callbacks: a RewardEarned event that finds no show is
        // counted as late and dropped.
        RewardedShow show;
        show.ad = rewardedInterstitialView;
        show.format = engine::AdFormat::RewardedInterstitial;
        shows_[show.ad] = std::move(show);
        ShowFullScreen(rewardedInterstitialView,
                       [this](const engine::AdShowEvent& e) { OnRewardedInterstitialEvent(e); });
        return;
    }
    LoadRewardedInterstitialAd();
}

void MyAdsManager::OnRewardedInterstitialEvent(const engine::AdShowEvent& e) {
    RewardedShow* show = ShowOf(e.ad);
    switch (e.kind) {
    case engine::AdShowEventKind::Opened:
        rewardedInterstitialViewState = AdViewState::IsShowing;
        HideBanners();
        engine::Log::Info("Rewarded interstitial ad full screen content opened.");
        break;
    case engine::AdShowEventKind::RewardEarned:
        if (!show || show->settled || show->earned) {
            if (!show || show->settled) {
                ++counters_.lateRewardsDropped;
                engine::Log::Warning("Rewarded interstitial: a reward came after its show had ended; not paid");
            }
            break;
        }
        // Set before the callback, so a repeated event is not paid again, and the Closed event
        // that follows does not start the skip sequence.
        show->earned = true;
        UserEarnedRewardCallback(e.reward);
        break;
    case engine::AdShowEventKind::Closed:
        rewardedInterstitialViewState = AdViewState::Idle;
        if (show) {
            show->closed = true;
            // Closing after the reward starts nothing more here; closing before it, for example by
            // the skip button, counts as a skip.
            if (!show->earned && !show->settled)
                StartSequence(OnRewardedInterstitialSkippedEventDelayed(kRewardedInterSkipDelay));
        }
        BannerAfterFullScreenAd();
        engine::Log::Info("Rewarded interstitial ad full screen content closed.");
        break;
    case engine::AdShowEventKind::FailedToShow:
        rewardedInterstitialViewState = AdViewState::IsLoaded;
        // Unlike the rewarded ad's record, which is erased on this event, this one stays in shows_
        // and is marked as closed.
        if (show && !show->earned) show->closed = true;   // ended without a reward
        StartSequence(OnRewardedInterstitialSkippedEventDelayed(kRewardedInterSkipDelay));
        break;
    }
}

} // namespace game
