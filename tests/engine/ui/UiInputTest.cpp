/*
 * Operates widgets by name through UiInput and checks both the effect and the reason logged for a
 * refusal. The fixture places one button under a panel and records its pointer events in order, so
 * a test can compare the whole sequence. Refusals are read from a log capture, which has to exist
 * before the call that warns.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class UiInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& scene = runner.world().activeScene();
        panel = scene.CreateGameObject("PausePanel");
        // Being a child of the panel lets the tests address the button by path and make it
        // inactive through its parent.
        resume = scene.CreateGameObject("ResumeButton", &panel->transform())->AddComponent<Button>();
        resume->onClick.AddListener([this] { events.push_back("click"); });
        resume->onPointerDown.AddListener([this] { events.push_back("down"); });
        resume->onPointerUp.AddListener([this] { events.push_back("up"); });
        runner.RunFrames(1);
    }
    HeadlessRunner runner;
    GameObject* panel = nullptr;
    Button* resume = nullptr;
    std::vector<std::string> events;
};

TEST_F(UiInputTest, ClickIsATapThroughThePointerPath) {
    EXPECT_TRUE(UiInput::Click("ResumeButton"));
    EXPECT_TRUE(UiInput::Click("PausePanel/ResumeButton"));
    // Both spellings reach the same button, and each tap gives down, up and click in that order.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click", "down", "up", "click"}));
}

TEST_F(UiInputTest, RefusesWithAReasonAndPressesNothing) {
    testing_support::LogCapture log;
    EXPECT_FALSE(UiInput::Click("PauseButton"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "UiInput: 'PauseButton' not found in the scene"));
    EXPECT_FALSE(UiInput::Click("PausePanel/Nope"));

    // The button's own state is untouched; an inactive parent is enough. Each obstacle here is
    // removed before the next is set, so every warning has a single cause.
    panel->SetActive(false);
    EXPECT_FALSE(UiInput::Click("ResumeButton"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "UiInput: 'ResumeButton' is inactive"));
    panel->SetActive(true);

    resume->SetInteractable(false);
    EXPECT_FALSE(UiInput::Hold("ResumeButton"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "UiInput: 'ResumeButton' is not interactable"));
    resume->SetInteractable(true);
    resume->SetEnabled(false);
    EXPECT_FALSE(UiInput::Click("ResumeButton"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "UiInput: 'ResumeButton' has its widget disabled"));

    // An object without a widget is found by name but has nothing to press.
    runner.world().activeScene().CreateGameObject("Logo");
    EXPECT_FALSE(UiInput::Click("Logo"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "UiInput: 'Logo' takes no pointer input"));
    EXPECT_TRUE(events.empty());
}

TEST_F(UiInputTest, HoldAndRelease) {
    EXPECT_TRUE(UiInput::Hold("ResumeButton"));
    // The hold has to last over frames until Release ends it.
    runner.RunFrames(5);
    EXPECT_TRUE(resume->pressed());
    EXPECT_TRUE(UiInput::Release("ResumeButton"));
    EXPECT_FALSE(resume->pressed());
    testing_support::LogCapture log;
    EXPECT_FALSE(UiInput::Release("ResumeButton"));
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "UiInput: 'ResumeButton' is not held"));
    // No click was recorded, but the listener would have added one here: Hold followed by Release
    // gives down and up only.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiInputTest, DragsSlidersAndTypesIntoFields) {
    Scene& scene = runner.world().activeScene();
    auto* volume = scene.CreateGameObject("VolumeSlider", &panel->transform())->AddComponent<Slider>();
    volume->SetRange(0, 10);
    auto* name = scene.CreateGameObject("InputName")->AddComponent<InputField>();
    name->SetCharacterLimit(8);
    std::string ended;
    name->onEndEdit.AddListener([&](const std::string& s) { ended = s; });

    // The value is in the slider's own range, 0 to 10, not a fraction of it.
    EXPECT_TRUE(UiInput::SetSlider("VolumeSlider", 2.5f));
    EXPECT_FLOAT_EQ(volume->value(), 2.5f);
    // The tab is dropped before the limit counts: "SpeedyGonzo" cut to 8 characters is "SpeedyGo".
    // Typing also ends the edit, which is how the listener gets the text.
    EXPECT_TRUE(UiInput::Type("InputName", "Speedy\tGonzo"));
    EXPECT_EQ(ended, "SpeedyGo");
    // A widget of the wrong kind is refused even though its name is found.
    EXPECT_FALSE(UiInput::SetSlider("ResumeButton", 1.0f));
    EXPECT_FALSE(UiInput::Type("VolumeSlider", "x"));
}

} // namespace
