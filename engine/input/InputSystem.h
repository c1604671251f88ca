#pragma once

#include "engine/input/InputState.h"
#include "engine/input/KeyBindings.h"

#include <SDL.h>

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

namespace engine {

// Keyboard, mouse and gamepads of a windowed run, folded into one InputState per frame.
//
// The frame loop calls BeginFrame() before polling, then HandleEvent() for every event the
// interface layer did not take (ImGuiLayer::ProcessEvent returned false), then reads State().
// A left press that reaches HandleEvent therefore landed on the road: it is a lane-change tap,
// or a grab of the on-screen steering wheel when it falls inside the wheel's area. Releases
// may be passed on even when the interface took them; letting go of nothing changes nothing.
//
// Keys: as `bindings` says (by default W/Up throttle, S/Down brake, A/Left and D/Right steer,
// Space/E lane change, H/Q horn, Escape/P pause). Mouse: left on the road taps, right holds the
// horn; with pointer steering on, left held on the road tilts by the pointer's place across the
// window instead of tapping. Pad:
// left stick steers, triggers drive and brake, d-pad steers, A lane change, X/B horn, Start pause.
// Keys and the d-pad reach the tilt scheme as held steer buttons (the vehicle eases them in and
// out), so the tilt value is the stick's or the held pointer's alone.
class InputSystem {
public:
    static constexpr int kMaxPads = 4;
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kTriggerDeadZone = 0.05f;
    // Tilt a full key press, a full stick or the mouse at the window's edge stands for: a phone
    // turned 45 degrees, which is full lock at the default sensitivity.
    static constexpr float kTiltRange = 0.5f;
    static constexpr const char* kMappingFileName = "gamecontrollerdb.txt";
    // Settings-store integer: 1 lets a held left button steer by the pointer. A desktop player
    // moving the mouse about must not be steering the bus unless asked for.
    static constexpr const char* kPointerSteeringKey = "PointerSteering";

    static InputSystem& Instance();

    // With openControllers, the first BeginFrame starts SDL's game controller support and loads
    // the community mapping file; tests that only feed made-up events leave it off.
    explicit InputSystem(bool openControllers = true);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Degrees of the on-screen wheel that give full lock: a dragged wheel stops there and a
    // stick or key at full throw reads it. The player bridge keeps it equal to the vehicles'
    // setting.
    float steeringWheelMaxAngle = 270.0f;
    // Whether a left press on the road steers by the pointer (held) rather than taps; the player
    // bridge keeps it equal to the saved setting.
    bool pointerSteering = false;
    // The keys of the player's actions; the engine loads them from the settings store.
    KeyBindings bindings;

    void BeginFrame();
    void HandleEvent(const SDL_Event& e);
    const InputState& State() const { return state_; }

    // The on-screen wheel in window coordinates; set each frame by the player bridge while the
    // wheel is shown. Presses inside it grab the wheel instead of tapping the road.
    void SetWheelArea(float centreX, float centreY, float radius);
    void ClearWheelArea() { wheelArea_.radius = 0.0f; }
    bool WheelAreaContains(float x, float y) const;

    // Whether the pointer rests on an interface widget; set each frame by the interface layer.
    // There the mouse is working the widgets, so its tilt reads level until it is back over
    // the road: reaching for a button does not steer the bus off the road.
    void SetPointerOverInterface(bool over);

    // The next key pressed goes to `onKey` instead of the game: a rebind waiting for its key.
    // The pad's B or Start hand over Escape, the key that cancels. Keys the window keeps for
    // itself (F11, F12, Ctrl+Q) never get here.
    void CaptureNextKey(std::function<void(SDL_Scancode)> onKey);
    void CancelKeyCapture() { capture_ = nullptr; }
    bool capturingKey() const { return static_cast<bool>(capture_); }

    // Lets go of everything: keys, buttons, the wheel (window lost focus, pad unplugged).
    void ReleaseAll();
    // Closes the pads; call before SDL_Quit.
    void Shutdown();

    // Adds the mappings of the first file of `candidates` that exists and returns how many were
    // added: 0 when none exists or it holds none for this system, -1 when it cannot be read.
    // A file that adds nothing is logged.
    static int LoadControllerMappings(const std::vector<std::filesystem::path>& candidates);
    // The data folder's mapping file, then the usual system places.
    static std::vector<std::filesystem::path> MappingCandidates();

private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* handle = nullptr;
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    };
    struct WheelArea {
        float x = 0.0f, y = 0.0f, radius = 0.0f;
    };

    void OpenControllers();
    // Hands `key` to a waiting capture; false when none waits.
    bool Captured(SDL_Scancode key);
    Pad* FindPad(SDL_JoystickID id, bool create);
    void OnKey(const SDL_KeyboardEvent& k, bool down);
    void OnPadButton(const SDL_ControllerButtonEvent& b, bool down);
    void OnMouseButton(const SDL_MouseButtonEvent& b, bool down);
    void OnMouseMotion(float x, float y);
    void UpdateWindowSize(Uint32 windowId);
    float PadAxis(SDL_GameControllerAxis axis) const;
    bool PadButton(SDL_GameControllerButton button) const;
    float WheelAngleAt(float x, float y) const;
    // Derives the driving values from the raw devices, and the lane-change edge.
    void Recompute();

    InputState state_;
    std::array<Pad, kMaxPads> pads_{};
    WheelArea wheelArea_;
    bool roadHeld_ = false;
    bool rightMouseHeld_ = false;
    bool pointerOverInterface_ = false;
    bool wheelDragging_ = false;
    float wheelLastAngle_ = 0.0f;
    float wheelDragAngle_ = 0.0f;
    std::function<void(SDL_Scancode)> capture_;
    bool openControllers_ = true;
    bool controllersOpened_ = false;
};

} // namespace engine
