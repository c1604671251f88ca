/*
 * Works the main menu in a headless run: settings, profile, reset, exit, links and the way to the
 * garage, and then the placing of its buttons. SetUp starts an engine and registers the scenes,
 * and Open loads the menu and waits until its timed start is over. Tests press buttons by name and
 * compare three things: what is shown, the live SaveData, and the JSON that Zarn_SaveLoad keeps in
 * Prefs. The layout test walks the UI with a visitor that collects the rectangle of each button
 * and checks them at several window sizes.
 */
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiWalker.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_MainMenu.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneCatalog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The main menu as a player works it: built by its builder, pressed through its buttons by name.

namespace {

using engine::GameObject;
using engine::UiInput;
using game::SaveData;

class MainMenuSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = std::make_unique<engine::HeadlessRunner>();
        scenes::RegisterAllScenes();
    }
    void TearDown() override {
        // The engine goes down before the scene registry is emptied. Clearing the registry keeps a
        // scene registered inside one test, such as the garage in the Play test, from reaching the
        // next.
        runner.reset();
        engine::SceneManager::ClearRegistry();
    }

    // Loads the menu and lets its timed start finish.
    void Open() {
        // A failed ASSERT inside a helper ends only the helper. The failure is recorded, but the
        // calling test runs on.
        ASSERT_TRUE(runner->LoadScene(scenes::kMainMenuScene));
        runner->RunFor(0.8);
    }
    // Presses a button that must accept the press, then runs two frames for the effect to show.
    // Tests call UiInput::Click directly where a press should be refused or where the number of
    // frames matters.
    void Click(const char* name) {
        ASSERT_TRUE(UiInput::Click(name)) << name;
        runner->RunFrames(2);
    }
    static bool Shown(const char* name) {
        const GameObject* g = UiInput::Find(name);
        return g && g->activeInHierarchy();
    }
    static std::string TextOf(const char* name) {
        const GameObject* g = UiInput::Find(name);
        const auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    static engine::Json Stored() {
        // Missing or unreadable text becomes an empty Json instead of an error, so a save that was
        // never written shows up as a failed comparison in the test.
        return engine::JsonParse(engine::Prefs::GetString(game::Zarn_SaveLoad::kPrefsKey, ""))
            .value_or(engine::Json{});
    }
    // Looks for the child below one given parent, because names such as On, Selected and Hover
    // occur under several buttons and a search by name alone could find the wrong one.
    static GameObject* Under(const char* parent, const char* child) {
        GameObject* p = UiInput::Find(parent);
        engine::Transform* t = p ? p->transform().Find(child) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    testing_support::LogCapture log;
    std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(MainMenuSceneTest, SettingsTogglesShowTheirIndicatorsAndAreSaved) {
    Open();
    EXPECT_FALSE(Shown("SettingsPanel"));
    Click("SettingsBtn");
    ASSERT_TRUE(Shown("SettingsPanel"));
    SaveData& save = SaveData::Instance();

    // Each switch: its record field, and the indicator pair it flips.
    struct Case {
        const char* button;
        bool SaveData::*field;
    };
    // Each case pairs a button with a pointer to the SaveData field it flips, so save.*c.field
    // reads the right switch in one shared loop.
    for (const Case& c : {Case{"SoundBtn", &SaveData::isSound}, Case{"MusicBtn", &SaveData::isMusic},
                          Case{"VibrationBtn", &SaveData::isVibration}}) {
        SCOPED_TRACE(c.button);
        // The switch has to start on, since the press is expected to turn it off.
        ASSERT_TRUE(save.*c.field);
        EXPECT_TRUE(Under(c.button, "On")->activeSelf());
        Click(c.button);
        EXPECT_FALSE(save.*c.field);
        EXPECT_FALSE(Under(c.button, "On")->activeSelf());
        EXPECT_TRUE(Under(c.button, "Off")->activeSelf());
    }
    EXPECT_FALSE(Stored()["isSound"].get<bool>());
    EXPECT_FALSE(Stored()["isVibration"].get<bool>());
    // The two switches act in different ways: music off disables its source, while sound off
    // leaves the effect's source in place and mutes it.
    EXPECT_FALSE(UiInput::Find("BgMusic")->GetComponent<engine::AudioSource>()->enabled());
    EXPECT_TRUE(UiInput::Find("CoinSFX")->GetComponent<engine::AudioSource>()->mute);

    EXPECT_TRUE(Under("RightControlsBtn", "Selected")->activeSelf());
    Click("LeftControlsBtn");
    EXPECT_FALSE(save.isRightControls);
    EXPECT_TRUE(Under("LeftControlsBtn", "Selected")->activeSelf());
    EXPECT_FALSE(Under("RightControlsBtn", "Selected")->activeSelf());

    // The screenshot-free start is at level 0: the left arrow is greyed, the right one steps up.
    ASSERT_EQ(save.GraphicLevel, 0);
    // The greyed arrow must refuse the press, so UiInput::Click is called directly: the Click
    // helper would count the refusal as a failure.
    EXPECT_FALSE(UiInput::Click("GraphicsPreviousBtn"));
    Click("GraphicsNextBtn");
    EXPECT_EQ(save.GraphicLevel, 1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(Shown("GraphicsIndex1"));
    EXPECT_FALSE(Shown("GraphicsIndex0"));
    EXPECT_TRUE(Shown("GraphicsHover1"));

    Click("TouchControlBtn");
    EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, engine::MobileInputMode::TouchButtons);
    EXPECT_TRUE(Under("TouchControlBtn", "Hover")->activeSelf());
    EXPECT_FALSE(Under("TiltControlBtn", "Hover")->activeSelf());
    EXPECT_EQ(Stored()["ControlMode"], 0);

    ASSERT_TRUE(UiInput::SetSlider("VolumeSlider", 0.3f));
    // The volume passes through floats on its way from the slider, so it is compared within 0.0001
    // and not for equality.
    EXPECT_NEAR(engine::AudioListener::volume(), 0.3f, 1e-4f);
    Click("CloseSettingsBtn");
    EXPECT_FALSE(Shown("SettingsPanel"));
}

TEST_F(MainMenuSceneTest, ProfileNameAndAvatarAreSavedAndShown) {
    Open();
    EXPECT_EQ(TextOf("ProfileName"), "Player Name");
    Click("ProfileBtn");
    ASSERT_TRUE(Shown("ProfilePanel"));
    EXPECT_FALSE(Shown("MenuPanel"));
    // The name is typed in small letters on purpose: the label and the save must both hold it in
    // capitals.
    ASSERT_TRUE(UiInput::Type("NameInput", "rosa"));
    Click("Avatar3Btn");
    EXPECT_TRUE(Under("Avatar3Btn", "Selected")->activeSelf());
    EXPECT_FALSE(Under("Avatar1Btn", "Selected")->activeSelf());
    Click("SaveProfileBtn");

    EXPECT_FALSE(Shown("ProfilePanel"));
    EXPECT_TRUE(Shown("MenuPanel"));
    EXPECT_EQ(TextOf("ProfileName"), "ROSA");
    EXPECT_EQ(Stored()["ProfileName"], "ROSA");
    // Avatars are stored counting from 0, so Avatar3Btn is kept as 2.
    EXPECT_EQ(Stored()["SelectedAvatar"], 2);
    EXPECT_EQ(UiInput::Find("ProfileImg")->GetComponent<engine::Image>()->sprite, "avatar_cool");
    EXPECT_EQ(UiInput::Find("ReplaceableAvatar")->GetComponent<engine::Image>()->sprite, "avatar_cool");

    // The next start shows what was saved.
    SaveData::Instance() = SaveData{};
    game::GameManager::Instance() = game::GameManager{};
    Open();
    EXPECT_EQ(TextOf("ProfileName"), "ROSA");
    EXPECT_EQ(UiInput::Find("ProfileImg")->GetComponent<engine::Image>()->sprite, "avatar_cool");
}

TEST_F(MainMenuSceneTest, TheRowUnderPlayDealsItselfOutInOrder) {
    // The scene is loaded without Open, whose 0.8 seconds would run past part of the reveal that
    // this test watches frame by frame.
    ASSERT_TRUE(runner->LoadScene(scenes::kMainMenuScene));
    runner->RunFrames(1);
    const char* const row[] = {"RateUsBtn", "MoreGamesBtn", "ResetProgressBtn", "ExitBtn"};
    for (const char* name : row) EXPECT_FALSE(Shown(name)) << name;
    // Each step shows the next button and none after it.
    std::vector<int> shownAt;
    // Notes the frame in which each button appears, in row order, and gives up after 120 frames.
    // Several may appear in one frame: if the first two show up in frame 9, the list starts 9, 9.
    for (int frame = 0; frame < 120 && shownAt.size() < 4; ++frame) {
        runner->RunFrames(1);
        while (shownAt.size() < 4 && Shown(row[shownAt.size()])) shownAt.push_back(frame);
        // Fewer than four entries means the row is not complete yet, and until then the last
        // button must stay hidden.
        if (shownAt.size() < 4) {
            EXPECT_FALSE(Shown(row[3])) << "the last before the rest";
        }
    }
    ASSERT_EQ(shownAt.size(), 4u);
    // Only the first and the last are compared, so neighbours may share a frame, but the row as a
    // whole must not appear at once.
    EXPECT_LT(shownAt[0], shownAt[3]);
    runner->RunFor(1.5);
    EXPECT_EQ(UiInput::Find("RevealMenuRow"), nullptr) << "the reveal takes itself away";
}

TEST_F(MainMenuSceneTest, PlayAsksForTheGarageBehindTheLoadingView) {
    Open();
    // A garage scene that is already registered is used as it is. Otherwise a small one with a
    // single object takes its name, so that the load has somewhere to go.
    const bool garage = engine::SceneManager::IsRegistered("MyPlayerSelection");
    if (!garage)
        engine::SceneManager::RegisterScene("MyPlayerSelection",
                                            [](engine::Scene& s) { s.CreateGameObject("Garage"); });
    EXPECT_FALSE(Shown("loadingPanel"));
    // Pressed directly and followed by one frame, not the helper's two, so the loading view is
    // checked as early as possible, before the wait for the garage.
    ASSERT_TRUE(UiInput::Click("PlayBtn"));
    runner->RunFrames(1);
    EXPECT_TRUE(Shown("loadingPanel"));
    EXPECT_TRUE(log.Has("main_menu_completed=====main_menu_completed======completed"));
    ASSERT_TRUE(
        runner->RunUntil([&] { return runner->world().activeScene().name() == "MyPlayerSelection"; }, 2.0));
}

TEST_F(MainMenuSceneTest, ResetAsksFirstThenShowsTheDefaults) {
    // The record is filled, marked as initialised and saved before the menu opens, so the reset
    // has real progress to clear and to back up.
    SaveData::Instance().Coins = 4200;
    SaveData::Instance().ProfileName = "ACE";
    game::GameManager::Instance().Initialized = true;
    game::Zarn_SaveLoad::SaveProgress();
    Open();
    EXPECT_EQ(TextOf("totalCoins"), "4200");

    Click("ResetProgressBtn");
    ASSERT_TRUE(Shown("ResetDialogue"));
    Click("CancelResetBtn");
    EXPECT_FALSE(Shown("ResetDialogue"));
    EXPECT_EQ(SaveData::Instance().Coins, 4200);

    Click("ResetProgressBtn");
    Click("ConfirmResetBtn");
    EXPECT_FALSE(Shown("ResetDialogue"));
    // Zero coins are displayed as 000, while the stored value is the plain number 0.
    EXPECT_EQ(TextOf("totalCoins"), "000");
    EXPECT_EQ(TextOf("ProfileName"), "Player Name");
    EXPECT_EQ(Stored()["Coins"], 0);
    std::string error;
    // A reset keeps the old save as a backup under the name Json.reset. The search below expects a
    // space after the colon, so it depends on how the backup text is laid out.
    const auto old = game::Zarn_SaveLoad::BackupText("Json.reset", error);
    ASSERT_TRUE(old) << error;
    EXPECT_NE(old->find("\"Coins\": 4200"), std::string::npos);
}

TEST_F(MainMenuSceneTest, ExitAsksThenQuitsAndTheOtherButtonsReachOut) {
    Open();
    Click("ExitBtn");
    ASSERT_TRUE(Shown("ExitDialogue"));
    Click("CancelExitBtn");
    EXPECT_FALSE(Shown("ExitDialogue"));
    EXPECT_FALSE(engine::Application::quitRequested());

    Click("RateUsBtn");
    Click("MoreGamesBtn");
    const auto& opened = engine::Platform::OpenedURLs();
    // The list keeps the order of the presses: entry 0 is the rating page, which carries the
    // package id, and entry 1 is the developer's page. The size is asserted first because both
    // entries are read by index.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find(std::string("?id=") + engine::Platform::PackageId()), std::string::npos);
    EXPECT_NE(opened[1].find("developer"), std::string::npos);

    Click("GetCoinsBtn"); // no video today: the notice says so
    EXPECT_TRUE(Shown("NoVideoNotice"));
    EXPECT_FALSE(Shown("RewardedPanel"));

    Click("ExitBtn");
    Click("ConfirmExitBtn");
    // Quitting is a request that can be read back, so the test itself goes on. Its value was false
    // after the cancelled dialogue above, so the confirmation must have set it.
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MainMenuSceneTest, UpdatePanelIsHiddenWithoutANewerVersion) {
    Open();
    EXPECT_FALSE(Shown("UpdatePanel"));
    EXPECT_FALSE(Shown("ExitDialogue"));
    EXPECT_FALSE(Shown("RewardedPanel"));
    EXPECT_TRUE(log.Has("main_menu_started=====main_menu_started======started"));
}

// Where the walker draws each named button, in canvas units.
class ButtonPlaces : public engine::UiVisitor {
public:
    // Keyed by object name, so of two buttons with the same name the one visited last is kept.
    std::map<std::string, engine::Rect> at;
    void Visit(const engine::UiNode& n) override {
        if (!n.object->GetComponent<engine::Button>()) return;
        // The two opposite corners are mapped and then sorted, because the mapping may flip an
        // axis. Corners that land on (300, 80) and (100, 20) give x 100, y 20, width 200 and
        // height 60.
        const engine::Vec2 a = n.map.Apply(n.rect.min()), b = n.map.Apply(n.rect.max());
        at[n.object->name] = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                              std::abs(b.y - a.y)};
    }
};

TEST_F(MainMenuSceneTest, TheMenusButtonsFitTheWindowApartAndLeaveTheLeftEdgeFree) {
    struct Shape {
        int width, height;
    };
    const char* const kButtons[] = {"ProfileBtn", "GetCoinsBtn",  "SettingsBtn",      "PlayBtn",
                                    "RateUsBtn",  "MoreGamesBtn", "ResetProgressBtn", "ExitBtn"};
    for (const Shape& shape : {Shape{1920, 1080}, Shape{1280, 800}, Shape{1024, 768}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        // The window size is set before Open so that the menu is built and laid out for it.
        engine::Screen::width = shape.width;
        engine::Screen::height = shape.height;
        Open();
        ButtonPlaces places;
        engine::UiWalker().Walk(runner->world(), {float(shape.width), float(shape.height)}, places);
        const engine::Rect canvas = UiInput::Find("MainMenuCanvas")->GetComponent<engine::Canvas>()->rect();
        for (const char* name : kButtons) {
            // The check has to come before the lookup: operator[] on a map would add an empty
            // rectangle for a missing button, and the test would go on measuring that.
            ASSERT_TRUE(places.at.count(name)) << name;
            const engine::Rect r = places.at[name];
            EXPECT_TRUE(r.xMin() >= canvas.xMin() && r.xMax() <= canvas.xMax() && r.yMin() >= canvas.yMin() &&
                        r.yMax() <= canvas.yMax())
                << name << " runs off the window";
            // The gift of the daily reward goes at the left edge, between the top bar and the road.
            const bool leftBand = r.xMin() < canvas.xMin() + canvas.width * 0.12f;
            const float middle = (r.yMin() + r.yMax()) * 0.5f - canvas.center().y;
            // The reserved place is the left 12% of the width and a quarter of the height either
            // way from the centre. On a canvas of 1920 by 1080 that is 230.4 wide and 270 up or
            // down, so a button starting at x 100 with its middle 200 above the centre fails.
            EXPECT_FALSE(leftBand && std::abs(middle) < canvas.height * 0.25f)
                << name << " sits where the gift goes";
        }
        // Starting j at i + 1 takes each pair once, which makes 28 pairs for the 8 buttons.
        for (std::size_t i = 0; i < std::size(kButtons); ++i)
            for (std::size_t j = i + 1; j < std::size(kButtons); ++j) {
                const engine::Rect a = places.at[kButtons[i]], b = places.at[kButtons[j]];
                // Two rectangles overlap when they share some width and some height. The
                // comparisons are strict, so buttons that only touch pass: one ending at x 200
                // beside one starting at 200 gives 200 > 200, which is false.
                const bool overlap = std::min(a.xMax(), b.xMax()) > std::max(a.xMin(), b.xMin()) &&
                                     std::min(a.yMax(), b.yMax()) > std::max(a.yMin(), b.yMin());
                EXPECT_FALSE(overlap) << kButtons[i] << " overlaps " << kButtons[j];
            }
    }
}

} // namespace
