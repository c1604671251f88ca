#pragma once

#include "engine/input/MenuKeys.h"

namespace engine {

class Selectable;
struct InputState;

// The keyboard's and game pad's way into the interface: one widget holds the focus, the
// arrows or the d-pad move it, Enter, Space or A press it, Esc or B goes back.
//
// A widget can take the focus when a pointer could press it where it is drawn: an active,
// interactable Selectable whose own object takes a pointer at its screen centre (UiRaycaster),
// so what a panel on top covers, or a scroll view clips away, is skipped as the mouse would
// miss it. Candidates run in reading order (rows top to bottom, each left to right) for Next,
// Previous and the first focus.
//
// A key acts on what the player can see: while the ring is hidden (nothing focused yet, the
// mouse moved since, or the focused widget went away), the first key only puts the ring on
// the focus, or on the first candidate. After that a direction moves to the nearest candidate
// that way (a 45-degree cone, distance plus a penalty for sideways offset; none keeps the
// focus), Left and Right step a focused slider by a tenth of its range instead, Next and
// Previous step through reading order and wrap, and Press taps the focused widget as a
// player's finger would. Back taps the topmost candidate marked cancelsPanel, ring or not.
class UiFocus {
public:
    // What one frame's keys did.
    struct FrameResult {
        bool used = false;            // some key acted on the interface
        bool backUnclaimed = false;   // Back was asked for and no panel on screen has a cancel control
    };

    // True when the step did something (moved or showed the focus, stepped a slider, tapped).
    static bool Navigate(UiNavigation step);
    // The frame's navigation keys (MenuKeys), pressed this frame: arrows and the d-pad move,
    // Tab steps (Shift+Tab back), Enter, keypad Enter, Space and A press, Esc and B go back.
    static FrameResult HandleInput(const InputState& input);

    // The focused widget while it can still take the focus; null otherwise.
    static Selectable* Current();
    static void Clear();

    // Whether the widget could take the focus now: a pointer at its centre would press it.
    static bool Reachable(const Selectable& widget);

    // The focus ring shows after a navigation key and hides when the mouse is used.
    static bool ringVisible();
    static void HideRing();
};

} // namespace engine
