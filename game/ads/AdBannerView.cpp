#include "game/ads/AdBannerView.h"

#include "engine/core/Time.h"

#include <utility>

namespace game {

AdBannerView::AdBannerView(std::string unit, engine::AdFormat format, AdSize size, AdPosition position)
    : unit_(std::move(unit)), format_(format), size_(size), position_(position) {}

AdBannerView::~AdBannerView() {
    if (ad_) engine::AdNetwork::Destroy(ad_);
}

void AdBannerView::LoadAd() {
    if (ad_) engine::AdNetwork::Destroy(ad_);
    failedAt_ = -1.0;
    retryWanted_ = false;
    ++requests_;
    // The completion reaches this view only while its ad lives, and the view destroys its ad
    // when it goes, so `this` is never called dead.
    ad_ = engine::AdNetwork::Load(unit_, format_, [this](const engine::AdLoadResult& r) { Completed(r); });
}

void AdBannerView::Completed(const engine::AdLoadResult& result) {
    if (result.ad != ad_) return;
    if (!result.loaded()) {
        failedAt_ = engine::Time::realtimeSinceStartup;
        if (OnBannerAdLoadFailed) OnBannerAdLoadFailed(result);
        return;
    }
    // A fresh banner goes on screen by itself; the listener may take it off at once.
    engine::AdNetwork::SetBannerVisible(ad_, true);
    if (OnBannerAdLoaded) OnBannerAdLoaded();
}

void AdBannerView::Show() {
    RetryWhenDue();   // a banner shown after its load failed comes once a retry loads
    if (ad_) engine::AdNetwork::SetBannerVisible(ad_, true);
}

void AdBannerView::Hide() {
    retryWanted_ = false;
    if (ad_) engine::AdNetwork::SetBannerVisible(ad_, false);
}

void AdBannerView::RetryWhenDue() {
    if (failed()) retryWanted_ = true;
}

void AdBannerView::Tick(double realSeconds) {
    if (!retryWanted_ || !failed() || realSeconds < failedAt_ + kRetrySeconds) return;
    LoadAd();
}

bool AdBannerView::visible() const { return ad_ && engine::AdNetwork::IsBannerVisible(ad_); }

} // namespace game
