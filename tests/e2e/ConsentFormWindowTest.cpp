/*
 * Starts the consent scene in an offscreen window with the required flag stored, then checks three
 * things in turn: the agree button can be pressed, the frame has real content, and a click leads
 * to the splash scene with the answer stored.
 */
#include "engine/core/World.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/services/consent/ConsentInformation.h"
#include "engine/services/net/Net.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// In a window, where consent is asked for, the service's form is the consent scene's own panel:
// drawn as a picture, and answered with its buttons as a player would.
TEST(ConsentFormWindowTest, TheFormIsDrawnAndItsAgreeButtonGoesOn) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    struct Folder {
        fs::path path = engine::DataDir::MakeTemp("busrun-consent-form-");
        // Runs after the inner block has destroyed the runner, so the folder outlives its user;
        // the error code keeps a failed delete from throwing in a destructor.
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } dir;
    {
        std::string error;
        auto runner = engine::WindowedRunner::Create(testing_support::OffscreenDesc(dir.path, 1280, 800), error);
        ASSERT_TRUE(runner) << error;
        // Stored before LoadScene, so the scene finds the flag when it starts.
        engine::Prefs::SetInt(engine::ConsentConfig::kRequiredKey, 1);
        engine::Net::AssumeReachable(true);
        ASSERT_TRUE(runner->LoadScene("ConsentScene"));
        for (int i = 0; i < 60; ++i) runner->Step();
        ASSERT_TRUE(engine::UiInput::WhyNotPressable("ConsentFormAgreeBtn").empty())
            << engine::UiInput::WhyNotPressable("ConsentFormAgreeBtn");
        engine::RgbImage picture;
        runner->Step(&picture);
        // A frame of one flat colour would fail here.
        EXPECT_GT(testing_support::ColourCount(picture), 12u);

        ASSERT_TRUE(engine::UiInput::Click("ConsentFormAgreeBtn"));
        for (int i = 0; i < 60; ++i) runner->Step();
        EXPECT_EQ(runner->world().activeScene().name(), "MySplashScreen");
        EXPECT_EQ(engine::Prefs::GetInt("IsFirsttime1"), 1);
    }
}

} // namespace
