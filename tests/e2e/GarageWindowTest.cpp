/*
 * Runs the garage scene in a hidden window and checks by pixels that the turntable picture really
 * holds the bus. It steps the scene until it has settled, takes one screenshot, and finds the
 * stage's rectangle on the screen. Two checks follow on that rectangle: enough different colours
 * to be a picture, and a clear change once the vehicle models are switched off. Both screenshots
 * come from the same runner, so they can be compared pixel by pixel.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderTextures.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiWalker.h"
#include "game/menus/Zarn_PlayerSelection.h"
#include "scenes/PlayerSelectionScene.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The garage in an offscreen window: the stage camera's picture fills the big image with the
// bus on its turntable, not the flat card the image is without a picture.
TEST(GarageWindowTest, TheStageShowsTheBusInThePicture) {
    const std::filesystem::path dir = engine::DataDir::MakeTemp("busrun-garage-window-");
    {
        scenes::RegisterAllScenes();
        std::string error;
        auto runner = engine::WindowedRunner::Create(testing_support::OffscreenDesc(dir, 640, 360), error);
        if (!runner) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << error;
        ASSERT_TRUE(runner->LoadScene(scenes::kPlayerSelectionScene));
        for (int i = 0; i < 40; ++i) runner->Step();
        engine::RgbImage img;
        ASSERT_TRUE(runner->Step(&img));

        const engine::RenderTexture* stage = engine::RenderTextures::Find(scenes::kGarageStageTexture);
        ASSERT_NE(stage, nullptr) << "the stage camera drew no picture";
        const engine::GameObject* view = engine::UiInput::Find("StageView");
        ASSERT_NE(view, nullptr);
        engine::Rect rect;
        ASSERT_TRUE(engine::UiWalker::ScreenRect(*view, {640.0f, 360.0f}, rect));
        // Inside the rounded corners, every pixel's colour at 5 bits a channel.
        const int x0 = std::max(0, static_cast<int>(rect.x) + 12), x1 = std::min(img.width, static_cast<int>(rect.xMax()) - 12);
        const int y0 = std::max(0, static_cast<int>(rect.y) + 12), y1 = std::min(img.height, static_cast<int>(rect.yMax()) - 12);
        // The area must be worth measuring before the two checks below mean anything: an empty
        // rectangle would give no colours and no changed pixels.
        ASSERT_GT((x1 - x0) * (y1 - y0), 20000);
        std::set<int> colours;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
                // Dropping the low three bits merges near shades, so 200 and 207 both become 25
                // and slight shading noise adds no colours. Red, green and blue then sit side by
                // side in one 15-bit key.
                colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        EXPECT_GT(colours.size(), 40u) << "the stage is not a picture";

        // Without its bus the stage looks clearly different: the bus is what fills the picture.
        auto* garage = engine::FindObjectOfType<game::Zarn_PlayerSelection>();
        ASSERT_NE(garage, nullptr);
        // All models are hidden, not just the selected one, so the second picture holds none of
        // them.
        for (const auto& p : garage->playerProps)
            if (engine::GameObject* model = p.playerObject.get()) model->SetActive(false);
        engine::RgbImage empty;
        ASSERT_TRUE(runner->Step(&empty));
        int changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // One offset serves both shots, which must therefore have the same width.
                const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 3;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(int(img.rgb[i + k]) - int(empty.rgb[i + k])) > 24) {
                        // A pixel counts once, however many of its channels moved by more than 24.
                        // More than a twentieth of the area must change: for 40000 pixels, at
                        // least 2001.
                        ++changed;
                        break;
                    }
            }
        EXPECT_GT(changed, (x1 - x0) * (y1 - y0) / 20) << "the bus does not show on the stage";
    }
    // The runner's block has closed, so the runner is gone before its data folder is deleted. The
    // error code keeps a failed delete from throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
