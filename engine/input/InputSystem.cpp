/*
 * Turns SDL events into one InputState that lasts from frame to frame. An event first changes the
 * raw side: held keys, the slot of the pad it came from, or the mouse flags for road, horn and
 * wheel. Recompute then derives throttle, steering, tilt, lane change and horn from all of these
 * together, so a key and a pad can be used at once. The one-frame flags gather while events come
 * in and stay up until BeginFrame clears them, so it has to run before the frame's first event.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/storage/DataDir.h"

#include <cmath>
#include <system_error>
#include <type_traits>

namespace engine {

static_assert(SDL_NUM_SCANCODES <= InputState::kKeyCount, "InputState keeps a bit per scancode");
// Recompute sets bits by button number up to SDL's own limit, and std::bitset::set throws on a
// position past its size.
static_assert(SDL_CONTROLLER_BUTTON_MAX <= InputState::kPadButtonCount, "InputState keeps a bit per pad button");
static_assert(std::is_trivially_copyable_v<InputState>, "a recorded run stores the states as they are");

namespace {

// Sint16 reaches one step further down than up: -32768 / 32767 is just under -1, and the clamp
// brings it back into range.
float StickValue(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    return Mathf::Clamp(v, -1.0f, 1.0f);
}

// Rescaled past the dead zone, so a stick just outside it starts from zero, not from 0.15.
float DeadZoned(float v, float dead) {
    float a = std::fabs(v);
    if (a <= dead) return 0.0f;
    // With a dead zone of 0.15, -0.575 becomes -(0.575 - 0.15) / 0.85 = -0.5, and full throw still
    // gives 1.
    return Mathf::Sign(v) * Mathf::Clamp01((a - dead) / (1.0f - dead));
}

} // namespace

namespace {
// The running engine's devices and held keys; a new engine starts with nothing held.
EngineState<InputSystem> g_input;
} // namespace

InputSystem& InputSystem::Instance() { return *g_input; }

InputSystem::InputSystem(bool openControllers) : openControllers_(openControllers) {}

InputSystem::~InputSystem() { Shutdown(); }

void InputSystem::Shutdown() {
    // After SDL_Quit the handles are already gone; closing them again would touch freed memory.
    bool sdlUp = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
    for (Pad& p : pads_) {
        if (p.handle && sdlUp) SDL_GameControllerClose(p.handle);
        p = Pad{};
    }
    // SDL counts the starts of a subsystem, so this gives back only the one OpenControllers made.
    // A second Shutdown finds the flag down and no handles, and closes nothing.
    if (controllersOpened_ && sdlUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllersOpened_ = false;
    Recompute();
}

std::vector<std::filesystem::path> InputSystem::MappingCandidates() {
    std::vector<std::filesystem::path> out;
    try {
        out.push_back(DataDir::Path() / kMappingFileName);
    } catch (const std::exception&) {
        // No data folder: the system places still count.
    }
    out.emplace_back(std::filesystem::path("/usr/share/sdl2") / kMappingFileName);
    out.emplace_back(std::filesystem::path("/usr/share/gamecontrollerdb") / kMappingFileName);
    out.emplace_back(std::filesystem::path("/usr/local/share") / kMappingFileName);
    return out;
}

// The order of the candidates decides: once a file exists the search ends there, even when it
// fails to load or adds nothing, and the later places are not tried.
int InputSystem::LoadControllerMappings(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        int added = SDL_GameControllerAddMappingsFromFile(path.string().c_str());
        if (added < 0) {
            Log::Warning("Input: gamepad mappings in " + path.string() + " not loaded (" + SDL_GetError() +
                         "); pads use SDL's built-in mappings");
            return -1;
        }
        if (added == 0)
            Log::Warning("Input: " + path.string() + " holds no gamepad mappings for this system; pads use SDL's built-in mappings");
        else
            Log::Info("Input: " + std::to_string(added) + " gamepad mappings from " + path.string());
        return added;
    }
    return 0;
}

void InputSystem::OpenControllers() {
    controllersOpened_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Input: no gamepad support (") + SDL_GetError() + ")");
        controllersOpened_ = false;
        return;
    }
    // Before the queued device-added events are handled, so those pads get the mappings.
    LoadControllerMappings(MappingCandidates());
}

// Clears the edges alone. Held keys, pad axes and the values derived from them stay, because SDL
// reports changes and a key held down steadily must go on counting.
void InputSystem::BeginFrame() {
    if (openControllers_ && !controllersOpened_) OpenControllers();
    state_.keysPressed.reset();
    state_.padButtonsPressed.reset();
    state_.laneChangeTapped = false;
    state_.pausePressed = false;
    state_.focusLost = false;
}

// A negative id marks a free slot. The whole array is searched for the id before a free slot is
// taken; otherwise, with slot 0 freed by an unplugged pad, the pad in slot 1 would claim a second
// one. Returns null when all slots are taken.
InputSystem::Pad* InputSystem::FindPad(SDL_JoystickID id, bool create) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    for (Pad& p : pads_)
        if (p.id < 0) {
            p = Pad{};
            p.id = id;
            return &p;
        }
    return nullptr;
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN: OnKey(e.key, true); break;
    case SDL_KEYUP: OnKey(e.key, false); break;
    case SDL_MOUSEMOTION:
        UpdateWindowSize(e.motion.windowID);
        OnMouseMotion(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        UpdateWindowSize(e.button.windowID);
        OnMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_CONTROLLERDEVICEADDED: {
        // For this event `which` is a device index, while the other controller events carry the
        // instance id. The slots are keyed by the instance id, so it is fetched from the opened
        // pad.
        SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
        if (!gc) {
            Log::Warning(std::string("Input: gamepad not opened (") + SDL_GetError() + ")");
            break;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        Pad* p = FindPad(id, true);
        // A slot can exist without a handle, since an axis or button event claims one too; it
        // receives its handle here. Opening a pad that is already open only adds a reference in
        // SDL, so the close gives back just that one.
        if (!p || p->handle) {
            // Already open (SDL reports pads present at start twice) or no free slot.
            SDL_GameControllerClose(gc);
            if (!p) Log::Warning("Input: more than " + std::to_string(kMaxPads) + " gamepads; the extra one is ignored");
            break;
        }
        p->handle = gc;
        const char* name = SDL_GameControllerName(gc);
        Log::Info(std::string("Input: gamepad '") + (name ? name : "?") + "' connected");
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // Looked up without creating, so the removal of a pad that has no slot does not take one.
        if (Pad* p = FindPad(e.cdevice.which, false)) {
            if (p->handle) SDL_GameControllerClose(p->handle);
            *p = Pad{};   // an unplugged pad must not leave the throttle held
            Log::Info("Input: gamepad disconnected");
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* p = FindPad(e.caxis.which, true); p && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
            p->axes[e.caxis.axis] = StickValue(e.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN: OnPadButton(e.cbutton, true); break;
    case SDL_CONTROLLERBUTTONUP: OnPadButton(e.cbutton, false); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            if (e.window.data1 > 0 && e.window.data2 > 0) {
                state_.windowWidth = e.window.data1;
                state_.windowHeight = e.window.data2;
            }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Key-ups sent to another window never come back to us.
            ReleaseAll();
            state_.focusLost = true;
        }
        break;
    default: break;
    }
    Recompute();
}

void InputSystem::CaptureNextKey(std::function<void(SDL_Scancode)> onKey) { capture_ = std::move(onKey); }

bool InputSystem::Captured(SDL_Scancode key) {
    if (!capture_) return false;
    // Taken out first: the handler may ask for the next key again.
    std::function<void(SDL_Scancode)> onKey = std::move(capture_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    // Doing so after the call would drop a capture the handler had just asked for.
    capture_ = nullptr;
    onKey(key);
    return true;
}

void InputSystem::OnKey(const SDL_KeyboardEvent& k, bool down) {
    const int code = k.keysym.scancode;
    if (code < 0 || code >= InputState::kKeyCount) return;
    // The captured key is the rebind's, not the game's: it neither drives nor works a menu.
    if (down && !k.repeat && !state_.keysHeld.test(code) && Captured(k.keysym.scancode)) return;
    // The held bit is tested before the line below changes it: only the step from up to down is a
    // press, not a repeat or a second down event.
    if (down && !k.repeat && !state_.keysHeld.test(code)) state_.keysPressed.set(code);
    state_.keysHeld.set(code, down);
    if (down && !k.repeat && bindings.ActionOf(k.keysym.scancode) == PlayerAction::Pause)
        state_.pausePressed = true;
}

void InputSystem::OnPadButton(const SDL_ControllerButtonEvent& b, bool down) {
    Pad* p = FindPad(b.which, true);
    if (!p || b.button >= SDL_CONTROLLER_BUTTON_MAX) return;
    // Both buttons reach a waiting capture as Escape. A press taken that way is not stored as
    // held, so the pad's later release changes nothing and neither pause nor horn sees it.
    if (down && !p->buttons[b.button] &&
        (b.button == SDL_CONTROLLER_BUTTON_B || b.button == SDL_CONTROLLER_BUTTON_START) &&
        Captured(SDL_SCANCODE_ESCAPE))
        return;
    if (down && !p->buttons[b.button]) {
        state_.padButtonsPressed.set(b.button);
        if (b.button == SDL_CONTROLLER_BUTTON_START) state_.pausePressed = true;
    }
    p->buttons[b.button] = down;
}

void InputSystem::UpdateWindowSize(Uint32 windowId) {
    // Id 0 names no window; the last known size then stays in use.
    if (windowId == 0) return;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        if (width > 0 && height > 0) {
            state_.windowWidth = width;
            state_.windowHeight = height;
        }
    }
}

float InputSystem::WheelAngleAt(float x, float y) const {
    // Clockwise from straight up, in screen coordinates (y down).
    return std::atan2(x - wheelArea_.x, wheelArea_.y - y) * Mathf::Rad2Deg;
}

void InputSystem::OnMouseMotion(float x, float y) {
    state_.pointerX = x;
    state_.pointerY = y;
    if (!wheelDragging_) return;
    // Near the hub the angle jumps about with every pixel; hold it until the pointer moves out.
    const float dx = x - wheelArea_.x, dy = y - wheelArea_.y;
    // The limit is a tenth of the radius, squared: 10 pixels for a wheel of radius 100.
    // wheelLastAngle_ is left alone, so the next step is measured from the last angle outside the
    // hub.
    if (dx * dx + dy * dy < 0.01f * wheelArea_.radius * wheelArea_.radius) return;
    const float a = WheelAngleAt(x, y);
    // The drag is a sum of steps, not the pointer's angle itself. atan2 covers only -180 to 180
    // degrees, while the wheel may turn further, up to steeringWheelMaxAngle.
    wheelDragAngle_ += Mathf::DeltaAngle(wheelLastAngle_, a);
    wheelLastAngle_ = a;
    const float maxAngle = std::max(steeringWheelMaxAngle, 0.0f);
    // Limited at every step, so after pulling past the stop the wheel answers at once when the
    // pointer turns back, with no excess to unwind first.
    wheelDragAngle_ = Mathf::Clamp(wheelDragAngle_, -maxAngle, maxAngle);
}

void InputSystem::OnMouseButton(const SDL_MouseButtonEvent& b, bool down) {
    state_.pointerX = static_cast<float>(b.x);
    state_.pointerY = static_cast<float>(b.y);
    if (b.button == SDL_BUTTON_RIGHT) {
        rightMouseHeld_ = down;
        return;
    }
    if (b.button != SDL_BUTTON_LEFT) return;
    if (!down) {
        roadHeld_ = false;
        wheelDragging_ = false;   // the wheel springs back to the centre
        wheelDragAngle_ = 0.0f;
        return;
    }
    if (WheelAreaContains(state_.pointerX, state_.pointerY)) {
        wheelDragging_ = true;
        wheelDragAngle_ = 0.0f;
        // The angle of the grab is only the reference for later steps, so taking the rim at any
        // place leaves the wheel at 0.
        wheelLastAngle_ = WheelAngleAt(state_.pointerX, state_.pointerY);
    } else {
        roadHeld_ = true;
    }
}

void InputSystem::SetWheelArea(float centreX, float centreY, float radius) {
    wheelArea_ = {centreX, centreY, radius > 0.0f && std::isfinite(radius) ? radius : 0.0f};
}

bool InputSystem::WheelAreaContains(float x, float y) const {
    // Without this test a cleared wheel would still contain its own centre point, as 0 <= 0 holds.
    if (wheelArea_.radius <= 0.0f) return false;
    const float dx = x - wheelArea_.x, dy = y - wheelArea_.y;
    return dx * dx + dy * dy <= wheelArea_.radius * wheelArea_.radius;
}

void InputSystem::SetPointerOverInterface(bool over) {
    if (over == pointerOverInterface_) return;
    pointerOverInterface_ = over;
    Recompute();
}

// The pads keep their id and handle, unlike in Shutdown, so they go on working. Their axes read
// zero until SDL reports the next movement. The final Recompute carries the release into the
// derived values.
void InputSystem::ReleaseAll() {
    state_.keysHeld.reset();
    for (Pad& p : pads_) {
        p.axes.fill(0.0f);
        p.buttons.fill(false);
    }
    roadHeld_ = false;
    rightMouseHeld_ = false;
    wheelDragging_ = false;
    wheelDragAngle_ = 0.0f;
    Recompute();
}

float InputSystem::PadAxis(SDL_GameControllerAxis axis) const {
    // The pad pushed furthest wins with its sign kept: 0.3 on one and -0.8 on another give -0.8.
    float best = 0.0f;
    for (const Pad& p : pads_)
        if (p.id >= 0 && std::fabs(p.axes[axis]) > std::fabs(best)) best = p.axes[axis];
    return best;
}

bool InputSystem::PadButton(SDL_GameControllerButton button) const { return state_.PadHeld(button); }

void InputSystem::Recompute() {
    InputState& s = state_;
    // Any pad's buttons, first: what follows reads them through PadButton.
    s.padButtonsHeld.reset();
    for (const Pad& p : pads_)
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (p.id >= 0 && p.buttons[b]) s.padButtonsHeld.set(b);
    const bool left = bindings.Held(s, PlayerAction::SteerLeft) || PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const bool right =
        bindings.Held(s, PlayerAction::SteerRight) || PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    const float keysDir = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    const float stick = DeadZoned(PadAxis(SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);

    const float triggerR = DeadZoned(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), kTriggerDeadZone);
    const float triggerL = DeadZoned(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), kTriggerDeadZone);
    s.throttle = std::max(bindings.Held(s, PlayerAction::Throttle) ? 1.0f : 0.0f, std::max(triggerR, 0.0f));
    s.brake = std::max(bindings.Held(s, PlayerAction::Brake) ? 1.0f : 0.0f, std::max(triggerL, 0.0f));
    s.steer = stick;
    s.steerLeftHeld = left;
    s.steerRightHeld = right;

    const float wheelMax = std::max(steeringWheelMaxAngle, 0.0f);
    if (wheelDragging_) s.steeringWheelAngle = wheelDragAngle_;
    else if (stick != 0.0f) s.steeringWheelAngle = stick * wheelMax;
    else s.steeringWheelAngle = keysDir * wheelMax;
    s.wheelHeld = wheelDragging_;

    // The pointer steers only when the player chose it and holds the button on the road; a
    // pointer resting on a widget reads level, so reaching for a button does not steer.
    if (pointerSteering && roadHeld_ && s.windowWidth > 0) {
        // Maps the window's width to -1..1: at x = 960 of 1280 this is 0.5, a tilt of 0.25. The
        // clamp covers a pointer reported outside the window.
        const float across = s.pointerX / static_cast<float>(s.windowWidth) * 2.0f - 1.0f;
        s.tilt = pointerOverInterface_ ? 0.0f : Mathf::Clamp(across, -1.0f, 1.0f) * kTiltRange;
    } else {
        s.tilt = stick * kTiltRange;
    }

    const bool roadTap = roadHeld_ && !pointerSteering;
    const bool lane =
        bindings.Held(s, PlayerAction::LaneChange) || PadButton(SDL_CONTROLLER_BUTTON_A) || roadTap;
    // Compared with the value of the previous call, so it must come before the assignment below.
    // All sources share one edge: pressing A while Space is held gives no second tap. The flag is
    // only raised here, so a press and release within one frame still count.
    if (lane && !s.laneChangeHeld) s.laneChangeTapped = true;
    s.laneChangeHeld = lane;
    s.hornHeld = bindings.Held(s, PlayerAction::Horn) || PadButton(SDL_CONTROLLER_BUTTON_X) ||
                 PadButton(SDL_CONTROLLER_BUTTON_B) || rightMouseHeld_;
}

} // namespace engine
