#include "MenuFlowFixture.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/menus/LoadingDelayBtwOrientaitionsChange.h"

namespace {

using engine::Prefs;
using engine::ScreenOrientation;
using game::LoadingDelayBtwOrientaitionsChange;

class MiddleTest : public menutest::MenuFlowFixture {
protected:
    // A launch into the loading screen with "ScreenMode" already written, as the selection
    // screen or the pick-up mode write it before they load it.
    void Launch(int screenMode, bool withPickUp) {
        Start([](engine::Scene&) {}, {});
        Prefs::SetInt("ScreenMode", screenMode);
        Prefs::Save();
        std::vector<std::string> others{"MyMainMenu"};
        if (withPickUp) others.push_back("PickMeOut");
        Start(
            [this](engine::Scene& s) {
                auto* c = s.CreateGameObject("Loading")->AddComponent<LoadingDelayBtwOrientaitionsChange>();
                auto slider = [&](const char* name) { return s.CreateGameObject(name)->AddComponent<engine::Slider>(); };
                c->LSlider = slider("LSlider");
                c->LTruckSlider = slider("LTruckSlider");
                c->PSlider = slider("PSlider");
                c->PTruckSlider = slider("PTruckSlider");
                c->waitTime = 7.0f;
                c->LandScapeLoading = s.CreateGameObject("LandScapeLoading");
                c->PortraitLoading = s.CreateGameObject("PortraitLoading");
                c->LandScapeLoading->SetActive(false);
                c->PortraitLoading->SetActive(false);
                c->onPortrait.AddListener([this] { heard.push_back("portrait"); });
                c->onLandscape.AddListener([this] { heard.push_back("landscape"); });
                loading = c;
            },
            others);
        heard.clear();
        // The screen held by a panel of the scene before: the waits are real time.
        engine::Time::timeScale = 0.0f;
        runner->RunFrames(1);
    }
    bool Shown(engine::GameObject* view) const { return view && view->activeSelf(); }

    engine::Ref<LoadingDelayBtwOrientaitionsChange> loading;
    std::vector<std::string> heard;
};

TEST_F(MiddleTest, PortraitTurnsWaitsShowsTheViewAndLoadsThePickUpMode) {
    Launch(1, true);
    EXPECT_EQ(engine::Screen::orientation, ScreenOrientation::Portrait);
    EXPECT_EQ(heard, std::vector<std::string>{"portrait"});
    EXPECT_TRUE(log.Has("isPortrait : false"));
    RunFor(1.9);
    EXPECT_FALSE(Shown(loading->PortraitLoading.get()));
    RunFor(0.2);
    EXPECT_TRUE(Shown(loading->PortraitLoading.get()));
    EXPECT_FALSE(Shown(loading->LandScapeLoading.get()));
    RunFor(4.8);
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(log.Has("Loading Portrait"));
    RunFor(0.6);   // the asynchronous load takes 0.3 s
    EXPECT_TRUE(log.Has("Loading Portrait"));
    EXPECT_EQ(loads, std::vector<std::string>{"PickMeOut"});
    EXPECT_EQ(Prefs::GetInt("ScreenMode"), 1);
}

TEST_F(MiddleTest, LandscapeGoesBackToTheMainMenu) {
    engine::Screen::orientation = ScreenOrientation::Portrait;
    Launch(0, true);
    EXPECT_EQ(engine::Screen::orientation, ScreenOrientation::Landscape);
    EXPECT_EQ(heard, std::vector<std::string>{"landscape"});
    RunFor(2.1);
    EXPECT_TRUE(Shown(loading->LandScapeLoading.get()));
    EXPECT_FALSE(Shown(loading->PortraitLoading.get()));
    RunFor(5.5);
    EXPECT_TRUE(log.Has("Loading main menu"));
    EXPECT_EQ(loads, std::vector<std::string>{"MyMainMenu"});
}

// A build without the pick-up scene, or a value naming neither half, must not leave the player
// on this screen: it says why and goes back to the landscape menu, and the store says so too.
TEST_F(MiddleTest, WhatCannotBePlayedGoesBackToTheMainMenu) {
    struct Case {
        int screenMode;
        bool withPickUp;
        const char* warning;
    };
    for (Case c : {Case{1, false, "The pick-up mode is not in this build: going back to the main menu"},
                   Case{5, true, "MiddleScene: \"ScreenMode\" is 5, neither 0 nor 1: going back to the main menu"}}) {
        log.Clear();
        engine::Screen::orientation = ScreenOrientation::Portrait;
        Launch(c.screenMode, c.withPickUp);
        EXPECT_TRUE(log.HasAt(engine::LogLevel::Warning, c.warning)) << c.screenMode;
        EXPECT_EQ(Prefs::GetInt("ScreenMode", -1), 0);
        EXPECT_EQ(engine::Screen::orientation, ScreenOrientation::Landscape);
        RunFor(2.1);
        EXPECT_TRUE(Shown(loading->LandScapeLoading.get()));
        RunFor(5.5);
        EXPECT_EQ(loads, std::vector<std::string>{"MyMainMenu"}) << c.screenMode;
    }
}

// The pair of the new orientation fills over waitTime of scaled time; the other stays empty.
TEST_F(MiddleTest, TheBarOfTheOrientationInUseFills) {
    Launch(1, true);
    engine::Time::timeScale = 1.0f;
    RunFor(3.5);
    EXPECT_NEAR(loading->PSlider->value(), 0.5f, 0.01f);
    EXPECT_EQ(loading->PTruckSlider->value(), loading->PSlider->value());
    EXPECT_EQ(loading->LSlider->value(), 0.0f);
    EXPECT_EQ(loading->loadingSlider.get(), loading->PSlider.get());
}

} // namespace
