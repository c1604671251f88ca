/*
 * Takes screenshots of the main menu through the screenshot command and compares them in pairs.
 * For each window size there are three separate runs: no click, the panel opened, and the panel
 * opened then claimed. The difference between neighbouring pictures shows that each click had its
 * effect.
 */
#include "app/ScreenshotCommand.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/DataDir.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int status = 0;
    std::string err;
    engine::RgbImage image;
};

// Each shot gets its own data folder named after it, so a claim in one run cannot change what
// another shows: "claimed640x360" writes claimed640x360.png beside a folder claimed640x360. The
// image is loaded only on status 0, so callers check the status before they compare pictures.
Picture Shoot(const fs::path& dir, const std::string& name, const std::string& size,
              std::vector<std::string> clicks) {
    app::ScreenshotOptions o;
    o.scene = scenes::kMainMenuScene;
    o.out = (dir / (name + ".png")).string();
    o.screenSize = size;
    o.frames = 30;
    o.clicks = std::move(clicks);
    o.framesAfterClicks = 60; // the cards have popped in
    o.dataDir = (dir / name).string();
    std::ostringstream out, err;
    Picture p;
    p.status = app::RunScreenshot(o, out, err);
    p.err = err.str();
    if (p.status == 0) {
        EXPECT_TRUE(testing_support::LoadPng(o.out, p.image)) << o.out;
    }
    return p;
}

// The panel in a window at three shapes: closed it is the menu screen with its gift, opened a
// picture of its own, and after a claim the pop-up is up.
TEST(DailyRewardWindowTest, ThePanelOpensAndClaimsInAWindowOfEveryShape) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    const fs::path dir = engine::DataDir::MakeTemp("busrun-daily-window-");
    for (const char* size : {"640x360", "640x400", "512x384"}) {
        SCOPED_TRACE(size);
        const Picture closed = Shoot(dir, std::string("closed") + size, size, {});
        const Picture open = Shoot(dir, std::string("open") + size, size, {"DailyRewardBtn"});
        // The shots share no state, so this run has to open the panel itself before it can claim.
        const Picture claimed =
            Shoot(dir, std::string("claimed") + size, size, {"DailyRewardBtn", "ClaimRewardBtn"});
        ASSERT_EQ(closed.status, 0) << closed.err;
        ASSERT_EQ(open.status, 0) << open.err;
        ASSERT_EQ(claimed.status, 0) << claimed.err;
        EXPECT_GT(testing_support::ColourCount(open.image), 150u) << "the open panel is not a picture";
        // Opening must change over three tenths of the picture, the pop-up over a tenth.
        EXPECT_GT(testing_support::ChangedShare(closed.image, open.image), 0.3) << "the panel did not open";
        EXPECT_GT(testing_support::ChangedShare(open.image, claimed.image), 0.1)
            << "no pop-up after the claim";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
