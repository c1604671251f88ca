#pragma once

#include "e2e/HighwayFixture.h"

#include "engine/services/ads/AdNetwork.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "scenes/AdNetworkSetup.h"
#include "support/PumpUntil.h"

#include <memory>
#include <string>

namespace ads_e2e {

using engine::AdFormat;
using engine::AdShowEventKind;
using engine::AdShowScript;
using game::MyAdsManager;

// The network of these tests: online, every load filling after a tenth of a second, and the
// app-open ad never filling (its card would take the first show a test scripts). Called once
// the engine exists, so the first scene's own set-up leaves these settings alone.
inline void QuickNetwork() {
    engine::Net::SetOffline(false);
    engine::Net::AssumeReachable(true);
    scenes::EnsureAdNetwork();
    engine::AdNetworkConfig config = engine::AdNetwork::config();
    for (engine::AdFormatSettings& f : config.formats) {
        f.latencySeconds = 0.1;
        f.fillRate = 1.0;
    }
    config[AdFormat::AppOpen].failWith = engine::AdErrorCode::NoFill;
    engine::AdNetwork::Configure(config);
}

// The game online with its ads, headless, on the quick network; each test says how the shows
// it cares about end.
class AdsFlow : public highway_e2e::HighwayFlow {
protected:
    void SetUp() override {
        HighwayFlow::SetUp();
        QuickNetwork();
        fetches_ = std::make_shared<int>(0);
        fetchListener_ = engine::RemoteConfigService::fetchCompleted().AddListener(
            [n = fetches_](const engine::RemoteConfigFetchResult&) { ++*n; });
    }

    void TearDown() override {
        engine::RemoteConfigService::fetchCompleted().RemoveListener(fetchListener_);
        HighwayFlow::TearDown();
    }

    static MyAdsManager& Ads() { return *MyAdsManager::Instance(); }
    static game::AdsRemoteConfigManager& Switches() { return *game::AdsRemoteConfigManager::Instance(); }
    static engine::HeadlessAdPresenter& Presenter() { return engine::AdNetwork::headlessPresenter(); }

    // How the next full-screen show ends.
    static void Next(AdShowScript script) { Presenter().Queue(std::move(script)); }
    static AdShowScript Watched() {
        return {{AdShowEventKind::Opened, 0.0}, {AdShowEventKind::RewardEarned, 1.0}, {AdShowEventKind::Closed, 1.5}};
    }
    static AdShowScript ClosedEarly() { return {{AdShowEventKind::Opened, 0.0}, {AdShowEventKind::Closed, 1.0}}; }

    // Shows of a format the presenter was given so far.
    static int Presented(AdFormat format) {
        int n = 0;
        for (const engine::AdPresentation& p : Presenter().presented()) n += p.format == format;
        return n;
    }

    // The remote switches settle once their start-up fetch and the reload of the cached values
    // are over: what a test reads or sets after that holds for the rest of the run.
    bool AwaitSwitches() {
        if (!testing_support::PumpUntil(*runner, [&] { return *fetches_ > 0; })) return false;
        Seconds(game::AdsRemoteConfigManager::kReloadDelay + 0.1);
        return true;
    }

    // The network started and the interstitial it asks for at start-up is in.
    bool AwaitInterstitial() {
        return Until([] { return Ads().admobInterstitialViewState == game::AdViewState::IsLoaded; },
                     MyAdsManager::kStartUpDelay + 3.0);
    }

    // Presses a button as a player does: once it can be pressed.
    bool Press(const char* button, double seconds = 8.0) {
        if (!Until([&] { return engine::UiInput::WhyNotPressable(button).empty(); }, seconds)) {
            ADD_FAILURE() << button << ": " << engine::UiInput::WhyNotPressable(button);
            return false;
        }
        return engine::UiInput::Click(button);
    }

    // The crash after the last life: the revive offer, or the end screens without a video.
    void LastCrash() {
        bus->lives = 0;
        game::TrafficVehicle* car = CrashIntoCar();
        ASSERT_NE(car, nullptr);
        ASSERT_TRUE(Until([&] { return !car->gameObject()->activeSelf(); }, 2.0)) << "the bus never met the car";
    }

    bool Offered() { return c->reviveInterstitialPanel->activeSelf(); }

private:
    std::shared_ptr<int> fetches_;
    int fetchListener_ = 0;
};

} // namespace ads_e2e
