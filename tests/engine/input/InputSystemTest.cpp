/*
 * Feeds hand-made SDL events into the input system and checks the single state it merges from
 * keyboard, gamepad, mouse and window. Small helpers build the events, and Send passes each one to
 * HandleEvent, after which the state can be read at once. Held values last until a release, an
 * unplugged pad or lost focus, while pressed and tapped values are edges that BeginFrame clears.
 * Tests that check edges therefore call BeginFrame between the frames they act out. The last test
 * loads gamepad mappings from temporary files.
 */
#include "engine/input/InputSystem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace engine;

namespace {

// The repeat flag marks the key-downs the system sends while a key stays held, which must not
// count as new presses.
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Takes the axis as a fraction and scales it to SDL's signed 16-bit range, so 0.5 is sent as
// 16383. The default pad id is shared with PadButton and with the removal events the tests build.
SDL_Event PadAxis(SDL_GameControllerAxis axis, float value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return e;
}

SDL_Event PadButton(SDL_GameControllerButton button, bool down, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

// SDL keeps motion and button events in different members of one union, so the position has to go
// into the member that fits the type. The button is ignored for motion.
SDL_Event Mouse(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(x);
        e.motion.y = static_cast<Sint32>(y);
    } else {
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(y);
        e.button.button = button;
    }
    return e;
}

// The two sizes matter for a size change; the focus events leave them at 0.
SDL_Event Window(SDL_WindowEventID id, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

class InputSystemTest : public ::testing::Test {
protected:
    // The event is handled before this returns, with no frame needed in between.
    void Send(const SDL_Event& e) { input.HandleEvent(e); }
    const InputState& S() const { return input.State(); }

    InputSystem input{false};
};

// Pairs a key with a test of the state it should drive. The same test must hold while the key is
// down and fail once it is up.
struct KeyCase {
    const char* what;
    SDL_Scancode key;
    std::function<bool(const InputState&)> on;
};

TEST_F(InputSystemTest, EachKeyDrivesItsControlWhileHeld) {
    const KeyCase cases[] = {
        {"W throttle", SDL_SCANCODE_W, [](const InputState& s) { return s.throttle == 1.0f; }},
        {"Up throttle", SDL_SCANCODE_UP, [](const InputState& s) { return s.throttle == 1.0f; }},
        {"S brake", SDL_SCANCODE_S, [](const InputState& s) { return s.brake == 1.0f; }},
        {"A left", SDL_SCANCODE_A, [](const InputState& s) { return s.steerLeftHeld && !s.steerRightHeld; }},
        {"Right right", SDL_SCANCODE_RIGHT, [](const InputState& s) { return s.steerRightHeld && !s.steerLeftHeld; }},
        {"Space lane change", SDL_SCANCODE_SPACE, [](const InputState& s) { return s.laneChangeHeld; }},
        {"H horn", SDL_SCANCODE_H, [](const InputState& s) { return s.hornHeld; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts a new frame for each key, so KeyPressed can only come from the press just sent.
        input.BeginFrame();
        Send(Key(c.key, true));
        EXPECT_TRUE(c.on(S()));
        EXPECT_TRUE(S().KeyHeld(c.key));
        EXPECT_TRUE(S().KeyPressed(c.key));
        // Releasing takes effect within the same frame, and leaves nothing held for the next case.
        Send(Key(c.key, false));
        EXPECT_FALSE(c.on(S()));
        EXPECT_FALSE(S().KeyHeld(c.key));
    }
}

TEST_F(InputSystemTest, TapAndPauseAreEdgesOfOneFrameAndRepeatsDoNotRetap) {
    input.BeginFrame();
    Send(Key(SDL_SCANCODE_SPACE, true));
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_TRUE(S().laneChangeTapped);
    EXPECT_TRUE(S().pausePressed);

    // The new frame clears both edges, and the repeats that follow must not set them again
    // although the keys are still down.
    input.BeginFrame();
    Send(Key(SDL_SCANCODE_SPACE, true, true));   // auto-repeat of the held key
    Send(Key(SDL_SCANCODE_ESCAPE, true, true));
    EXPECT_TRUE(S().laneChangeHeld);
    EXPECT_FALSE(S().laneChangeTapped);
    EXPECT_FALSE(S().pausePressed);
    EXPECT_FALSE(S().KeyPressed(SDL_SCANCODE_SPACE));

    // Space is let go first, so the lane control is free and the next lane key counts as a fresh
    // tap.
    Send(Key(SDL_SCANCODE_SPACE, false));
    input.BeginFrame();
    Send(Key(SDL_SCANCODE_E, true));   // the other lane key taps anew
    EXPECT_TRUE(S().laneChangeTapped);
}

TEST_F(InputSystemTest, KeysSteerEverySchemesValue) {
    Send(Key(SDL_SCANCODE_D, true));
    // A key gives the full wheel angle at once, with no turning in over time.
    EXPECT_FLOAT_EQ(S().steeringWheelAngle, input.steeringWheelMaxAngle);
    EXPECT_TRUE(S().steerRightHeld);
    EXPECT_FLOAT_EQ(S().tilt, 0.0f);    // keys reach the tilt scheme as held buttons
    EXPECT_FLOAT_EQ(S().steer, 0.0f);   // the direct axis is the stick's alone
    // The two directions cancel out; the later key does not win.
    Send(Key(SDL_SCANCODE_A, true));    // both held: straight on
    EXPECT_FLOAT_EQ(S().steeringWheelAngle, 0.0f);
}

TEST_F(InputSystemTest, GamepadStickTriggersAndButtons) {
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f));   // resting stick inside the dead zone
    EXPECT_FLOAT_EQ(S().steer, 0.0f);
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f));
    EXPECT_FLOAT_EQ(S().steer, -1.0f);
    EXPECT_FLOAT_EQ(S().steeringWheelAngle, -input.steeringWheelMaxAngle);
    // The one stick drives three values, each at its own scale: the axis, the wheel angle and the
    // tilt.
    EXPECT_FLOAT_EQ(S().tilt, -InputSystem::kTiltRange);
    // Travel is rescaled beyond the dead zone, so steering starts from 0 at its edge. With a dead
    // zone of 0.15 this is (0.575 - 0.15) / 0.85 = 0.5.
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.575f));   // half way past the dead zone
    EXPECT_NEAR(S().steer, 0.5f, 0.01f);

    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.5f));
    EXPECT_FLOAT_EQ(S().throttle, 1.0f);
    // The triggers are rescaled in the same way with a smaller dead zone: at about 0.05, (0.5 -
    // 0.05) / 0.95 is roughly 0.47.
    EXPECT_NEAR(S().brake, 0.47f, 0.01f);

    input.BeginFrame();
    Send(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    Send(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    Send(PadButton(SDL_CONTROLLER_BUTTON_START, true));
    Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    EXPECT_TRUE(S().laneChangeTapped);
    EXPECT_TRUE(S().hornHeld);
    EXPECT_TRUE(S().pausePressed);
    EXPECT_TRUE(S().steerLeftHeld);
}

TEST_F(InputSystemTest, PadButtonPressesAreEdgesOfOneFrameOnAnyPad) {
    input.BeginFrame();
    Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    EXPECT_TRUE(S().PadPressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_TRUE(S().PadHeld(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_FALSE(S().PadPressed(SDL_CONTROLLER_BUTTON_DPAD_UP));

    input.BeginFrame();
    // A second button-down from a pad that already holds the button is not a new press.
    Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));   // the same pad, still holding it
    EXPECT_FALSE(S().PadPressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    EXPECT_TRUE(S().PadHeld(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // Presses are tracked per pad, so a different pad pressing the same button gives an edge even
    // though the button already reads as held.
    Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, 8));   // a second pad presses it anew
    EXPECT_TRUE(S().PadPressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false));
    // Pad 8 still holds the button, so releasing it on pad 7 is not enough. It reads as released
    // only when no pad holds it.
    EXPECT_TRUE(S().PadHeld(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, 8));
    EXPECT_FALSE(S().PadHeld(SDL_CONTROLLER_BUTTON_DPAD_DOWN));

    Send(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    Send(removed);
    EXPECT_FALSE(S().PadHeld(SDL_CONTROLLER_BUTTON_B));
    // Numbers outside the button range, just below it and just past its end, answer false and are
    // not used as an index.
    EXPECT_FALSE(S().PadPressed(-1));
    EXPECT_FALSE(S().PadHeld(InputState::kPadButtonCount));
}

TEST_F(InputSystemTest, UnpluggedPadOrLostFocusLetsGoOfEverything) {
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
    Send(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    // No axis or button release is sent before the removal, so the system itself has to drop what
    // this pad was holding.
    Send(removed);
    EXPECT_FLOAT_EQ(S().throttle, 0.0f);
    EXPECT_FALSE(S().hornHeld);

    // Key-ups that happen in another window never arrive.
    Send(Key(SDL_SCANCODE_W, true));
    // The right mouse button honks, so a key and a mouse button are both down when the focus goes.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FLOAT_EQ(S().throttle, 0.0f);
    EXPECT_FALSE(S().hornHeld);
    EXPECT_FALSE(S().KeyHeld(SDL_SCANCODE_W));
}

TEST_F(InputSystemTest, PressOnTheRoadTapsAndRightButtonHonks) {
    input.BeginFrame();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 600, 300));
    EXPECT_TRUE(S().laneChangeTapped);
    EXPECT_TRUE(S().laneChangeHeld);
    EXPECT_FLOAT_EQ(S().pointerX, 600.0f);
    Send(Mouse(SDL_MOUSEBUTTONUP, 600, 300));
    // Letting go ends the hold in the same frame.
    EXPECT_FALSE(S().laneChangeHeld);

    Send(Mouse(SDL_MOUSEBUTTONDOWN, 600, 300, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(S().hornHeld);
    // The right button is for the horn alone and must not also act as a lane change.
    EXPECT_FALSE(S().laneChangeHeld);
    Send(Mouse(SDL_MOUSEBUTTONUP, 600, 300, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(S().hornHeld);
}

TEST_F(InputSystemTest, DraggingTheWheelTurnsItAndItSpringsBack) {
    // Set below three quarters of a turn, so that the drag further down runs into the lock.
    input.steeringWheelMaxAngle = 200.0f;
    // Centre (200, 500) and radius 100, so a press 80 above the centre lands on the wheel. Window
    // y grows downwards, which makes 420 the top.
    input.SetWheelArea(200, 500, 100);
    input.BeginFrame();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 200, 420));   // top of the wheel
    EXPECT_TRUE(S().wheelHeld);
    EXPECT_FALSE(S().laneChangeHeld);             // a grab of the wheel is no tap
    Send(Mouse(SDL_MOUSEMOTION, 280, 500));       // a quarter turn clockwise
    EXPECT_NEAR(S().steeringWheelAngle, 90.0f, 0.5f);
    Send(Mouse(SDL_MOUSEMOTION, 200, 580));
    Send(Mouse(SDL_MOUSEMOTION, 120, 500));       // three quarters: held at the lock
    EXPECT_NEAR(S().steeringWheelAngle, 200.0f, 0.5f);
    // Turning back counts from the lock and not from where the pointer went: 200 - 90 = 110. Had
    // the overshoot been kept, it would be 270 - 90 = 180 and the wheel would seem to stick.
    Send(Mouse(SDL_MOUSEMOTION, 200, 580));       // back a quarter from the lock
    EXPECT_NEAR(S().steeringWheelAngle, 110.0f, 0.5f);
    Send(Mouse(SDL_MOUSEBUTTONUP, 200, 580));
    EXPECT_FALSE(S().wheelHeld);
    // The wheel is level as soon as it is released, with no frame run in between.
    EXPECT_FLOAT_EQ(S().steeringWheelAngle, 0.0f);

    // The same press as before now falls on the road, because no wheel is there to take it.
    input.ClearWheelArea();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 200, 420));
    EXPECT_FALSE(S().wheelHeld);
    EXPECT_TRUE(S().laneChangeHeld);
}

TEST_F(InputSystemTest, ThePointerSteersOnlyWhenTurnedOnAndHeldOnTheRoad) {
    // Steering by pointer depends on the window's width, so the size has to arrive first.
    Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 600));
    Send(Mouse(SDL_MOUSEMOTION, 750, 300));
    EXPECT_FLOAT_EQ(S().tilt, 0.0f);   // a moved mouse never steers by itself
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 750, 300));
    EXPECT_FLOAT_EQ(S().tilt, 0.0f);
    EXPECT_TRUE(S().laneChangeHeld);   // off, a press on the road is a tap
    Send(Mouse(SDL_MOUSEBUTTONUP, 750, 300));

    input.pointerSteering = true;
    Send(Mouse(SDL_MOUSEMOTION, 750, 300));
    EXPECT_FLOAT_EQ(S().tilt, 0.0f);   // not until a button is held
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 750, 300));
    // The offset from the middle as a share of the width: (750 - 500) / 1000 = 0.25. At 900 it is
    // 0.4 in the same way.
    EXPECT_FLOAT_EQ(S().tilt, 0.25f);
    EXPECT_FALSE(S().laneChangeHeld);  // the press steers instead of tapping
    Send(Mouse(SDL_MOUSEMOTION, 0, 300));
    EXPECT_FLOAT_EQ(S().tilt, -InputSystem::kTiltRange);
    // Over a button the pointer reads level; back over the road it steers again.
    input.SetPointerOverInterface(true);
    // The button is still held here; being over the interface alone is enough to level the
    // steering.
    EXPECT_FLOAT_EQ(S().tilt, 0.0f);
    input.SetPointerOverInterface(false);
    Send(Mouse(SDL_MOUSEMOTION, 900, 300));
    EXPECT_FLOAT_EQ(S().tilt, 0.4f);
    Send(Mouse(SDL_MOUSEBUTTONUP, 900, 300));
    EXPECT_FLOAT_EQ(S().tilt, 0.0f);   // let go: level
}

TEST_F(InputSystemTest, LosingTheWindowsFocusLetsGoAndIsReportedForOneFrame) {
    Send(Key(SDL_SCANCODE_W, true));
    Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(S().focusLost);
    EXPECT_FLOAT_EQ(S().throttle, 0.0f);
    // The report lasts only for the frame in which the focus went, so whoever needs it must read
    // it before the next BeginFrame.
    input.BeginFrame();
    EXPECT_FALSE(S().focusLost);
}

TEST(ControllerMappingTest, LoadsTheFirstFileThatExistsAndReportsOneThatAddsNothing) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("busrun-pads-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path good = dir / "good.txt", junk = dir / "junk.txt";
    // The stream is a temporary, destroyed at the end of the statement, so the file is written out
    // and closed before it is loaded.
    std::ofstream(good) << "# a community file\n"
                           "03000000aa0b00001e32000011010000,Busrun Test Pad,a:b0,b:b1,x:b2,y:b3,start:b7,"
                           "leftx:a0,lefty:a1,lefttrigger:a2,righttrigger:a5,platform:Linux,\n";
    std::ofstream(junk) << "this is not\na mapping file\n";
    testing_support::LogCapture log;

    // A file that does not exist is passed over without a word; only one that exists and adds
    // nothing is logged.
    EXPECT_EQ(InputSystem::LoadControllerMappings({dir / "missing.txt"}), 0);
    EXPECT_TRUE(log.Lines().empty());
    // The missing file is skipped, the good one gives its single mapping, and the search ends
    // there, so the junk file after it is not used.
    EXPECT_EQ(InputSystem::LoadControllerMappings({dir / "missing.txt", good, junk}), 1);
    EXPECT_TRUE(log.HasContaining("1 gamepad mappings from"));
    // Comes last so that the complaint about an empty file can be matched to this call.
    EXPECT_EQ(InputSystem::LoadControllerMappings({junk}), 0);
    EXPECT_TRUE(log.HasContaining("holds no gamepad mappings"));
    fs::remove_all(dir);
}

} // namespace
