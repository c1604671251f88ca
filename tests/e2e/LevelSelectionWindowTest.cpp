#include "app/ScreenshotCommand.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = engine::DataDir::MakeTemp("busrun-levelsel-window-");
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The mean colour of a small patch round a point of the 1920x1080 layout, in a picture of the
// layout's shape.
std::array<int, 3> Patch(const engine::RgbImage& img, float layoutX, float layoutY) {
    const float scale = static_cast<float>(img.width) / 1920.0f;
    const int cx = static_cast<int>((960.0f + layoutX) * scale),
              cy = static_cast<int>((540.0f - layoutY) * scale);
    std::array<int, 3> sum{};
    int n = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
            const auto p = testing_support::Pixel(img, std::clamp(x, 0, img.width - 1),
                                                  std::clamp(y, 0, img.height - 1));
            for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += p[static_cast<std::size_t>(k)];
            ++n;
        }
    for (int& v : sum) v /= n;
    return sum;
}

int Shoot(app::ScreenshotOptions o, std::string& err) {
    std::ostringstream out, errors;
    const int status = app::RunScreenshot(o, out, errors);
    err = errors.str();
    return status;
}

// Both panels of the selection screen are pictures, and each environment's card reads as its
// own: green beside the greenland road, white for snow, grey for the city, sand for the desert.
TEST(LevelSelectionWindowTest, ThePanelsArePicturesAndEachEnvironmentLooksItsOwn) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    TempDir dir;
    {
        // Every environment open, so no lock dims its picture.
        engine::HeadlessDesc desc;
        desc.dataDir = dir.path;
        engine::HeadlessRunner runner(desc);
        for (game::Status& lock : game::SaveData::Instance().LevelStatus) lock.locked = false;
        ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
    }
    app::ScreenshotOptions modes;
    modes.scene = "MyLevelSelection";
    modes.out = (dir.path / "modes.png").string();
    modes.screenSize = "1280x720";
    modes.frames = 90;
    modes.env = -1;
    modes.dataDir = dir.path.string();
    app::ScreenshotOptions roads = modes;
    roads.out = (dir.path / "roads.png").string();
    roads.clicks = {"OneWayBtn"};

    std::string err;
    ASSERT_EQ(Shoot(modes, err), 0) << err;
    ASSERT_EQ(Shoot(roads, err), 0) << err;
    engine::RgbImage a, b;
    ASSERT_TRUE(testing_support::LoadPng(modes.out, a));
    ASSERT_TRUE(testing_support::LoadPng(roads.out, b));
    EXPECT_GT(testing_support::ColourCount(a), 60u);
    EXPECT_GT(testing_support::ColourCount(b), 60u);

    // The ground at the left edge of each card's picture: card centres, less the picture's reach.
    const std::array<std::array<float, 2>, 4> cards{{{150, 150}, {690, 150}, {150, -250}, {690, -250}}};
    std::array<std::array<int, 3>, 4> ground{};
    for (std::size_t i = 0; i < 4; ++i) ground[i] = Patch(b, cards[i][0] - 215.0f, cards[i][1] - 60.0f);
    const auto [gr, gg, gb] = ground[0];
    EXPECT_GT(gg, gr + 30) << "greenland is green";
    EXPECT_GT(gg, gb + 30);
    EXPECT_GT(*std::min_element(ground[1].begin(), ground[1].end()), 200) << "snow is white";
    EXPECT_LT(*std::max_element(ground[2].begin(), ground[2].end()) -
                  *std::min_element(ground[2].begin(), ground[2].end()),
              20)
        << "the city is grey";
    EXPECT_LT(ground[2][0], 170);
    EXPECT_GT(ground[3][0], ground[3][2] + 50) << "the desert is sand";
}

} // namespace
