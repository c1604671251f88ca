/*
 * Runs the desktop settings in a small scene of their own, with no game around them. The scene is
 * loaded before each test and then driven by named buttons and hand-made key events. The outcome
 * is read in three places, which have to agree: the labels on screen, the live state in Screen and
 * InputSystem, and the values stored in Prefs. A tap is followed by one frame, so labels can be
 * read right after it.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "scenes/DesktopSettingsUi.h"
#include "scenes/UiParts.h"

#include <gtest/gtest.h>

#include <string>

// The desktop section of a settings panel, worked through its buttons by name as a player's
// taps would, with keys arriving through the input system.

namespace {

using engine::InputSystem;
using engine::Prefs;
using engine::Screen;
using engine::UiInput;

void BuildSettingsProbe(engine::Scene& s) {
    engine::Canvas* canvas = scenes::ui::AddCanvas(s, "ProbeCanvas");
    engine::GameObject* column =
        scenes::ui::Group(s, canvas->transform(), "DesktopColumn", {{0.5f, 0.5f}, {0, 0}, {740, 330}});
    scenes::AddDesktopSettings(s, column->transform());
}

class DesktopSettingsUi : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry outlives the fixture, which is made anew for each test, so a later test
        // finds the name already taken.
        if (!engine::SceneManager::IsRegistered("DesktopSettingsProbe"))
            engine::SceneManager::RegisterScene("DesktopSettingsProbe", BuildSettingsProbe);
        ASSERT_TRUE(runner.LoadScene("DesktopSettingsProbe"));
        runner.RunFrames(1);
    }
    // Looks for the text on the object itself, as with a label, and otherwise on its first child,
    // as with a button. An unknown name gives a readable mark such as "<no HornBtn>" instead of a
    // crash. An object without its own text must have a first child with one.
    static std::string TextOf(const std::string& name) {
        engine::GameObject* g = UiInput::Find(name);
        if (!g) return "<no " + name + ">";
        if (auto* t = g->GetComponent<engine::Text>()) return t->text;
        return g->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>()->text;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the button's name in
    // the message shows which tap missed.
    void Tap(const char* name) {
        ASSERT_TRUE(UiInput::Click(name)) << name;
        runner.RunFrames(1);
    }
    // Sends press and release straight to the input system without running a frame. The tests read
    // the labels right after it, so a captured key must take effect inside HandleEvent.
    static void Key(SDL_Scancode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        InputSystem::Instance().HandleEvent(e);
        e.type = SDL_KEYUP;
        InputSystem::Instance().HandleEvent(e);
    }

    engine::HeadlessRunner runner;
};

TEST_F(DesktopSettingsUi, FullScreenAndWindowSizeGoToTheScreenAndTheStore) {
    EXPECT_EQ(TextOf("FullScreenBtn"), "OFF");
    Tap("FullScreenBtn");
    EXPECT_TRUE(Screen::fullScreen);
    EXPECT_EQ(TextOf("FullScreenBtn"), "ON");
    EXPECT_EQ(Prefs::GetInt("FullScreen"), 1);
    Tap("FullScreenBtn");
    EXPECT_EQ(Prefs::GetInt("FullScreen"), 0);
    // F11 changes it from elsewhere; the row shows it.
    Screen::fullScreen = true;
    // The row picks up the change when a frame runs, not when the value is set.
    runner.RunFrames(1);
    EXPECT_EQ(TextOf("FullScreenBtn"), "ON");

    // The steps trace the order of the list: 1024x768, 1280x720, 1280x800. One step forward and
    // two back end on 1024x768, the first entry, so one more goes to the last, 2560x1440.
    EXPECT_EQ(TextOf("WindowSizeText"), "1280x720");
    Tap("WindowSizeNextBtn");
    EXPECT_EQ(TextOf("WindowSizeText"), "1280x800");
    EXPECT_EQ(Prefs::GetString("WindowSize"), "1280x800");
    EXPECT_EQ(Screen::windowWidth, 1280);
    EXPECT_EQ(Screen::windowHeight, 800);
    Tap("WindowSizePrevBtn");
    Tap("WindowSizePrevBtn");
    EXPECT_EQ(TextOf("WindowSizeText"), "1024x768");
    Tap("WindowSizePrevBtn");
    EXPECT_EQ(TextOf("WindowSizeText"), "2560x1440") << "the list wraps round";
}

TEST_F(DesktopSettingsUi, TheKeyListRebindsRefusesCancelsAndResets) {
    EXPECT_FALSE(UiInput::Find("KeyBindingsPanel")->activeSelf());
    Tap("KeyBindingsBtn");
    ASSERT_TRUE(UiInput::Find("KeyBindingsPanel")->activeInHierarchy());
    EXPECT_EQ(TextOf("RebindThrottleBtn"), "W / UP");
    EXPECT_EQ(TextOf("RebindPauseBtn"), "ESCAPE / P");

    Tap("RebindHornBtn");
    EXPECT_EQ(TextOf("RebindHornBtn"), "PRESS A KEY...");
    EXPECT_EQ(TextOf("KeyStatusText"), "ESC CANCELS");
    Key(SDL_SCANCODE_F11);
    EXPECT_EQ(TextOf("KeyStatusText"), "F11 SWITCHES FULL SCREEN");
    EXPECT_EQ(TextOf("RebindHornBtn"), "PRESS A KEY...") << "a refused key leaves it waiting";
    Key(SDL_SCANCODE_J);
    // The new key replaces the first of the two, H, and the second, Q, stays.
    EXPECT_EQ(TextOf("RebindHornBtn"), "J / Q");
    EXPECT_EQ(TextOf("KeyStatusText"), "");
    EXPECT_FALSE(InputSystem::Instance().capturingKey());

    // A key another action has moves to this one.
    Tap("RebindLaneChangeBtn");
    Key(SDL_SCANCODE_Q);
    // Q was the horn's second key. It takes the place of SPACE here and leaves the horn with J
    // alone, so no key serves both actions.
    EXPECT_EQ(TextOf("RebindLaneChangeBtn"), "Q / E");
    EXPECT_EQ(TextOf("RebindHornBtn"), "J");

    Tap("RebindBrakeBtn");
    Key(SDL_SCANCODE_ESCAPE);
    // Esc is itself bound to pause, yet while a key is awaited it ends the wait and the old keys
    // stay.
    EXPECT_EQ(TextOf("RebindBrakeBtn"), "S / DOWN") << "Esc cancels";
    EXPECT_FALSE(InputSystem::Instance().capturingKey());

    // Closing the list while it waits leaves the next key to the game.
    Tap("RebindBrakeBtn");
    Tap("CloseKeysBtn");
    EXPECT_FALSE(UiInput::Find("KeyBindingsPanel")->activeSelf());
    EXPECT_FALSE(InputSystem::Instance().capturingKey());

    Tap("KeyBindingsBtn");
    Tap("ResetKeysBtn");
    // Reset brings back both the replaced key and the one that moved away. The stored entry is
    // removed rather than written with the default, so HasKey is false afterwards.
    EXPECT_EQ(TextOf("RebindHornBtn"), "H / Q");
    EXPECT_EQ(TextOf("RebindLaneChangeBtn"), "SPACE / E");
    EXPECT_TRUE(InputSystem::Instance().bindings.IsDefault());
    EXPECT_FALSE(Prefs::HasKey("Keys.Horn"));
}

} // namespace
