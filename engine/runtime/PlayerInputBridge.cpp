#include "engine/runtime/PlayerInputBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiViewport.h"
#include "engine/vehicle/VehicleController.h"

namespace engine {

namespace {

// Whether UiInput would operate the object; asked first so that a key pressed while the
// button is hidden (the countdown, a result panel) is quietly ignored instead of warned about.
GameObject* Operable(const std::string& name) {
    if (name.empty()) return nullptr;
    GameObject* g = UiInput::Find(name);
    if (!g || !g->activeInHierarchy() || !PointerEvents::FindHandler(*g)) return nullptr;
    if (Selectable* s = g->GetComponent<Selectable>(); s && !s->IsInteractable()) return nullptr;
    return g;
}

Canvas* RootCanvas(const GameObject& g) {
    Canvas* root = nullptr;
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

} // namespace

void PlayerInputBridge::MapToVehicle(const InputState& s, MobileInputMode scheme, const HeldControls& held,
                                     VehicleInput& out) {
    out.throttle = s.throttle;
    out.brake = held.brake ? 1.0f : s.brake;
    out.steer = 0.0f;
    out.steerLeftHeld = false;
    out.steerRightHeld = false;
    out.steeringWheelAngle = 0.0f;
    out.tilt = 0.0f;
    switch (scheme) {
    case MobileInputMode::TouchButtons:
        out.steerLeftHeld = s.steerLeftHeld || held.steerLeft;
        out.steerRightHeld = s.steerRightHeld || held.steerRight;
        out.steer = s.steer;   // a stick still steers directly
        break;
    case MobileInputMode::SteeringWheel: out.steeringWheelAngle = s.steeringWheelAngle; break;
    case MobileInputMode::Tilt:
        // Keys steer as held buttons, eased in and out by the vehicle; a key press is no sudden tilt.
        out.steerLeftHeld = s.steerLeftHeld || held.steerLeft;
        out.steerRightHeld = s.steerRightHeld || held.steerRight;
        out.tilt = s.tilt;
        break;
    case MobileInputMode::Joystick: {
        const float keys = (s.steerRightHeld ? 1.0f : 0.0f) - (s.steerLeftHeld ? 1.0f : 0.0f);
        out.steer = Mathf::Clamp(s.steer + keys, -1.0f, 1.0f);
        break;
    }
    }
}

bool PlayerInputBridge::ButtonHeld(const std::string& name, Ref<Selectable>& cache) {
    if (name.empty()) return false;
    if (!cache) {
        GameObject* g = UiInput::Find(name);
        if (g) cache = g->GetComponent<Selectable>();
    }
    Selectable* s = cache.get();
    return s && s->pressed();
}

GameObject* PlayerInputBridge::Wheel() {
    if (names.steeringWheel.empty()) return nullptr;
    if (!wheel_) wheel_ = UiInput::Find(names.steeringWheel);
    GameObject* g = wheel_.get();
    return g && g->activeInHierarchy() ? g : nullptr;
}

void PlayerInputBridge::Drive(const std::string& name, HeldButton& button, bool want) {
    if (want && !button.held) {
        if (!Operable(name)) return;
        button.held = UiInput::Hold(name);
        button.fixedTimeAtPress = Time::fixedTime;
        return;
    }
    if (want || !button.held) return;
    // The game reads a held tap in its physics step; let go only once one has run (or never
    // will, while the game is on hold).
    if (Time::fixedTime <= button.fixedTimeAtPress && Time::timeScale > 0.0f && !Time::held()) return;
    button.held = false;
    GameObject* g = UiInput::Find(name);
    if (!g || !g->activeInHierarchy()) return;   // hiding it already let go
    if (Selectable* s = g->GetComponent<Selectable>(); s && !s->pressed()) return;
    UiInput::Release(name);
}

void PlayerInputBridge::Pause() {
    // The resume button first: the pause panel covers the pause button but leaves it active, so
    // asked first it would take the key and pause the paused game again.
    if (Operable(names.resumeButton)) UiInput::Click(names.resumeButton);
    else if (Operable(names.pauseButton)) UiInput::Click(names.pauseButton);
}

void PlayerInputBridge::PauseOnly() {
    if (!Operable(names.resumeButton) && Operable(names.pauseButton)) UiInput::Click(names.pauseButton);
}

void PlayerInputBridge::Apply(const InputState& state, const PanelFrame& panel) {
    const MobileInputMode scheme = VehicleSettings::Instance().mobileController;
    if (panel.panelHasKeys) {
        // Space, A and B pressed a panel's control; they must not tap or honk when play goes on.
        lane_.keyFromPanel = lane_.keyFromPanel || state.laneChangeHeld;
        horn_.keyFromPanel = horn_.keyFromPanel || state.hornHeld;
        Drive(names.laneChangeButton, lane_, false);
        Drive(names.hornButton, horn_, false);
        const bool escape = state.KeyPressed(SDL_SCANCODE_ESCAPE);
        if (panel.backUnclaimed || (state.pausePressed && !escape)) Pause();
        return;
    }
    lane_.keyFromPanel = lane_.keyFromPanel && state.laneChangeHeld;
    horn_.keyFromPanel = horn_.keyFromPanel && state.hornHeld;
    if (VehicleController* vehicle = VehicleController::CurrentPlayer()) {
        // The scene's own buttons write the vehicle's input when pressed; this frame's record
        // replaces it, so their held state is folded in here.
        HeldControls held;
        held.steerLeft = ButtonHeld(names.steerLeftButton, left_);
        held.steerRight = ButtonHeld(names.steerRightButton, right_);
        held.brake = ButtonHeld(names.brakeButton, brake_);
        MapToVehicle(state, scheme, held, vehicle->input);
    }
    Drive(names.laneChangeButton, lane_, state.laneChangeHeld && !lane_.keyFromPanel);
    Drive(names.hornButton, horn_, state.hornHeld && !horn_.keyFromPanel);
    if (state.pausePressed) Pause();
    else if (state.focusLost) PauseOnly();

    if (rotateWheel && scheme == MobileInputMode::SteeringWheel)
        if (GameObject* wheel = Wheel()) wheel->transform().localRotation = Euler(0.0f, 0.0f, -state.steeringWheelAngle);
}

void PlayerInputBridge::Apply(InputSystem& input, const PanelFrame& panel) {
    input.steeringWheelMaxAngle = VehicleSettings::Instance().steeringWheelMaxAngle;
    input.pointerSteering = Prefs::GetInt(InputSystem::kPointerSteeringKey, 0) == 1;
    Apply(input.State(), panel);
    GameObject* wheel = VehicleSettings::Instance().mobileController == MobileInputMode::SteeringWheel ? Wheel() : nullptr;
    RectTransform* rect = wheel ? wheel->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = wheel ? RootCanvas(*wheel) : nullptr;
    if (!rect || !canvas) {
        input.ClearWheelArea();
        return;
    }
    const InputState& s = input.State();
    const UiViewport view = UiViewport::Fit(canvas->size(), static_cast<float>(s.windowWidth),
                                            static_cast<float>(s.windowHeight));
    const Rect screen = view.ToScreen(rect->CanvasRect());
    input.SetWheelArea(screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f,
                       std::min(screen.width, screen.height) * 0.5f);
}

} // namespace engine
