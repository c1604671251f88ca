#pragma once

#include <bitset>

namespace engine {

// Everything the player does in one frame, from every device, as one plain record: a run is
// its seed, its frame lengths and one of these per frame. Values are device-level; the player
// bridge turns them into the selected steering scheme. Pointer fields describe only presses no
// interface widget took (the road).
struct InputState {
    static constexpr int kKeyCount = 512;   // covers every SDL scancode
    static constexpr int kPadButtonCount = 32;   // covers every SDL game controller button

    float throttle = 0.0f;            // 0..1: keys or the right trigger
    float brake = 0.0f;               // 0..1: keys or the left trigger
    float steer = 0.0f;               // -1..1: the stick, dead zone removed
    bool steerLeftHeld = false;       // keys or the d-pad
    bool steerRightHeld = false;
    float steeringWheelAngle = 0.0f;  // degrees, positive right: the wheel dragged, else stick, else keys
    float tilt = 0.0f;                // -1..1 as a phone reports it (1 = 90 degrees right): stick or held pointer

    bool laneChangeHeld = false;      // a key, a pad button or a press on the road, held
    bool laneChangeTapped = false;    // ... and it began this frame
    bool hornHeld = false;
    bool pausePressed = false;        // this frame
    bool focusLost = false;           // the window lost the keyboard's focus this frame

    float pointerX = 0.0f;            // window coordinates of the mouse
    float pointerY = 0.0f;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool wheelHeld = false;           // the on-screen steering wheel is being dragged

    std::bitset<kKeyCount> keysHeld;
    std::bitset<kKeyCount> keysPressed;   // went down this frame

    // Pad buttons by SDL_GameControllerButton, any pad counting: held, and went down this frame
    // on a pad that was not holding it.
    std::bitset<kPadButtonCount> padButtonsHeld;
    std::bitset<kPadButtonCount> padButtonsPressed;

    bool KeyHeld(int scancode) const { return scancode >= 0 && scancode < kKeyCount && keysHeld.test(scancode); }
    bool KeyPressed(int scancode) const {
        return scancode >= 0 && scancode < kKeyCount && keysPressed.test(scancode);
    }
    bool PadHeld(int button) const {
        return button >= 0 && button < kPadButtonCount && padButtonsHeld.test(button);
    }
    bool PadPressed(int button) const {
        return button >= 0 && button < kPadButtonCount && padButtonsPressed.test(button);
    }
};

} // namespace engine
