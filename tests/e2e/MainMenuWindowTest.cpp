#include "app/ScreenshotCommand.h"
#include "engine/storage/DataDir.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The main menu drawn in a real (offscreen) window: a picture, with the title's gold in it, and
// one that the settings gear changes.

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> data(
            stbi_load(file.c_str(), &p.width, &p.height, &channels, 3), stbi_image_free);
        if (data) p.rgb.assign(data.get(), data.get() + static_cast<std::size_t>(p.width) * p.height * 3);
        return p;
    }
    std::size_t Pixels() const { return rgb.size() / 3; }
    // How many pixels are the title's and the buttons' amber-gold: bright red and green, little blue.
    std::size_t GoldPixels() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] > 200 && rgb[i + 1] > 140 && rgb[i + 2] < 90) ++n;
        return n;
    }
    std::size_t Colours() const {
        std::set<int> seen;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            seen.insert((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3));
        return seen.size();
    }
};

class MainMenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override { scenes::RegisterAllScenes(); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The menu after its start, optionally with a button tapped; skips where no GL context exists.
    Picture Shot(const std::string& name, std::vector<std::string> clicks = {}) {
        app::ScreenshotOptions o;
        o.scene = "MyMainMenu";
        o.out = (dir / (name + ".png")).string();
        o.screenSize = "640x360";
        o.frames = 60;
        o.clicks = std::move(clicks);
        o.framesAfterClicks = 10;
        std::ostringstream out, err;
        const int status = app::RunScreenshot(o, out, err);
        // Only a machine without a GL context may skip; a scene or a tap that fails is a fault.
        const bool ours = err.str().find("could not be built") != std::string::npos ||
                          err.str().find("cannot tap") != std::string::npos;
        if (status == 1 && !ours) skipped = err.str();
        EXPECT_TRUE(status == 0 || !skipped.empty()) << err.str();
        return Picture::Load(o.out);
    }

    fs::path dir = engine::DataDir::MakeTemp("busrun-menu-window-");
    std::string skipped;
};

TEST_F(MainMenuWindowTest, TheMenuIsAPictureAndTheGearOpensTheSettings) {
    const Picture menu = Shot("menu");
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ASSERT_EQ(menu.width, 640);
    ASSERT_EQ(menu.height, 360);
    EXPECT_GT(menu.Colours(), 200u) << "the menu is not a picture";
    EXPECT_GT(menu.GoldPixels(), menu.Pixels() / 50) << "the title and PLAY are missing";

    const Picture settings = Shot("settings", {"SettingsBtn"});
    ASSERT_EQ(settings.rgb.size(), menu.rgb.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 2 < menu.rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(menu.rgb[i + k]) - int(settings.rgb[i + k])) > 24) {
                ++changed;
                break;
            }
    EXPECT_GT(changed, menu.Pixels() / 5) << "the settings panel did not open";
}

} // namespace
