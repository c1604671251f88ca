#pragma once

#include "engine/core/Ref.h"
#include "engine/input/InputState.h"
#include "engine/vehicle/VehicleInput.h"
#include "engine/vehicle/VehicleSettings.h"

#include <string>

namespace engine {

class GameObject;
class InputSystem;
class Selectable;

// Names of the play scene's objects the bridge operates. An empty name switches that part off.
struct PlayerInputNames {
    std::string laneChangeButton = "LaneChangeBtn";   // held while the tap is held
    std::string hornButton = "HornBtn";               // held while the horn is held
    std::string pauseButton = "PauseBtn";             // clicked on pause, unless...
    std::string resumeButton = "ResumeBtn";           // ...this one is up: the game is paused
    std::string steerLeftButton = "SteerLeftBtn";     // the touch scheme's on-screen controls
    std::string steerRightButton = "SteerRightBtn";
    std::string brakeButton = "BrakeBtn";
    std::string steeringWheel = "SteeringWheel";      // the wheel scheme's on-screen wheel
};

// What the frame loop tells the player bridge about the interface this frame.
struct PlayerPanelFrame {
    bool panelHasKeys = false;   // the keys worked the panels (UiFocus) this frame
    bool backUnclaimed = false;  // Esc or B asked for Back and no visible control took it
};

// Hands a frame's input to the game, as a player's fingers would: the driving values into the
// current player vehicle in the selected steering scheme, and the lane-change tap, the horn and
// pause to the scene's own buttons through UiInput, so the game cannot tell a key from a finger.
// The frame loop calls Apply once per frame after the events and before Engine::Frame.
//
// While a panel holds the game (the frame loop hands the keys to UiFocus then), the same keys
// must not also drive: such a frame leaves the bus's input as it was, lets go of the play
// buttons, and a play button's key still held from it is ignored until it is let go. Pause
// then toggles only on P or Start, or on a Back no panel control took. Losing the window's
// focus pauses a game being driven.
class PlayerInputBridge {
public:
    PlayerInputNames names;
    bool rotateWheel = true;   // turn the on-screen wheel's image with the angle

    using PanelFrame = PlayerPanelFrame;

    // Reads the input system's state, sets its pointer steering from the saved setting and
    // tells it where the on-screen wheel is.
    void Apply(InputSystem& input, const PanelFrame& panel = {});
    void Apply(const InputState& state, const PanelFrame& panel = {});

    // The on-screen controls a finger holds; they count as held keys.
    struct HeldControls {
        bool steerLeft = false;
        bool steerRight = false;
        bool brake = false;
    };
    // The scheme's share of the state, as the vehicle reads it.
    static void MapToVehicle(const InputState& state, MobileInputMode scheme, const HeldControls& held,
                             VehicleInput& out);

private:
    struct HeldButton {
        bool held = false;
        double fixedTimeAtPress = 0.0;
        bool keyFromPanel = false;   // its key went down while a panel had the keys
    };
    // Holds or lets go of a named button to match `want`; a hold lasts at least one fixed step,
    // so a tap shorter than a physics step still reaches the game.
    void Drive(const std::string& name, HeldButton& button, bool want);
    void Pause();
    void PauseOnly();
    bool ButtonHeld(const std::string& name, Ref<Selectable>& cache);
    GameObject* Wheel();

    HeldButton lane_;
    HeldButton horn_;
    Ref<Selectable> left_;
    Ref<Selectable> right_;
    Ref<Selectable> brake_;
    Ref<GameObject> wheel_;
};

} // namespace engine
