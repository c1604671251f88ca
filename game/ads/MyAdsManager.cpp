/*
 * Brings up the ad network for a single shared manager, picks the rewarded format by device
 * memory, and settles what each rewarded show owes its caller. Awake claims the shared instance
 * and derives tiers and ad units; Start runs a delayed sequence that sends consent before the
 * network starts, and the network's completion requests the first ads. Full-screen ads go through
 * ShowFullScreen, which pairs a hold on the game's clock with its release. Rewards are kept in
 * shows_ by ad id: delayed sequences call SettleShows to pay or skip records that are due, while
 * the static slots carry the current offer's callbacks.
 */
#include "game/ads/MyAdsManager.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/net/InternetCheck.h"
#include "engine/services/net/Net.h"
#include "engine/services/platform/Platform.h"
#include "game/ads/AdsRemoteConfigManager.h"

#include <memory>
#include <utility>

namespace game {

namespace {

using Shared = engine::SharedInstance<MyAdsManager>;

// There is one slot per callback, so storing a new offer drops the callback before it. The
// accessors below are static and return references into this state, so a caller needs no manager
// instance.
struct Slots {
    MyAdsManager::Callback rewardedVideo;
    MyAdsManager::Callback rewardedInterstitialComplete;
    MyAdsManager::Callback rewardedInterstitialSkip;
    MemoryTiers tiers;
};
engine::EngineState<Slots> g_slots;

// Consent as the two mediation partners take it.
constexpr const char* kMediationA = "LocalMediationA";
constexpr const char* kMediationB = "LocalMediationB";

} // namespace

MyAdsManager* MyAdsManager::Instance() { return Shared::Get(); }

MyAdsManager::Callback& MyAdsManager::onRewardedVideoAdsCompleteAction() { return g_slots->rewardedVideo; }
MyAdsManager::Callback& MyAdsManager::onRewardedInterstitialCompleteAction() {
    return g_slots->rewardedInterstitialComplete;
}
MyAdsManager::Callback& MyAdsManager::onRewardedInterstitialSkipAction() { return g_slots->rewardedInterstitialSkip; }
MemoryTiers& MyAdsManager::tiers() { return g_slots->tiers; }

void MyAdsManager::Awake() {
    // On false this object did not become the shared instance, so it goes away before touching
    // tiers or units. Its OnDestroy then finds a different Instance() and leaves the shared state
    // alone.
    if (!Shared::Register(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    // Must run before SetAdIds, which passes deviceMemoryMB to AdUnitsFor; until this call the
    // field may still be 0.
    SetUpDeviceData();
    // The units follow from the tiers alone: a scene that asks for an ad before the start-up
    // sequence's first step (the same frame) must not ask for an unnamed unit.
    SetAdIds();
}

void MyAdsManager::Start() {
    // A manager that lost the shared place must not start a second network sequence, and
    // startedUp_ stops a repeated Start from doing so.
    if (Instance() != this || startedUp_) return;
    startedUp_ = true;
    StartSequence("StartUp", StartUp());
}

void MyAdsManager::Update() {
    const double now = engine::Time::realtimeSinceStartup;
    // Real time keeps the views ticking while the time scale is 0. Both are null until their first
    // request, and the standard one again after UnloadBanner.
    if (admobBannerView) admobBannerView->Tick(now);
    if (adaptiveBannerView) adaptiveBannerView->Tick(now);
}

void MyAdsManager::OnDestroy() {
    if (Instance() != this) return;
    // Whatever is on screen lets the game go; nothing the network still reports reaches us.
    engine::Time::holds -= static_cast<int>(holds_.size());
    // Emptied after the subtraction, which needs the size: with two ads held, the shared count has
    // just dropped by 2. The empty set also turns a later Release into a no-op, so no hold is
    // given back twice.
    holds_.clear();
    // These ads are destroyed directly, not through DestroyAd, which can start a sequence on an
    // object that is going away.
    for (engine::AdId* ad : {&admobInterstitialView, &admobRewardVideoView, &rewardedInterstitialView, &admobOpenAppView})
        if (*ad) engine::AdNetwork::Destroy(std::exchange(*ad, 0));
    admobBannerView.reset();
    adaptiveBannerView.reset();
    Shared::Unregister(this);
}

// ---- Device, units, consent --------------------------------------------------------------------

void MyAdsManager::SetUpDeviceData() {
    // A positive value set beforehand is kept, so 3000 stays 3000, while 0 or less is replaced by
    // the platform's figure. The tiers and the ad units are then derived from the same number.
    if (deviceMemoryMB <= 0) deviceMemoryMB = engine::Platform::SystemMemoryMB();
    tiers() = TiersFor(adType, deviceMemoryMB);
}

void MyAdsManager::SetAdIds() {
    // Fills the fields that the banner views and load calls read, so it has to run before the
    // first request. The repeat in StartUp matters when adType or the memory figure was changed
    // after Awake.
    const AdUnitIds& units = AdUnitsFor(adType, deviceMemoryMB);
    admobOpenAppAdsId = units.admobOpenAppAdsId;
    admobBannerId = units.admobBannerId;
    admobAdaptiveId = units.admobAdaptiveId;
    admobRewardedId = units.admobRewardedId;
    admobInterstitialId = units.admobInterstitialId;
    admobRewardedInterstitialId = units.admobRewardedInterstitialId;
}

// Read by BannerAfterFullScreenAd when a full-screen ad closes; a banner already on screen is not
// switched.
void MyAdsManager::SwitchToggle(bool status) { showAdaptiveBannerAfterFullScreenAd = status; }

void MyAdsManager::ApplyConsent() {
    if (!applyConsentForMediation) return;
    engine::AdNetwork::SetAdapterConsent(kMediationA, "gdpr.consent", true);
    engine::AdNetwork::SetAdapterConsent(kMediationA, "privacy.consent", true);
    engine::AdNetwork::SetAdapterConsent(kMediationB, "userConsent", true);
    engine::AdNetwork::SetAdapterConsent(kMediationB, "ageRestrictedUser", false);
    engine::AdNetwork::SetAdapterConsent(kMediationB, "doNotSell", true);
}

// ---- Start-up and the network --------------------------------------------------------------------

engine::Sequence MyAdsManager::StartUp() {
    SetAdIds();
    // Consent reaches the adapters before InitializeAds can start the network, so this call must
    // stay ahead of it.
    ApplyConsent();
    co_await engine::WaitRealtime(kStartUpDelay);
    InitializeAds();
}

void MyAdsManager::InitializeAds() {
    const AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance();
    // A missing configuration does not stop the start, but a present one with HideAllAds does.
    // After an early return isAdmobInitialized is still false, so a later NetworkConnection run
    // can start the network.
    if (!IsInternetAvailable() || (config && config->HideAllAds)) return;
    StartNetwork(true);
}

void MyAdsManager::StartNetwork(bool atStartUp) {
    // The completion may arrive after this object is destroyed, so it checks a Ref instead of
    // capturing this.
    engine::Ref<MyAdsManager> self(this);
    engine::AdNetwork::Initialize([self, atStartUp](const std::vector<engine::AdapterStatus>& adapters) {
        MyAdsManager* ads = self.get();
        if (!ads) return;
        if (atStartUp)
            for (const engine::AdapterStatus& a : adapters)
                engine::Log::Info("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
        engine::Log::Info(atStartUp ? "Initialized" : "Initialized After");
        // Set for both kinds of start; NetworkConnection reads it to avoid starting the network
        // again.
        ads->isAdmobInitialized = true;
        if (!atStartUp) return;   // a recovery run only starts the network
        ads->RequestAndShowOpenAppAd();
        ads->RequestAdmobInterstitial();
    });
}

bool MyAdsManager::IsInternetAvailable() const { return engine::Net::IsReachable(); }

engine::Sequence MyAdsManager::CheckInternetConnection(std::function<void(bool)> action) {
    // Shared with the check's completion: the sequence may be gone before the answer comes.
    auto answer = std::make_shared<std::optional<bool>>();
    // An empty optional means no answer yet, so a negative answer also ends the wait and reaches
    // the action as false.
    engine::InternetCheck::Run([answer](bool ok) { *answer = ok; });
    co_await engine::WaitUntil([answer] { return answer->has_value(); });
    if (action) action(**answer);
}

bool MyAdsManager::IsConnectedToStableInternet() {
    engine::Ref<MyAdsManager> self(this);
    StartSequence(CheckInternetConnection([self](bool ok) {
        if (MyAdsManager* ads = self.get()) ads->NetworkService = ok;
    }));
    // Returns the stored result, which is an earlier check's unless the new one completes within
    // the call. With the initial false and an answer that comes later, the first call gives false
    // and a following one can give true.
    return NetworkService;
}

void MyAdsManager::CheckNetworkConnection() { StartSequence(NetworkConnection()); }

engine::Sequence MyAdsManager::NetworkConnection() {
    // Looked up afresh on each pass of the loop below, so a switch that changes during the outage
    // takes effect. No configuration counts as no popup.
    auto popup = [] {
        const AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance();
        return config && config->useNoInternetPopup;
    };
    engine::Log::Info(std::string("Internet : ") + (popup() ? "True" : "False"));
    co_await engine::WaitRealtime(0.2f);
    if (!IsInternetAvailable()) {
        // One run waits for the network at a time: every play start offline would otherwise add
        // a poller, and each would fetch the configuration again once the network is back.
        if (recoveryWaiting_) co_return;
        // Cleared as soon as the network is back, so a later outage can have its own waiting run.
        recoveryWaiting_ = true;
        while (!IsInternetAvailable()) {
            if (popup())
                if (engine::GameObject* panel = noInternetPanel.get()) panel->SetActive(true);
            // This wait is on scaled time, so polling pauses while the time scale is 0.
            co_await engine::WaitSeconds(kRecoveryRetry);
        }
        recoveryWaiting_ = false;
    }
    if (engine::GameObject* panel = noInternetPanel.get()) panel->SetActive(false);
    // One 0.6 second wait comes before the fetch and two after it, which leaves 1.2 seconds
    // between asking for the configuration and starting the network.
    co_await engine::WaitRealtime(0.6f);
    if (AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance()) config->InitilizeAndFetch();
    co_await engine::WaitRealtime(0.6f);
    co_await engine::WaitRealtime(0.6f);
    // Checked after the waits, because the start-up run may have initialized the network in the
    // meantime.
    if (!isAdmobInitialized) StartNetwork(false);
}

// ---- Scene hooks and unloading -------------------------------------------------------------------

void MyAdsManager::OnSceneLoaded() {
    // Each format is unloaded before it is requested, since an unload afterwards would destroy the
    // ad just asked for. The standard banner is dropped without a new request; the adaptive banner
    // and the app-open ad are left as they are.
    UnloadBanner();
    UnloadInterstitial();
    RequestAdmobInterstitial();
    UnloadRewarded();
    RequestRewardedVideo();
    UnloadRewardedInterstitial();
    RequestAdmobRewardedInterstitial();
}

void MyAdsManager::DisableAppOpenLoading() {
    if (engine::GameObject* cover = AppOpenForegroundLoadingScreen.get()) cover->SetActive(false);
}

void MyAdsManager::UnloadBanner() {
    // With the view gone, the next LoadBannerAd creates a new one instead of waiting for the old
    // one's retry.
    admobBannerView.reset();
    admobBannerViewState = AdViewState::Idle;
    // The frame stood for the banner that is gone.
    if (engine::GameObject* frame = simpleBanner.get()) frame->SetActive(false);
}

void MyAdsManager::UnloadInterstitial() {
    DestroyAd(admobInterstitialView);
    admobInterstitialViewState = AdViewState::Idle;
}

void MyAdsManager::UnloadRewarded() {
    DestroyAd(admobRewardVideoView);
    admobRewardedViewState = AdViewState::Idle;
}

void MyAdsManager::UnloadRewardedInterstitial() {
    DestroyAd(rewardedInterstitialView);
    rewardedInterstitialViewState = AdViewState::Idle;
}

void MyAdsManager::UnloadAds() {
    // The adaptive banner and the app-open ad are not covered and keep their views and states.
    UnloadBanner();
    UnloadInterstitial();
    UnloadRewarded();
    UnloadRewardedInterstitial();
}

void MyAdsManager::DestroyAd(engine::AdId& ad) {
    if (!ad) return;
    // The caller's handle is zeroed before the network is told, so a repeated call returns at
    // once. The hold is released here too, as a destroyed ad may report no close and would leave
    // the clock held.
    const engine::AdId gone = std::exchange(ad, 0);
    engine::AdNetwork::Destroy(gone);
    Release(gone);
    // Nothing more comes for its show: one still open ends as closed without a reward.
    if (RewardedShow* show = ShowOf(gone)) {
        const bool open = !show->closed && !show->earned && !show->settled;
        show->closed = true;
        if (open && show->format == engine::AdFormat::RewardedInterstitial)
            StartSequence(OnRewardedInterstitialSkippedEventDelayed(kRewardedInterSkipDelay));
        if (show->settled || !show->earned) shows_.erase(gone);
    }
}

// ---- Full-screen shows, holds and the banner after them ----------------------------------------

void MyAdsManager::Hold(engine::AdId ad) {
    // Insert tells whether the id is new, so holding the same ad twice raises the shared count by
    // 1, and repeated releases lower it by 1.
    if (holds_.insert(ad).second) ++engine::Time::holds;
}

void MyAdsManager::Release(engine::AdId ad) {
    if (holds_.erase(ad)) --engine::Time::holds;
}

void MyAdsManager::ShowFullScreen(engine::AdId ad, std::function<void(const engine::AdShowEvent&)> handler) {
    // Held before Show, so a close or failure reported during that call already finds a hold to
    // release.
    Hold(ad);
    engine::Ref<MyAdsManager> self(this);
    engine::AdNetwork::Show(ad, [self, handler = std::move(handler)](const engine::AdShowEvent& e) {
        MyAdsManager* ads = self.get();
        if (!ads) return;
        // Released ahead of the handler, so whatever the handler starts sees the clock without
        // this ad's hold. Handlers may capture the manager directly, because they are reached
        // after the check above.
        if (e.kind == engine::AdShowEventKind::Closed || e.kind == engine::AdShowEventKind::FailedToShow)
            ads->Release(e.ad);
        handler(e);
    });
}

void MyAdsManager::BannerAfterFullScreenAd() {
    // Either request does nothing while offline or while its banner is loading or showing, so
    // closes in quick succession do not stack loads.
    if (showAdaptiveBannerAfterFullScreenAd) RequestAndShowAdaptiveBanner();
    else RequestAndShowAdmobBanner();
}

void MyAdsManager::HideBanners() {
    // A banner that is still loading is not touched here and may appear once its load ends.
    if (admobBannerViewState == AdViewState::IsShowing) HideAdmobBanner();
    if (admobAdaptiveViewState == AdViewState::IsShowing) HideAdaptiveBanner();
}

// ---- Rewards -------------------------------------------------------------------------------------

MyAdsManager::RewardedShow* MyAdsManager::ShowOf(engine::AdId ad) {
    // The pointer leads into the map and stays valid until that record is erased; adding other
    // records does not move it.
    auto it = shows_.find(ad);
    return it == shows_.end() ? nullptr : &it->second;
}

void MyAdsManager::ShowRewardedVideo() {
    if (IsInternetAvailable()) ShowRewardedVideo(nullptr);
}

void MyAdsManager::ShowRewardedVideo(Callback rewardedFuction) {
    if (!IsInternetAvailable()) return;
    engine::Log::Info("Trying To Show Rewarded Video");
    // Compared after the attempt: if the count was 0 and is still 0 with no hold taken, nothing
    // was shown and the ended event fires at once. A new record or a hold leaves the event to the
    // show's own end.
    const std::size_t shows = shows_.size();
    if (tiers().AdsForAboveThreeGB) {
        // ShowAdmobRewardedVideo takes no arguments, so the reward is put in the shared slot
        // before the call.
        onRewardedVideoAdsCompleteAction() = std::move(rewardedFuction);
        ShowAdmobRewardedVideo();
    } else if (tiers().AdsForThreeGB) {
        // This tier offers the rewarded interstitial in place of a video, and the skip callback
        // passed with it merely clears the shared slots.
        if (rewardedInterstitialViewState == AdViewState::IsLoaded)
            ShowRewardedInterstitialAd(std::move(rewardedFuction), [this] { UnloadingActionsOnSKip(); });
    } else {
        engine::Log::Info("no video ad to show");
    }
    // Nothing went on screen: the offer is over already.
    if (shows_.size() == shows && holds_.empty()) rewardedVideoEnded.Invoke();
}

bool MyAdsManager::IsAdmobRewardedVideoAvailable() const {
    // Follows the tier order of ShowRewardedVideo, so the answer is about the format that would be
    // shown. The loaded state alone is not enough; the network must also agree through CanShow.
    const MemoryTiers& t = tiers();
    if (t.AdsForAboveThreeGB)
        return admobRewardedViewState == AdViewState::IsLoaded && engine::AdNetwork::CanShow(admobRewardVideoView);
    if (t.AdsForThreeGB)
        return rewardedInterstitialViewState == AdViewState::IsLoaded &&
               engine::AdNetwork::CanShow(rewardedInterstitialView);
    return false;
}

void MyAdsManager::PayReward(RewardedShow& show) {
    // Marked settled and emptied before the callback runs, since the callback may make a new offer
    // or settle shows again. The record is not touched afterwards, as it may be erased by then.
    show.settled = true;
    Callback reward = std::move(show.reward);
    show.skip = nullptr;
    ++counters_.rewardsPaid;
    if (reward) reward();
}

void MyAdsManager::RunSkip(RewardedShow& show) {
    // The reverse of PayReward: the reward is dropped, so a record cannot both skip and pay. An
    // empty skip callback still counts in skipsRun.
    show.settled = true;
    Callback skip = std::move(show.skip);
    show.reward = nullptr;
    ++counters_.skipsRun;
    if (skip) skip();
}

void MyAdsManager::SettleShows(engine::AdFormat format, bool earned) {
    // Paying looks for shows that earned; skipping for shows that closed without.
    std::vector<engine::AdId> due;
    // Ids are collected first because callbacks may add or erase records during a walk over the
    // map. A show with earned true is due for payment even while open; one with earned and closed
    // both false is not due either way.
    for (auto& [ad, show] : shows_)
        if (show.format == format && !show.settled && show.earned == earned && (earned || show.closed))
            due.push_back(ad);
    const engine::AdId current =
        format == engine::AdFormat::Rewarded ? admobRewardVideoView : rewardedInterstitialView;
    for (engine::AdId ad : due) {
        if (format == engine::AdFormat::Rewarded) {
            // Cleared before the callback runs, so a new offer made inside it keeps the callback
            // it stores.
            onRewardedVideoAdsCompleteAction() = nullptr;
        } else {
            onRewardedInterstitialCompleteAction() = nullptr;
            onRewardedInterstitialSkipAction() = nullptr;
        }
        // Looked up again by id, since a callback run for an earlier entry may have erased this
        // record.
        if (RewardedShow* show = ShowOf(ad)) earned ? PayReward(*show) : RunSkip(*show);
        // Kept while its ad is the format's own, so whatever it still reports is known as late.
        if (ad != current) shows_.erase(ad);
        // Rewarded videos raise this event from DelayUnloadCompleteAction instead.
        if (format == engine::AdFormat::RewardedInterstitial) rewardedVideoEnded.Invoke();
    }
}

engine::Sequence MyAdsManager::DelayRewardOnComplete(float time) {
    co_await engine::WaitRealtime(time);
    // Pays whichever rewarded videos have earned and are unpaid, not one particular show, so a
    // second pending sequence may find nothing due.
    SettleShows(engine::AdFormat::Rewarded, true);
}

engine::Sequence MyAdsManager::DelayUnloadCompleteAction(float time) {
    co_await engine::WaitRealtime(time);
    // The offer is over. A reward its show still reports is paid from the show itself.
    onRewardedVideoAdsCompleteAction() = nullptr;
    // Raised after the slot is cleared, so a listener that makes a new offer at once does not lose
    // its callback.
    rewardedVideoEnded.Invoke();
}

void MyAdsManager::UserEarnedRewardCallback(const engine::AdReward&) {
    // Payment comes 0.1 seconds after this event and the slots are cleared 0.2 seconds later,
    // about 0.3 in all.
    StartSequence(OnRewardedInterstitialCompleteEventDelayed(kRewardedInterPayDelay));
}

engine::Sequence MyAdsManager::OnRewardedInterstitialCompleteEventDelayed(float time) {
    co_await engine::WaitRealtime(time);
    SettleShows(engine::AdFormat::RewardedInterstitial, true);
    StartSequence(UnloadRewardedInterstitialAction(kRewardedInterClearDelay));
}

engine::Sequence MyAdsManager::OnRewardedInterstitialSkippedEventDelayed(float time) {
    // If earned turns true within the 0.2 second wait, the pass below leaves the show alone; if it
    // is still false on a closed show, the skip runs.
    co_await engine::WaitRealtime(time);
    // A show that ended without its reward learns so now; one whose reward came in the meantime
    // is paid by the reward's own path instead.
    SettleShows(engine::AdFormat::RewardedInterstitial, false);
    StartSequence(UnloadRewardedInterstitialAction(kRewardedInterClearDelay));
}

engine::Sequence MyAdsManager::UnloadRewardedInterstitialAction(float time) {
    co_await engine::WaitRealtime(time);
    // Only the shared slots are emptied; records in shows_ keep their own callbacks and can still
    // settle.
    onRewardedInterstitialCompleteAction() = nullptr;
    onRewardedInterstitialSkipAction() = nullptr;
}

void MyAdsManager::UnloadingActionsOnSKip() { StartSequence(UnloadRewardedInterstitialAction(0.0f)); }

void MyAdsManager::FailedToLoadRewardedIntersitial() {
    // No callback is taken from the slots: closed shows without a reward are skipped, and if there
    // are none the sequence just clears the slots.
    StartSequence(OnRewardedInterstitialSkippedEventDelayed(kRewardedInterSkipDelay));
}

} // namespace game
