// The banners and the app-open ad of the ad manager.
#include "game/ads/MyAdsManager.h"

#include "engine/core/Log.h"
#include "game/ads/AdsRemoteConfigManager.h"

namespace game {

namespace {

void SetFrame(const engine::Ref<engine::GameObject>& frame, bool visible) {
    // A frame that is unset or already destroyed yields null and is passed over, so callers need
    // no check.
    if (engine::GameObject* f = frame.get()) f->SetActive(visible);
}

} // namespace

// ---- Standard banner -----------------------------------------------------------------------------

void MyAdsManager::RequestAndShowAdmobBanner() {
    if (!IsInternetAvailable()) return;
    // Repeated requests are harmless to the load in progress: just Idle starts one, a loaded
    // banner is shown again, and loading or showing leaves things as they are.
    switch (admobBannerViewState) {
    case AdViewState::Idle: LoadBannerAd(); break;
    case AdViewState::IsLoaded: ShowAdmobBanner(); break;
    case AdViewState::IsLoading:
    case AdViewState::IsShowing: break;
    }
}

void MyAdsManager::LoadBannerAd() {
    // Set before the request, so a result reported during LoadAd is not overwritten by it.
    admobBannerViewState = AdViewState::IsLoading;
    // A failed load or a closed ad returns the state to Idle but keeps the view, so the next
    // request arrives here.
    if (admobBannerView) {
        // The view asks again by itself once its retry is due; no second request now.
        admobBannerView->RetryWhenDue();
        return;
    }
    CreateBannerView();
    admobBannerView->LoadAd();
}

void MyAdsManager::CreateBannerView() {
    // The id and position are read at creation. Changing bannerPosition later has no effect
    // through this code until UnloadBanner drops the view and a new request builds another.
    admobBannerView = std::make_unique<AdBannerView>(admobBannerId, engine::AdFormat::Banner, AdSize::Banner(),
                                                     bannerPosition);
    ListenToBannerAdEvents();
}

void MyAdsManager::ListenToBannerAdEvents() {
    // The handlers capture this directly and so rely on the view not outliving the manager, which
    // owns it and resets it in OnDestroy. They are attached before LoadAd so that an early result
    // finds them.
    AdBannerView& view = *admobBannerView;
    view.OnBannerAdLoaded = [this] {
        // Hidden while it loaded (HideAdmobBanner marks a loading banner loaded): it stays off
        // screen, ready for the next show, rather than coming back over a screen that hid it.
        if (admobBannerViewState == AdViewState::IsLoaded) {
            if (admobBannerView) admobBannerView->Hide();
            return;
        }
        admobBannerViewState = AdViewState::IsShowing;
        SetFrame(simpleBanner, true);
    };
    view.OnBannerAdLoadFailed = [this](const engine::AdLoadResult&) {
        // Idle lets the next request try again; the frame goes too, as there is no banner for it
        // to stand behind.
        admobBannerViewState = AdViewState::Idle;
        SetFrame(simpleBanner, false);
    };
    view.OnAdFullScreenContentOpened = [this] { admobBannerViewState = AdViewState::IsShowing; };
    view.OnAdFullScreenContentClosed = [this] {
        admobBannerViewState = AdViewState::Idle;
        SetFrame(simpleBanner, false);
    };
}

void MyAdsManager::ShowAdmobBanner() {
    admobBannerViewState = AdViewState::IsShowing;
    if (admobBannerView) admobBannerView->Show();
    SetFrame(simpleBanner, true);
}

void MyAdsManager::HideAdmobBanner() {
    SetFrame(simpleBanner, false);
    // An idle banner stays Idle, since marking it loaded would send the next request to
    // ShowAdmobBanner with no ad behind it.
    if (admobBannerViewState == AdViewState::Idle) return;
    // This also applies to a banner still loading. If it is requested again before the load ends,
    // ShowAdmobBanner sets IsShowing, and the load handler then keeps it on screen instead of
    // hiding it.
    admobBannerViewState = AdViewState::IsLoaded;
    if (admobBannerView) admobBannerView->Hide();
}

// ---- Adaptive banner -----------------------------------------------------------------------------

void MyAdsManager::RequestAndShowAdaptiveBanner() {
    if (!IsInternetAvailable()) return;
    switch (admobAdaptiveViewState) {
    case AdViewState::Idle:
        // Asked to show now: a hide from before this request does not keep its load off screen.
        forceHide = false;
        LoadAdaptiveBannerAd();
        break;
    case AdViewState::IsLoaded: ShowAdaptiveBanner(); break;
    case AdViewState::IsLoading:
    case AdViewState::IsShowing: break;
    }
}

void MyAdsManager::LoadAdaptiveBannerAd() {
    // Same order as for the standard banner: the state first, then either the existing view's
    // retry or a new view with its handlers attached before the load.
    admobAdaptiveViewState = AdViewState::IsLoading;
    if (adaptiveBannerView) {
        adaptiveBannerView->RetryWhenDue();
        return;
    }
    CreateAdaptiveBannerView();
    adaptiveBannerView->LoadAd();
}

void MyAdsManager::CreateAdaptiveBannerView() {
    // Position and id are taken once, here. UnloadBanner does not drop this view, so a later
    // change to adaptiveBannerPosition does not rebuild it.
    adaptiveBannerView = std::make_unique<AdBannerView>(admobAdaptiveId, engine::AdFormat::AdaptiveBanner,
                                                        kAdaptiveSize, adaptiveBannerPosition);
    ListenToAdaptiveBannerAdEvents();
}

void MyAdsManager::ListenToAdaptiveBannerAdEvents() {
    AdBannerView& view = *adaptiveBannerView;
    view.OnBannerAdLoaded = [this] {
        admobAdaptiveViewState = AdViewState::IsShowing;
        if (admobBannerViewState == AdViewState::IsShowing) HideAdmobBanner();
        if (!forceHide) SetFrame(adaptiveBannerScreen, true);
        // Hidden meanwhile: the ad stays off screen with its frame.
        else if (adaptiveBannerView) adaptiveBannerView->Hide();
    };
    view.OnBannerAdLoadFailed = [this](const engine::AdLoadResult&) {
        SetFrame(adaptiveBannerScreen, false);
        admobAdaptiveViewState = AdViewState::Idle;
    };
    view.OnAdFullScreenContentOpened = [this] {
        admobAdaptiveViewState = AdViewState::IsShowing;
        // Keeps the two banners from showing together. HideAdmobBanner leaves the standard one
        // IsLoaded, so a later request shows it without a new load.
        if (admobBannerViewState == AdViewState::IsShowing) HideAdmobBanner();
        engine::Log::Info("Adaptive Banner view full screen content opened.");
    };
    view.OnAdFullScreenContentClosed = [this] {
        admobAdaptiveViewState = AdViewState::Idle;
        SetFrame(adaptiveBannerScreen, false);
    };
}

void MyAdsManager::ShowAdaptiveBanner() {
    // Lifts an earlier hide, because this call is an explicit wish to see the banner.
    forceHide = false;
    admobAdaptiveViewState = AdViewState::IsShowing;
    if (admobBannerViewState == AdViewState::IsShowing) HideAdmobBanner();
    if (adaptiveBannerView) adaptiveBannerView->Show();
    SetFrame(adaptiveBannerScreen, true);
}

void MyAdsManager::HideAdaptiveBanner() {
    // Set ahead of the Idle check, so the hide is remembered even with nothing loaded; a later
    // request from Idle clears it.
    forceHide = true;
    SetFrame(adaptiveBannerScreen, false);
    if (admobAdaptiveViewState == AdViewState::Idle) return;
    admobAdaptiveViewState = AdViewState::IsLoaded;
    if (adaptiveBannerView) adaptiveBannerView->Hide();
}

// ---- App-open ad ---------------------------------------------------------------------------------

void MyAdsManager::RequestAndShowOpenAppAd() {
    const AdsRemoteConfigManager* config = AdsRemoteConfigManager::Instance();
    // Without the remote switches there is no app-open ad.
    if (!IsInternetAvailable() || !config || !config->appOpenAd || config->HideAllAds) return;
    // Only the highest memory tier gets app-open ads; a device on the AdsForThreeGB tier stops
    // here.
    if (!tiers().AdsForAboveThreeGB) return;
    LoadAppOpenAd();
}

void MyAdsManager::LoadAppOpenAd() {
    // An ad that is loading, loaded or showing blocks a new load, so one app-open ad is handled at
    // a time.
    if (admobOpenAppViewState != AdViewState::Idle) return;
    admobOpenAppViewState = AdViewState::IsLoading;
    // After a close the state is Idle but the handle still names the used ad, which is destroyed
    // here before the handle is reused.
    DestroyAd(admobOpenAppView);
    engine::Log::Info("Loading the app open ad.");
    engine::Ref<MyAdsManager> self(this);
    admobOpenAppView = engine::AdNetwork::Load(admobOpenAppAdsId, engine::AdFormat::AppOpen,
                                               [self](const engine::AdLoadResult& r) {
        MyAdsManager* ads = self.get();
        // Drops the result of an ad that has since been replaced or destroyed. The match relies on
        // the answer arriving after Load has returned and its id is stored.
        if (!ads || r.ad != ads->admobOpenAppView) return;
        if (r.loaded()) {
            engine::Log::Info("App open ad loaded with response : " + r.unit);
            ads->admobOpenAppViewState = AdViewState::IsLoaded;
        } else {
            engine::Log::Info("app open ad failed to load an ad with error : " + r.message);
            ads->admobOpenAppViewState = AdViewState::Idle;
        }
    });
    // Shown only if it is there by then; a later load waits unseen.
    Invoke("ShowOpenAppAdIfAvailable", kAppOpenShowDelay, [this] { ShowOpenAppAdIfAvailable(); });
}

void MyAdsManager::ShowOpenAppAdIfAvailable() {
    // Called 3 scaled seconds after the load began. An ad loaded after 2.5 seconds is shown at 3;
    // one that needs 3.4 is still IsLoading at the check and is not shown by it.
    if (admobOpenAppViewState != AdViewState::IsLoaded) return;
    // The hidden banner becomes IsLoaded, so BannerAfterFullScreenAd can bring it back without a
    // new load when the adaptive one is chosen.
    if (admobAdaptiveViewState == AdViewState::IsShowing) HideAdaptiveBanner();
    // Counts attempts, as it is raised before the network reports whether the ad opened.
    ++counters_.appOpenShows;
    ShowFullScreen(admobOpenAppView, [this](const engine::AdShowEvent& e) { OnAppOpenEvent(e); });
}

void MyAdsManager::OnAppOpenEvent(const engine::AdShowEvent& e) {
    switch (e.kind) {
    case engine::AdShowEventKind::Opened:
        admobOpenAppViewState = AdViewState::IsShowing;
        engine::Log::Info("App open ad recorded an impression.");
        engine::Log::Info("App open ad full screen content opened.");
        break;
    case engine::AdShowEventKind::Closed:
        // By now ShowFullScreen has released the clock. Idle allows the next load, and that load
        // destroys the used ad.
        admobOpenAppViewState = AdViewState::Idle;
        BannerAfterFullScreenAd();
        engine::Log::Info("App open ad full screen content closed.");
        break;
    case engine::AdShowEventKind::FailedToShow:
        admobOpenAppViewState = AdViewState::IsLoaded;
        engine::Log::Error("App open ad failed to open full screen content with error : " + e.message);
        break;
    // App-open ads have no record in shows_, so there is nothing to settle.
    case engine::AdShowEventKind::RewardEarned: break;
    }
}

} // namespace game
