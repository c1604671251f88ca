#pragma once

#include "engine/services/ads/AdNetwork.h"

#include <functional>
#include <string>

namespace game {

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner's size in the network's units.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
    bool operator==(const AdSize&) const = default;
};

// One banner slot on the ad network, as the ad manager keeps it for the whole run: it asks the
// network for an ad, puts it on screen and takes it off, and reports what happened. A view whose
// load failed refreshes itself kRetrySeconds after the failure once it is wanted again
// (RetryWhenDue), so a banner that failed once is not lost for the rest of the run, and one
// nobody asks for again never pops up by itself. Destroying the view (or the view going)
// destroys its ad: nothing it asked for reports after that.
class AdBannerView {
public:
    static constexpr double kRetrySeconds = 15.0;

    AdBannerView(std::string unit, engine::AdFormat format, AdSize size, AdPosition position);
    ~AdBannerView();
    AdBannerView(const AdBannerView&) = delete;
    AdBannerView& operator=(const AdBannerView&) = delete;

    // What the view reports, on the main thread.
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const engine::AdLoadResult&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;

    // A new request; the view's earlier ad, if any, is let go first.
    void LoadAd();
    void Show();
    void Hide();
    // A screen wants the banner again after its load failed: the view asks anew once the retry
    // time has come (at once if it has passed). Hide withdraws the wish.
    void RetryWhenDue();
    bool failed() const { return failedAt_ >= 0.0; }
    // Moves on the retry of a failed load; the ad manager calls it every frame with real time.
    void Tick(double realSeconds);

    const std::string& unit() const { return unit_; }
    engine::AdFormat format() const { return format_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    engine::AdId ad() const { return ad_; }
    // On screen: loaded and shown.
    bool visible() const;
    std::size_t requests() const { return requests_; }

private:
    void Completed(const engine::AdLoadResult& result);

    std::string unit_;
    engine::AdFormat format_;
    AdSize size_;
    AdPosition position_;
    engine::AdId ad_ = 0;
    double failedAt_ = -1.0;
    bool retryWanted_ = false;
    std::size_t requests_ = 0;
};

} // namespace game
