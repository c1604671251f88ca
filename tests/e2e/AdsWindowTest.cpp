/*
 * Runs the main menu in an offscreen window and judges its ads by the pixels of rendered frames as
 * well as by the state the ads manager reports. The one test is a single sequence: banner shown,
 * banner hidden for comparison, interstitial card opened, card closed. Pictures taken on the way
 * are kept, since later checks compare the card with the earlier menu. How much of a rectangle has
 * the purple of the banner frames tells whether the banner or the card is really drawn there.
 */
#include "e2e/AdsFixture.h"

#include "engine/core/Time.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiWalker.h"
#include "game/ads/PlaceholderName.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace ads_e2e {
namespace {

namespace fs = std::filesystem;

// Share of the pixels inside `r` (shrunk by `inset`) in the banner frames' purple.
double FrameShare(const engine::RgbImage& img, const engine::Rect& r, int inset) {
    // A pixel counts when each channel is within 8 of this colour, so red 33 to 49, green 5 to 21
    // and blue 48 to 64 pass together.
    constexpr int kPurple[3] = {41, 13, 56};
    const int x0 = std::max(0, static_cast<int>(r.x) + inset), y0 = std::max(0, static_cast<int>(r.y) + inset);
    const int x1 = std::min(img.width, static_cast<int>(r.xMax()) - inset);
    const int y1 = std::min(img.height, static_cast<int>(r.yMax()) - inset);
    int purple = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const auto p = testing_support::Pixel(img, x, y);
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && std::abs(p[static_cast<std::size_t>(k)] - kPurple[k]) <= 8;
            purple += near;
        }
    // A rectangle that lies outside the picture, or that the inset eats up, visits no pixel and
    // gives 0 instead of dividing by zero.
    return all ? static_cast<double>(purple) / all : 0.0;
}

// The main menu in an offscreen window: its banner is drawn in its frame, an interstitial is
// the full-window test card over it, and the card's close button gives the game back.
TEST(AdsWindowTest, TheBannerAndAnInterstitialCardAreInThePictureAndTheCardCloses) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    // Declared before the runner, so it is destroyed after it: the data folder goes away once
    // nothing runs in it. The error code keeps a failed removal from throwing out of the
    // destructor.
    struct Folder {
        fs::path path = engine::DataDir::MakeTemp("busrun-ads-window-");
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } dir;
    constexpr int kW = 1280, kH = 720;
    std::string error;
    auto runner = engine::WindowedRunner::Create(testing_support::OffscreenDesc(dir.path, kW, kH), error);
    ASSERT_TRUE(runner) << error;
    QuickNetwork();
    ASSERT_TRUE(runner->LoadScene("MyMainMenu"));
    // Tests the condition before each step and once more after the last, so a condition that
    // already holds costs no frame.
    auto stepUntil = [&](const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            runner->Step();
        }
        return done();
    };
    runner->Step();
    ASSERT_NE(MyAdsManager::Instance(), nullptr);
    MyAdsManager& ads = *MyAdsManager::Instance();
    engine::GameObject* banner = ads.simpleBanner.get();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(stepUntil([&] { return banner->activeInHierarchy(); }, 300)) << "the menu shows no banner";
    // The card is asked for further down, so the interstitial has to be loaded by then.
    ASSERT_TRUE(stepUntil([&] { return ads.admobInterstitialViewState == game::AdViewState::IsLoaded; }, 400));
    const engine::GameObject* back = engine::UiInput::Find("SimpleBannerBack");
    ASSERT_NE(back, nullptr);
    engine::Rect place;
    ASSERT_TRUE(engine::UiWalker::ScreenRect(*back, {float(kW), float(kH)}, place));
    ASSERT_GT(place.width * place.height, 2000.0f);

    // The banner's frame is what fills its place: without it the place is the menu's own.
    engine::RgbImage withBanner, withoutBanner;
    ASSERT_TRUE(runner->Step(&withBanner));
    // Only the banner changes between the two pictures, so the difference in purple at this place
    // is the banner's own.
    banner->SetActive(false);
    ASSERT_TRUE(runner->Step(&withoutBanner));
    banner->SetActive(true);
    EXPECT_GT(FrameShare(withBanner, place, 4), 0.6) << "the banner is not in the picture";
    EXPECT_LT(FrameShare(withoutBanner, place, 4), 0.05);

    game::Zarn_AdsManager::ShowInterstitial(game::PlaceholderName::MainMenu);
    ASSERT_TRUE(stepUntil([] { return engine::Time::held(); }, 10));
    for (int i = 0; i < 5; ++i) runner->Step();
    engine::RgbImage card;
    ASSERT_TRUE(runner->Step(&card));
    EXPECT_FALSE(banner->activeSelf()) << "the banner steps aside for the card";
    // The card's backdrop is the frames' purple, round its box, from edge to edge of the window.
    const engine::Rect top{0.0f, 0.0f, float(kW), 50.0f}, left{0.0f, 0.0f, 120.0f, float(kH)};
    EXPECT_GT(FrameShare(card, top, 0), 0.9) << "the card covers the menu";
    EXPECT_GT(FrameShare(card, left, 0), 0.9);
    // The same strip in the earlier menu picture is the control: the purple found there now came
    // with the card.
    EXPECT_LT(FrameShare(withBanner, top, 0), 0.2);
    EXPECT_GT(testing_support::ChangedShare(withBanner, card), 0.5);
    EXPECT_GT(testing_support::ColourCount(card), 12u);
    // Exact equality is meant: while time is held nothing may be added to it, not even a fraction
    // of a frame.
    const double frozenAt = engine::Time::time;
    for (int i = 0; i < 20; ++i) runner->Step();
    EXPECT_EQ(engine::Time::time, frozenAt) << "the game waits behind the card";

    ASSERT_TRUE(engine::UiInput::Click("AdCloseBtn")) << engine::UiInput::WhyNotPressable("AdCloseBtn");
    ASSERT_TRUE(stepUntil([] { return !engine::Time::held(); }, 10));
    for (int i = 0; i < 20; ++i) runner->Step();
    EXPECT_GT(engine::Time::time, frozenAt) << "the game moves again";
    engine::RgbImage after;
    ASSERT_TRUE(runner->Step(&after));
    EXPECT_TRUE(banner->activeSelf()) << "the banner is back";
    EXPECT_GT(FrameShare(after, place, 4), 0.6) << "the banner is drawn again";
    EXPECT_EQ(ads.counters().interstitialShows, 1);
}

} // namespace
} // namespace ads_e2e
