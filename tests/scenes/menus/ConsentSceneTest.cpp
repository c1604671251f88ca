#include "FrontScenesFixture.h"

#include "engine/services/platform/Platform.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/core/AnalyticsRelay.h"
#include "scenes/WebLinks.h"

namespace {

using engine::Prefs;
using engine::UiInput;

class ConsentScene : public fronttest::FrontScenes {};

constexpr const char* kDialogButtons[] = {"Yes", "No", "PrivacyPolicyBtn", "TermsBtn"};

// At every window shape a player has, each of the dialog's buttons is where a finger reaches it.
TEST_F(ConsentScene, TheDialogsButtonsCanBePressedAtEveryShape) {
    struct Shape {
        int width, height;
    };
    for (Shape shape : {Shape{1920, 1080}, Shape{1280, 800}, Shape{1024, 768}, Shape{2520, 1080}}) {
        Launch("ConsentScene");
        engine::Screen::width = shape.width;
        engine::Screen::height = shape.height;
        runner->RunFrames(1);
        for (const char* name : kDialogButtons)
            EXPECT_EQ(UiInput::WhyNotPressable(name), "") << name << " at " << shape.width << "x" << shape.height;
    }
}

// The first scene of a run brings the run's kept services (analytics, remote switches).
TEST_F(ConsentScene, TheFirstSceneBringsTheRunsServices) {
    Launch("ConsentScene");
    EXPECT_NE(game::AnalyticsRelay::instance(), nullptr);
    EXPECT_NE(game::AdsRemoteConfigManager::Instance(), nullptr);
}

TEST_F(ConsentScene, TheLinksOpenThePolicyPages) {
    Launch("ConsentScene");
    ASSERT_TRUE(UiInput::Click("PrivacyPolicyBtn"));
    ASSERT_TRUE(UiInput::Click("TermsBtn"));
    EXPECT_EQ(engine::Platform::OpenedURLs(), (std::vector<std::string>{scenes::kPrivacyPolicyLink, scenes::kTermsLink}));
    EXPECT_TRUE(Pressable("Yes"));
}

// Yes: the dialog goes, and a second later the answer is kept and the splash loads; the next
// launch asks nothing and goes on by itself.
TEST_F(ConsentScene, YesThenTheNextLaunchGoesStraightOn) {
    Launch("ConsentScene", {{"ScreenMode", 1}});
    EXPECT_EQ(Prefs::GetInt("ScreenMode", -1), 0);
    ASSERT_TRUE(UiInput::Click("Yes"));
    runner->RunFrames(1);
    EXPECT_FALSE(Shown("ConsentDialog"));
    EXPECT_FALSE(Pressable("No"));
    RunFor(0.9);
    EXPECT_TRUE(loads.empty());
    RunFor(0.3);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);

    Launch("ConsentScene");
    EXPECT_FALSE(Shown("ConsentDialog"));
    RunFor(1.2);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
}

TEST_F(ConsentScene, NoGoesOnAtOnceAndAsksAgainNextTime) {
    Launch("ConsentScene");
    ASSERT_TRUE(UiInput::Click("No"));
    runner->RunFrames(1);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    Launch("ConsentScene");
    EXPECT_TRUE(Shown("ConsentDialog"));
    EXPECT_TRUE(Pressable("Yes"));
}

} // namespace
