/*
 * Exercises the static ad calls of Zarn_AdsManager in a headless world where
 * AdsRemoteConfigManager and MyAdsManager may be absent, destroyed or present. The fixture's
 * CallEverything goes through the facade once, and the tests then count exact warning texts in the
 * captured log. "Instance Not Found!" marks an interstitial call that found no remote config,
 * while "Ads Instance Not Found!" marks a call that got as far as a missing ad manager.
 * Collaborators have to be created through Make before the calls, because the facade takes no
 * reference to them. The test of single placements goes past the facade and asks the config
 * directly.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ads/AdViewState.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/PlaceholderName.h"
#include "game/ads/Zarn_AdsManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

using namespace game;
using engine::LogLevel;

namespace {

// Pins the enum numbers at compile time. The loops below cast plain integers to PlaceholderName,
// so a renumbered enumerator would silently test another placement.
static_assert(std::is_same_v<std::underlying_type_t<PlaceholderName>, std::int32_t>);
static_assert(static_cast<int>(PlaceholderName::onReward) == 11);
static_assert(static_cast<int>(PlaceholderName::ModeSelectionToLevelSelection) == 17);
static_assert(static_cast<int>(PlaceholderName::RewardedInterstital) == 19);
static_assert(static_cast<int>(PlaceholderName::TrackSelection) == 21);
static_assert(std::is_same_v<std::underlying_type_t<AdViewState>, std::int32_t>);
static_assert(static_cast<int>(AdViewState::IsShowing) == 3);

// One more than TrackSelection, which is pinned to 21 above, so the loops cover 0 to 21. A
// placement added after it stays untested until this grows.
constexpr int kPlacements = 22;

class AdsFacadeTest : public ::testing::Test {
protected:

    template <class T>
    T* Make(const char* name) {
        T* t = runner.world().activeScene().CreateGameObject(name)->AddComponent<T>();
        // One frame lets the component go through its startup, so that Instance() can return it
        // when the test goes on.
        runner.RunFrames(1);
        return t;
    }
    int Warnings(const std::string& text) const {
        int n = 0;
        // The comparison adds 0 or 1. The whole text has to match, so a line "Ads Instance Not
        // Found!" is not counted for "Instance Not Found!", although it contains it.
        for (const auto& l : log.Lines()) n += l.level == LogLevel::Warning && l.text == text;
        return n;
    }
    // Every facade call once, with a callback that must never run.
    void CallEverything() {
        for (int i = 0; i < kPlacements; ++i) Zarn_AdsManager::ShowInterstitial(static_cast<PlaceholderName>(i));
        videoAvailable = Zarn_AdsManager::IsVideoAvailable();
        Zarn_AdsManager::ShowRewardedVideo([this] { ++rewards; });
        Zarn_AdsManager::ShowBanner();
        Zarn_AdsManager::HideBanner();
        // A second of frames gives anything delayed, such as a late reward callback or warning,
        // the chance to show up before the test counts.
        runner.RunFor(1.0);
    }

    engine::HeadlessRunner runner;
    testing_support::LogCapture log;
    // Starts as true so that a false afterwards proves IsVideoAvailable has really answered.
    bool videoAvailable = true;
    int rewards = 0;
};

TEST_F(AdsFacadeTest, WithoutCollaboratorsEveryCallEndsWithItsWarning) {
    CallEverything();
    EXPECT_EQ(Warnings("Instance Not Found!"), kPlacements);
    EXPECT_EQ(Warnings("Ads Instance Not Found!"), 3);   // rewarded video, show and hide banner
    // 22 interstitials plus 3 other calls make 25 lines in total, so nothing else was logged:
    // IsVideoAvailable answers false without a warning of its own.
    EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(kPlacements + 3));
    EXPECT_FALSE(videoAvailable);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsFacadeTest, DestroyedCollaboratorsCountAsAbsent) {
    auto* config = Make<AdsRemoteConfigManager>("config");
    auto* ads = Make<MyAdsManager>("ads");
    ASSERT_EQ(AdsRemoteConfigManager::Instance(), config);
    ASSERT_EQ(MyAdsManager::Instance(), ads);
    engine::Destroy(config->gameObject());
    engine::Destroy(ads->gameObject());
    // The frame completes the destruction. From here on config and ads dangle and must not be
    // dereferenced.
    runner.RunFrames(1);

    CallEverything();
    EXPECT_EQ(Warnings("Instance Not Found!"), kPlacements);
    EXPECT_EQ(Warnings("Ads Instance Not Found!"), 3);
    EXPECT_FALSE(videoAvailable);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsFacadeTest, RemoteSwitchesDecideBeforeTheMissingAdManagerIsNoticed) {
    auto* config = Make<AdsRemoteConfigManager>("config");

    // Allowed everywhere, but no ad manager: interstitials end silently, the banner warns.
    CallEverything();
    EXPECT_EQ(Warnings("Instance Not Found!"), 0);
    // One warning from the rewarded video and two from the banner calls. That equals the {true,
    // false, 2} case below, so a fresh config lets the banner through.
    EXPECT_EQ(Warnings("Ads Instance Not Found!"), 3);

    struct Case {
        bool BannerShow, HideAllAds;
        int bannerWarnings;   // ShowBanner + HideBanner; the rewarded video always warns
    };
    // Only BannerShow on with HideAllAds off lets both banner calls reach the ad manager: 1 + 2 =
    // 3 warnings. In the other three cases the flags stop one of the two first, leaving 1 + 1 = 2.
    for (Case c : {Case{false, false, 1}, Case{true, true, 1}, Case{false, true, 1}, Case{true, false, 2}}) {
        SCOPED_TRACE("BannerShow " + std::to_string(c.BannerShow) + " HideAllAds " + std::to_string(c.HideAllAds));
        // The capture accumulates, so without clearing it each case would also count the warnings
        // of the cases before it.
        log.Clear();
        config->BannerShow = c.BannerShow;
        config->HideAllAds = c.HideAllAds;
        CallEverything();
        EXPECT_EQ(Warnings("Instance Not Found!"), 0);
        // No flag is consulted for the rewarded video: it still reaches for the ad manager.
        EXPECT_EQ(Warnings("Ads Instance Not Found!"), 1 + c.bannerWarnings);
        EXPECT_FALSE(videoAvailable);
        EXPECT_EQ(rewards, 0);
    }
}

TEST_F(AdsFacadeTest, EachPlacementReadsItsOwnFlagAndTheRestAlwaysPass) {
    auto* config = Make<AdsRemoteConfigManager>("config");
    using F = bool AdsRemoteConfigManager::*;
    // Pairs the 18 placements numbered 0 to 17 with the config field that governs each. Pointers
    // to members let the loops below switch any field by its pair.
    const std::pair<PlaceholderName, F> flags[] = {
        {PlaceholderName::MainMenu, &AdsRemoteConfigManager::MainMenu},
        {PlaceholderName::ModeSelection, &AdsRemoteConfigManager::ModeSelection},
        {PlaceholderName::LevelSelection, &AdsRemoteConfigManager::LevelSelection},
        {PlaceholderName::PlayerSelection, &AdsRemoteConfigManager::PlayerSelection},
        {PlaceholderName::PlayerSelection2, &AdsRemoteConfigManager::PlayerSelection2},
        {PlaceholderName::LoadingScreen1, &AdsRemoteConfigManager::LoadingScreen1},
        {PlaceholderName::LoadingScreen2, &AdsRemoteConfigManager::LoadingScreen2},
        {PlaceholderName::Gameplay, &AdsRemoteConfigManager::Gameplay},
        {PlaceholderName::OnPause, &AdsRemoteConfigManager::OnPause},
        {PlaceholderName::OnComplete, &AdsRemoteConfigManager::OnComplete},
        {PlaceholderName::OnFailed, &AdsRemoteConfigManager::OnFailed},
        {PlaceholderName::onReward, &AdsRemoteConfigManager::onReward},
        {PlaceholderName::adaptiveBanner, &AdsRemoteConfigManager::adaptiveBanner},
        {PlaceholderName::MenuToPlayerSelectionLoading, &AdsRemoteConfigManager::MenuToPlayerSelectionLoading},
        {PlaceholderName::PlayerSelectionToLevelSelectionLoading,
         &AdsRemoteConfigManager::PlayerSelectionToLevelSelectionLoading},
        {PlaceholderName::LevelSelectionToCutSceneLoading, &AdsRemoteConfigManager::LevelSelectionToCutSceneLoading},
        {PlaceholderName::CutSceneToGamePlay, &AdsRemoteConfigManager::CutSceneToGamePlay},
        {PlaceholderName::ModeSelectionToLevelSelection, &AdsRemoteConfigManager::ModeSelectionToLevelSelection},
    };
    for (const auto& [placement, flag] : flags) {
        SCOPED_TRACE(static_cast<int>(placement));
        // Every flag goes back on before one goes off, so a round inherits nothing from the last.
        // With onReward (11) off, for example, placement 11 must be refused and the other 21 must
        // pass; a flag wired to the wrong placement fails at both numbers.
        for (const auto& [p, f] : flags) config->*f = true;
        config->*flag = false;
        for (int i = 0; i < kPlacements; ++i) {
            auto other = static_cast<PlaceholderName>(i);
            EXPECT_EQ(config->CanShowInterstitialAd(other), other != placement) << "placement " << i;
        }
    }
    // With all 18 flags off, only 18 to 21 may still pass, among them RewardedInterstital (19) and
    // TrackSelection (21), since no flag governs them.
    for (const auto& [p, f] : flags) config->*f = false;
    for (int i = 0; i < kPlacements; ++i)
        EXPECT_EQ(config->CanShowInterstitialAd(static_cast<PlaceholderName>(i)), i >= 18) << "placement " << i;
}

TEST_F(AdsFacadeTest, APresentAdManagerTakesTheCallsWithoutWarnings) {
    auto* ads = Make<MyAdsManager>("ads");
    engine::GameObject* frame = runner.world().activeScene().CreateGameObject("simpleBanner");
    // The frame has to be assigned before the banner calls, because its active state is the only
    // visible trace of HideBanner here.
    ads->simpleBanner = frame;
    runner.RunFrames(1);

    Zarn_AdsManager::ShowRewardedVideo([this] { ++rewards; });
    Zarn_AdsManager::ShowBanner();
    Zarn_AdsManager::HideBanner();
    runner.RunFor(1.0);
    EXPECT_EQ(Warnings("Ads Instance Not Found!"), 0);
    EXPECT_FALSE(frame->activeSelf()) << "hiding the banner hides its frame";
    // Asking for a rewarded video does not pay out by itself: the callback is still uncalled a
    // second later.
    EXPECT_EQ(rewards, 0);
}

} // namespace
