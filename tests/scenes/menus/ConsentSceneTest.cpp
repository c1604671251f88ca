#include "FrontScenesFixture.h"

#include "engine/services/consent/ConsentInformation.h"
#include "engine/services/net/Net.h"
#include "engine/services/platform/Platform.h"
#include "engine/ui/UiFocus.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/core/AnalyticsRelay.h"
#include "scenes/WebLinks.h"

namespace {

using engine::Prefs;
using engine::UiInput;

class ConsentScene : public fronttest::FrontScenes {
protected:
    // A launch that has had the time to ask: the service's steps are done and the local dialog
    // or the form is up.
    void LaunchAsked(const std::vector<std::pair<std::string, int>>& before = {}, bool online = false) {
        Launch("ConsentScene", before);
        engine::Net::AssumeReachable(online);
        engine::Net::SetOffline(!online);
        RunFor(0.5);
    }
    // Launched where the region asks for consent and the network is there: the service's form.
    void LaunchToTheForm() {
        LaunchAsked({{engine::ConsentConfig::kRequiredKey, 1}}, true);
        ASSERT_TRUE(Shown("ConsentForm"));
    }
};

constexpr const char* kDialogButtons[] = {"Yes", "No", "PrivacyPolicyBtn", "TermsBtn"};
constexpr const char* kFormButtons[] = {"ConsentFormAgreeBtn", "ConsentFormDeclineBtn", "ConsentFormPrivacyBtn"};

// At every window shape a player has, each of the dialog's buttons is where a finger reaches it.
TEST_F(ConsentScene, TheDialogsButtonsCanBePressedAtEveryShape) {
    struct Shape {
        int width, height;
    };
    for (Shape shape : {Shape{1920, 1080}, Shape{1280, 800}, Shape{1024, 768}, Shape{2520, 1080}}) {
        LaunchAsked();
        engine::Screen::width = shape.width;
        engine::Screen::height = shape.height;
        runner->RunFrames(1);
        for (const char* name : kDialogButtons)
            EXPECT_EQ(UiInput::WhyNotPressable(name), "") << name << " at " << shape.width << "x" << shape.height;
        LaunchToTheForm();
        engine::Screen::width = shape.width;
        engine::Screen::height = shape.height;
        runner->RunFrames(1);
        for (const char* name : kFormButtons)
            EXPECT_EQ(UiInput::WhyNotPressable(name), "") << name << " at " << shape.width << "x" << shape.height;
        EXPECT_FALSE(Shown("ConsentDialog")) << "one question at a time";
    }
}

// The first scene of a run brings the run's kept services (analytics, remote switches).
TEST_F(ConsentScene, TheFirstSceneBringsTheRunsServices) {
    Launch("ConsentScene");
    EXPECT_NE(game::AnalyticsRelay::instance(), nullptr);
    EXPECT_NE(game::AdsRemoteConfigManager::Instance(), nullptr);
}

TEST_F(ConsentScene, TheLinksOpenThePolicyPages) {
    LaunchAsked();
    ASSERT_TRUE(UiInput::Click("PrivacyPolicyBtn"));
    ASSERT_TRUE(UiInput::Click("TermsBtn"));
    EXPECT_EQ(engine::Platform::OpenedURLs(), (std::vector<std::string>{scenes::kPrivacyPolicyLink, scenes::kTermsLink}));
    EXPECT_TRUE(Pressable("Yes"));
}

// Yes: the dialog goes, the answer is kept and the splash loads; the next launch asks nothing
// and goes on by itself.
TEST_F(ConsentScene, YesThenTheNextLaunchGoesStraightOn) {
    LaunchAsked({{"ScreenMode", 1}});
    EXPECT_EQ(Prefs::GetInt("ScreenMode", -1), 0);
    ASSERT_TRUE(Shown("ConsentDialog"));
    ASSERT_TRUE(UiInput::Click("Yes"));
    runner->RunFrames(1);
    EXPECT_FALSE(Shown("ConsentDialog"));
    EXPECT_FALSE(Pressable("No"));
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    RunFor(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});

    LaunchAsked();
    EXPECT_FALSE(Shown("ConsentDialog"));
    RunFor(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
}

TEST_F(ConsentScene, NoGoesOnAndAsksAgainNextTime) {
    LaunchAsked();
    ASSERT_TRUE(UiInput::Click("No"));
    runner->RunFrames(1);
    EXPECT_FALSE(Shown("ConsentDialog"));
    EXPECT_FALSE(Pressable("Yes")) << "an answer is given once";
    RunFor(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 0);
    LaunchAsked();
    EXPECT_TRUE(Shown("ConsentDialog"));
    EXPECT_TRUE(Pressable("Yes"));
}

// Where consent is asked for, the service's form is the game's own panel: agreeing is kept in
// both keys and goes on; the next launch asks nothing.
TEST_F(ConsentScene, AgreeingInTheFormGoesOnAndIsKept) {
    LaunchToTheForm();
    ASSERT_TRUE(UiInput::Click("ConsentFormAgreeBtn"));
    RunFor(1.0);
    EXPECT_FALSE(Shown("ConsentForm"));
    EXPECT_FALSE(Shown("ConsentDialog"));
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    EXPECT_EQ(Prefs::GetInt("IsFirsttime1"), 1);
    EXPECT_EQ(engine::ConsentInformation::GetConsentStatus(), engine::ConsentStatus::Obtained);

    LaunchAsked({}, true);
    EXPECT_FALSE(Shown("ConsentForm"));
    EXPECT_FALSE(Shown("ConsentDialog"));
    RunFor(0.3);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
}

// Declining the form (Esc does too) leaves the local question, which still lets the player on.
TEST_F(ConsentScene, DecliningTheFormLeavesTheLocalQuestion) {
    LaunchToTheForm();
    ASSERT_TRUE(engine::UiFocus::Navigate(engine::UiNavigation::Back));
    RunFor(0.5);
    EXPECT_FALSE(Shown("ConsentForm"));
    EXPECT_TRUE(Pressable("Yes"));
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(Prefs::GetInt("IsFirsttime1"), 0);
    ASSERT_TRUE(UiInput::Click("Yes"));
    RunFor(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"MySplashScreen"});
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
}

} // namespace
