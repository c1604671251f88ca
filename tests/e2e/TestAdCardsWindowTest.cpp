/*
 * Shows a scripted interstitial in an offscreen window and checks both the picture and the events
 * that follow. A frame of the splash scene is kept first, so that the frame holding the card has
 * something to be compared with. The ad is then loaded, shown and closed by a click, and the
 * runner is stepped after each of these before the outcome is checked.
 */
#include "engine/runtime/WindowedRunner.h"
#include "engine/services/ads/AdNetwork.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/UiInput.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// In a window the run's services put the test ad cards in front of the network's full-screen
// ads: the card is drawn over the whole screen and its close button ends the show.
TEST(TestAdCardsWindowTest, AnInterstitialIsDrawnAsACardAndClosedByItsButton) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    // Declared before the runner, so it is destroyed after it and the folder outlives its user,
    // also when an ASSERT leaves the test early.
    struct Folder {
        fs::path path = engine::DataDir::MakeTemp("busrun-ad-cards-");
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } dir;
    std::string error;
    auto runner = engine::WindowedRunner::Create(testing_support::OffscreenDesc(dir.path, 1280, 720), error);
    ASSERT_TRUE(runner) << error;
    ASSERT_TRUE(runner->LoadScene("MySplashScreen"));
    for (int i = 0; i < 10; ++i) runner->Step();
    engine::RgbImage before;
    runner->Step(&before);

    engine::AdNetwork::SetScripted(true);
    engine::AdNetwork::QueueLoad({engine::AdErrorCode::None, 0.0});
    bool loaded = false;
    const engine::AdId ad = engine::AdNetwork::Load("test-unit", engine::AdFormat::Interstitial,
                                                    [&](const engine::AdLoadResult& r) { loaded = r.loaded(); });
    // Stops as soon as the callback reports success; ten frames without it end the wait and fail
    // the assertion below.
    for (int i = 0; i < 10 && !loaded; ++i) runner->Step();
    ASSERT_TRUE(loaded);
    std::vector<engine::AdShowEventKind> events;
    engine::AdNetwork::Show(ad, [&](const engine::AdShowEvent& e) { events.push_back(e.kind); });
    for (int i = 0; i < 5; ++i) runner->Step();
    engine::RgbImage card;
    runner->Step(&card);
    EXPECT_GT(testing_support::ColourCount(card), 12u);
    EXPECT_GT(testing_support::ChangedShare(before, card), 0.5);
    EXPECT_EQ(events, std::vector{engine::AdShowEventKind::Opened});

    ASSERT_TRUE(engine::UiInput::Click("AdCloseBtn")) << engine::UiInput::WhyNotPressable("AdCloseBtn");
    for (int i = 0; i < 3; ++i) runner->Step();
    EXPECT_EQ(events, (std::vector{engine::AdShowEventKind::Opened, engine::AdShowEventKind::Closed}));
}

} // namespace
