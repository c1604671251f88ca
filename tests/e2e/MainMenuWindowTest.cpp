#include "app/ScreenshotCommand.h"
#include "engine/storage/DataDir.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The main menu drawn in a real (offscreen) window: a picture, with the title's gold in it, and
// one that the settings gear changes.

namespace {

namespace fs = std::filesystem;

using engine::RgbImage;

// How many pixels are the title's and the buttons' amber-gold: bright red and green, little blue.
std::size_t GoldPixels(const RgbImage& img) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
        if (img.rgb[i] > 200 && img.rgb[i + 1] > 140 && img.rgb[i + 2] < 90) ++n;
    return n;
}

class MainMenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override { scenes::RegisterAllScenes(); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The menu after its start, optionally with a button tapped.
    RgbImage Shot(const std::string& name, std::vector<std::string> clicks = {}) {
        app::ScreenshotOptions o;
        o.scene = "MyMainMenu";
        o.out = (dir / (name + ".png")).string();
        o.screenSize = "640x360";
        o.frames = 60;
        o.clicks = std::move(clicks);
        o.framesAfterClicks = 10;
        std::ostringstream out, err;
        EXPECT_EQ(app::RunScreenshot(o, out, err), 0) << err.str();
        RgbImage picture;
        EXPECT_TRUE(testing_support::LoadPng(o.out, picture)) << o.out;
        return picture;
    }

    fs::path dir = engine::DataDir::MakeTemp("busrun-menu-window-");
};

TEST_F(MainMenuWindowTest, TheMenuIsAPictureAndTheGearOpensTheSettings) {
    REQUIRE_GL();
    const RgbImage menu = Shot("menu");
    ASSERT_EQ(menu.width, 640);
    ASSERT_EQ(menu.height, 360);
    const std::size_t pixels = menu.rgb.size() / 3;
    EXPECT_GT(testing_support::ColourCount(menu), 200u) << "the menu is not a picture";
    EXPECT_GT(GoldPixels(menu), pixels / 50) << "the title and PLAY are missing";

    const RgbImage settings = Shot("settings", {"SettingsBtn"});
    EXPECT_GT(testing_support::ChangedShare(menu, settings), 0.2) << "the settings panel did not open";
}

} // namespace
