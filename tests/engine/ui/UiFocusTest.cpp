/*
 * Drives keyboard and gamepad focus on a headless canvas and checks where it lands, what it
 * presses and when it is lost. The fixture lays out the buttons, and their click listeners count
 * into a shared map, so a test can tell a press from a mere move. The focus itself is reached
 * through static calls on UiFocus, not held by the fixture. Tests bring it to a known button with
 * FocusOn, send a step through Navigate or a whole input frame through HandleInput, then read
 * Current. Expected neighbours follow from the centres and sizes given in SetUp, so a change there
 * can alter results.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;

namespace {

using N = UiNavigation;

// A pause panel of nine buttons in three rows ("B<row><column>", row 0 on top) on a 1920 x 1080
// canvas, and a settings panel that, when shown, lies over the right-hand column with buttons
// of its own.
class UiFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = scene().CreateGameObject("Canvas")->AddComponent<Canvas>();
        // Centres lie at x 400, 960 and 1520 and at y 800, 600 and 400. Y grows upward, so taking
        // off 200 per row puts row 0 on top.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::string name = "B" + std::to_string(row) + std::to_string(col);
                // The top middle sits a little high: reading order must still keep its row.
                const float lift = row == 0 && col == 1 ? 10.0f : 0.0f;
                grid[name] = MakeButton(name, {400.0f + 560.0f * col, 800.0f - 200.0f * row + lift}, {300.0f, 120.0f});
            }
        grid["B20"]->cancelsPanel = true;   // the pause panel's Resume

        // The panel spans x 1300 to 1900 and y 140 to 940. The right-hand buttons span x 1370 to
        // 1670 and y 340 to 860, so it covers them whole, while the middle column ends at x 1110
        // and stays clear. Moving or shrinking the panel changes which buttons the tests can
        // reach.
        settings = Widget("SettingsPanel", {1600.0f, 540.0f}, {600.0f, 800.0f});
        settings->AddComponent<Image>()->sprite = "panel";
        apply = MakeButton("Apply", {1600.0f, 700.0f}, {300.0f, 120.0f}, settings);
        close = MakeButton("Close", {1600.0f, 400.0f}, {300.0f, 120.0f}, settings);
        close->cancelsPanel = true;
        // Hidden from the start: a test that wants the panel on top must activate it itself.
        settings->SetActive(false);
        runner.RunFrames(1);
    }

    Scene& scene() { return runner.world().activeScene(); }
    // Takes the centre in canvas coordinates whatever the parent is. Both anchors sit on the
    // parent's lower-left corner, so anchoredPosition counts from there. A parent passed in must
    // already have its RectTransform placed and sized, because its rectangle is read here.
    GameObject* Widget(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* g = scene().CreateGameObject(name, &(parent ? parent : canvas->gameObject())->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt->anchoredPosition = centre;
        // For Apply the panel's corner is (1300, 140), so the canvas centre (1600, 700) becomes
        // (300, 560) inside the panel.
        if (parent) rt->anchoredPosition -= parent->GetComponent<RectTransform>()->CanvasRect().min();
        rt->sizeDelta = size;
        return g;
    }
    Button* MakeButton(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* g = Widget(name, centre, size, parent);
        g->AddComponent<Image>()->sprite = "button";
        auto* b = g->AddComponent<Button>();
        // The name is captured by value because the listener outlives the string passed in. The
        // first click creates the map entry at 0 and raises it to 1; a button that was not clicked
        // gets no entry here, which is why tests can ask for an empty map.
        b->onClick.AddListener([this, name] { ++clicks[name]; });
        return b;
    }
    // Puts the focus (and its ring) on a grid button, starting from the first in reading order.
    void FocusOn(const char* name) {
        // Dropping the old focus makes the next step land on the first widget, wherever an earlier
        // call left it.
        UiFocus::Clear();
        ASSERT_TRUE(UiFocus::Navigate(N::Next));
        // Twenty steps are more than a full lap of the widgets, so a button that cannot be reached
        // ends in the failed assertion below instead of an endless loop.
        for (int i = 0; i < 20 && UiFocus::Current() != grid[name]; ++i) UiFocus::Navigate(N::Next);
        ASSERT_EQ(UiFocus::Current(), grid[name]);
    }
    // A lost focus reads as "none", so a failed comparison prints it instead of following a null
    // pointer.
    std::string CurrentName() {
        Selectable* s = UiFocus::Current();
        return s ? s->gameObject()->name : "none";
    }

    // Owns the world. The raw pointers below refer to objects in its scene and are of use only
    // while it lives.
    HeadlessRunner runner;
    Canvas* canvas = nullptr;
    std::map<std::string, Button*> grid;
    GameObject* settings = nullptr;
    Button* apply = nullptr;
    Button* close = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(UiFocusTest, FirstKeyShowsTheRingOnTheFirstWidgetInReadingOrder) {
    EXPECT_EQ(UiFocus::Current(), nullptr);
    EXPECT_FALSE(UiFocus::ringVisible());
    EXPECT_TRUE(UiFocus::Navigate(N::Down));
    EXPECT_EQ(CurrentName(), "B00");   // not B01, though its centre is higher
    EXPECT_TRUE(UiFocus::ringVisible());
    EXPECT_TRUE(clicks.empty());

    // After the mouse hid the ring, the next key shows it again before anything moves or presses.
    UiFocus::HideRing();
    // The result is true although nothing is pressed: bringing the ring back already counts as
    // using the key.
    EXPECT_TRUE(UiFocus::Navigate(N::Press));
    EXPECT_EQ(CurrentName(), "B00");
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(UiFocus::ringVisible());
}

struct MoveCase {
    const char* from;
    UiNavigation step;
    const char* to;   // equal to from: no candidate that way, the focus stays
};

TEST_F(UiFocusTest, DirectionsPickTheNearestNeighbourThatWay) {
    const MoveCase cases[] = {
        {"B11", N::Up, "B01"},    {"B11", N::Down, "B21"},  {"B11", N::Left, "B10"},  {"B11", N::Right, "B12"},
        {"B00", N::Right, "B01"}, {"B01", N::Right, "B02"}, {"B02", N::Down, "B12"},  {"B21", N::Up, "B11"},
        {"B00", N::Up, "B00"},    {"B00", N::Left, "B00"},  {"B22", N::Right, "B22"}, {"B22", N::Down, "B22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        FocusOn(c.from);
        // The result tells whether the focus moved, so it must be false exactly in the rows whose
        // two names match.
        EXPECT_EQ(UiFocus::Navigate(c.step), std::string(c.from) != c.to);
        EXPECT_EQ(CurrentName(), c.to);
    }
}

TEST_F(UiFocusTest, TabStepsThroughReadingOrderAndWraps) {
    // B00 stands at the end as well, so the loop also checks the wrap from B22.
    const char* order[] = {"B00", "B01", "B02", "B10", "B11", "B12", "B20", "B21", "B22", "B00"};
    UiFocus::Navigate(N::Next);
    for (const char* name : order) {
        EXPECT_EQ(CurrentName(), name);
        UiFocus::Navigate(N::Next);
    }
    FocusOn("B00");
    UiFocus::Navigate(N::Previous);
    EXPECT_EQ(CurrentName(), "B22");
    UiFocus::Navigate(N::Previous);
    EXPECT_EQ(CurrentName(), "B21");
}

TEST_F(UiFocusTest, CoveredAndDisabledWidgetsAreSkipped) {
    settings->SetActive(true);
    runner.RunFrames(1);
    FocusOn("B11");
    // Apply and Close are both 640 to the right of B11, but Apply lies 100 off its line and Close
    // 200, so Apply is nearer.
    UiFocus::Navigate(N::Right);   // B12 lies under the settings panel
    EXPECT_EQ(CurrentName(), "Apply");
    UiFocus::Navigate(N::Down);
    EXPECT_EQ(CurrentName(), "Close");

    // Reading order holds only what the mouse could press: the panel's, not the column under it.
    FocusOn("B01");
    UiFocus::Navigate(N::Next);
    EXPECT_EQ(CurrentName(), "Apply");

    // With B10 out, B00 and B20 are both 560 to the left of B11 and 200 off its line, so the
    // expectation below also fixes which of two equals wins: the upper one.
    grid["B10"]->SetInteractable(false);
    FocusOn("B11");
    UiFocus::Navigate(N::Left);
    EXPECT_EQ(CurrentName(), "B00");   // the nearest left of it that still works
    FocusOn("B00");
    // B11 is only 200 lower but 560 to the side; B20, 400 straight below, is preferred.
    UiFocus::Navigate(N::Down);
    EXPECT_EQ(CurrentName(), "B20");
}

TEST_F(UiFocusTest, PressTapsTheFocusedWidgetOnce) {
    // Stands in the middle column under B21, so two steps down from B11 reach it.
    auto* toggle = Widget("Sound", {960.0f, 100.0f}, {120.0f, 120.0f})->AddComponent<Toggle>();
    toggle->gameObject()->AddComponent<Image>()->sprite = "checkbox";
    int downs = 0, ups = 0;
    grid["B11"]->onPointerDown.AddListener([&] { ++downs; });
    grid["B11"]->onPointerUp.AddListener([&] { ++ups; });
    runner.RunFrames(1);

    FocusOn("B11");
    EXPECT_TRUE(UiFocus::Navigate(N::Press));
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"B11", 1}}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // The press is over when Navigate returns: down, up and click have happened and nothing stays
    // held.
    EXPECT_FALSE(grid["B11"]->pressed());

    UiFocus::Navigate(N::Down);
    UiFocus::Navigate(N::Down);
    ASSERT_EQ(UiFocus::Current(), toggle);
    EXPECT_TRUE(UiFocus::Navigate(N::Press));
    EXPECT_TRUE(toggle->isOn());
    UiFocus::Navigate(N::Press);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(UiFocusTest, BackTapsTheCancelControlOfTheTopPanelOnly) {
    settings->SetActive(true);
    runner.RunFrames(1);
    // B20 cancels too, and at x 250 to 550 the settings panel does not cover it. Being uncovered
    // is therefore not enough: the control has to belong to the panel on top.
    EXPECT_TRUE(UiFocus::Navigate(N::Back));   // no focus or ring needed
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Close", 1}}));

    settings->SetActive(false);
    EXPECT_TRUE(UiFocus::Navigate(N::Back));
    EXPECT_EQ(clicks["B20"], 1);
    EXPECT_FALSE(UiFocus::ringVisible());

    grid["B20"]->SetInteractable(false);
    EXPECT_FALSE(UiFocus::Navigate(N::Back));   // none on screen: the caller's own Esc applies
}

TEST_F(UiFocusTest, FocusGoesWhenTheWidgetHidesAndTheNextKeyStartsOver) {
    FocusOn("B11");
    grid["B11"]->gameObject()->SetActive(false);
    // No frame runs between hiding the button and this question, so the loss must show at once.
    EXPECT_EQ(UiFocus::Current(), nullptr);
    EXPECT_TRUE(UiFocus::Navigate(N::Down));
    EXPECT_EQ(CurrentName(), "B00");

    FocusOn("B12");
    settings->SetActive(true);   // covered now
    EXPECT_EQ(UiFocus::Current(), nullptr);
    // With the focus gone, Press only picks the first widget again; neither the covered B12 nor
    // the newly focused B00 may receive a click.
    UiFocus::Navigate(N::Press);
    EXPECT_EQ(CurrentName(), "B00");
    EXPECT_TRUE(clicks.empty());

    FocusOn("B00");
    grid["B00"]->SetInteractable(false);
    EXPECT_EQ(UiFocus::Current(), nullptr);
    // B00 is off, so B01 is now first in reading order. Starting over ignores the direction of the
    // key.
    UiFocus::Navigate(N::Right);
    EXPECT_EQ(CurrentName(), "B01");
}

TEST_F(UiFocusTest, LeftAndRightStepAFocusedSliderByATenth) {
    settings->SetActive(true);
    auto* volume = Widget("Volume", {1600.0f, 550.0f}, {500.0f, 40.0f}, settings);
    volume->AddComponent<Image>()->sprite = "slider_track";
    auto* slider = volume->AddComponent<Slider>();
    slider->SetValue(0.5f);
    // Lies outside the slider's values, so a listener that never ran cannot pass for a match.
    float heard = -1.0f;
    slider->onValueChanged.AddListener([&](float v) { heard = v; });
    runner.RunFrames(1);

    FocusOn("B11");
    // The slider is 50 off B11's line, against 100 for Apply and 200 for Close.
    UiFocus::Navigate(N::Right);   // the slider's centre lies closest to the line
    ASSERT_EQ(UiFocus::Current(), slider);
    // The same key now changes the value because the slider holds the focus: 0.5 becomes 0.6, and
    // the two steps left below bring it to 0.4.
    EXPECT_TRUE(UiFocus::Navigate(N::Right));
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    EXPECT_NEAR(heard, 0.6f, 1e-5f);
    UiFocus::Navigate(N::Left);
    UiFocus::Navigate(N::Left);
    EXPECT_NEAR(slider->value(), 0.4f, 1e-5f);
    EXPECT_EQ(UiFocus::Current(), slider);   // the focus stayed

    slider->SetRange(0.0f, 3.0f);   // a tenth of three whole steps is still one step
    slider->SetWholeNumbers(true);
    slider->SetValue(0.0f);
    // A tenth of the range is 0.3, which a whole-number slider cannot show; the step is raised to
    // 1 so that the key has an effect.
    UiFocus::Navigate(N::Right);
    EXPECT_EQ(slider->value(), 1.0f);
    UiFocus::Navigate(N::Left);
    EXPECT_FALSE(UiFocus::Navigate(N::Left));   // at the end: nothing moves
    EXPECT_EQ(slider->value(), 0.0f);

    UiFocus::Navigate(N::Down);   // up and down still move the focus
    EXPECT_EQ(CurrentName(), "Close");
}

// One frame of input and the button it should lead to from B11. A value of -1 leaves that device
// untouched, which is why the loop checks for >= 0 before setting a bit.
struct KeyCase {
    const char* what;
    int key;           // SDL scancode, or -1
    int pad;           // SDL game controller button, or -1
    bool shift;
    const char* to;
};

TEST_F(UiFocusTest, FrameKeysAndPadButtonsDriveTheFocus) {
    const KeyCase cases[] = {
        {"Down arrow", SDL_SCANCODE_DOWN, -1, false, "B21"},
        {"d-pad up", -1, SDL_CONTROLLER_BUTTON_DPAD_UP, false, "B01"},
        {"Left arrow", SDL_SCANCODE_LEFT, -1, false, "B10"},
        {"d-pad right", -1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, "B12"},
        {"Tab", SDL_SCANCODE_TAB, -1, false, "B12"},
        {"Shift+Tab", SDL_SCANCODE_TAB, -1, true, "B10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FocusOn("B11");
        InputState in;
        if (c.key >= 0) in.keysPressed.set(static_cast<std::size_t>(c.key));
        if (c.pad >= 0) in.padButtonsPressed.set(static_cast<std::size_t>(c.pad));
        // Shift is read from the held keys, while Tab itself has to be newly pressed.
        if (c.shift) in.keysHeld.set(SDL_SCANCODE_LSHIFT);
        const UiFocus::FrameResult r = UiFocus::HandleInput(in);
        EXPECT_TRUE(r.used);
        EXPECT_FALSE(r.backUnclaimed);
        EXPECT_EQ(CurrentName(), c.to);
    }

    // These presses rely on the last row above having left the focus on B10. Three keys here and
    // the pad's A below make the four clicks expected there.
    for (int key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE}) {
        InputState in;
        in.keysPressed.set(static_cast<std::size_t>(key));
        UiFocus::HandleInput(in);
    }
    InputState a;
    a.padButtonsPressed.set(SDL_CONTROLLER_BUTTON_A);
    // If a held B counted as Back, B20 would be tapped and appear in the click map.
    a.padButtonsHeld.set(SDL_CONTROLLER_BUTTON_B);   // held, not pressed: no Back
    UiFocus::HandleInput(a);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"B10", 4}}));

    InputState none;
    none.keysHeld.set(SDL_SCANCODE_DOWN);   // held since an earlier frame
    EXPECT_FALSE(UiFocus::HandleInput(none).used);
    EXPECT_EQ(CurrentName(), "B10");

    // With no cancel control left, Back is passed on to the caller through backUnclaimed. Once the
    // flag is set again, the same Escape taps B20 and is reported as used.
    grid["B20"]->cancelsPanel = false;
    for (bool pad : {false, true}) {
        InputState back;
        if (pad) back.padButtonsPressed.set(SDL_CONTROLLER_BUTTON_B);
        else back.keysPressed.set(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(UiFocus::HandleInput(back).backUnclaimed);
    }
    grid["B20"]->cancelsPanel = true;
    InputState esc;
    esc.keysPressed.set(SDL_SCANCODE_ESCAPE);
    const UiFocus::FrameResult r = UiFocus::HandleInput(esc);
    EXPECT_TRUE(r.used);
    EXPECT_FALSE(r.backUnclaimed);
    EXPECT_EQ(clicks["B20"], 1);
}

} // namespace

// What a player could tap now, asked by name without tapping: a panel on top, a greyed or
// hidden widget and a missing name each say why not.
TEST_F(UiFocusTest, WhetherAWidgetCanBePressedIsToldByName) {
    // An empty answer means the widget can be pressed, and Reachable has to agree with it.
    EXPECT_EQ(UiInput::WhyNotPressable("B12"), "");
    EXPECT_TRUE(UiFocus::Reachable(*grid["B12"]));
    settings->SetActive(true);
    runner.RunFrames(1);
    EXPECT_EQ(UiInput::WhyNotPressable("B12"), "is covered by another widget or out of view");
    EXPECT_FALSE(UiFocus::Reachable(*grid["B12"]));
    EXPECT_EQ(UiInput::WhyNotPressable("Apply"), "");
    // B10 and B00 lie outside the settings panel, so the reasons asked for here cannot be hidden
    // by the one for covered widgets.
    grid["B10"]->SetInteractable(false);
    EXPECT_EQ(UiInput::WhyNotPressable("B10"), "is not interactable");
    grid["B00"]->gameObject()->SetActive(false);
    EXPECT_EQ(UiInput::WhyNotPressable("B00"), "is inactive");
    EXPECT_EQ(UiInput::WhyNotPressable("Nowhere"), "not found in the scene");
    EXPECT_EQ(clicks.size(), 0u) << "asking presses nothing";
}
