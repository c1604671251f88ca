#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button. onClick is the tap; onPointerDown / onPointerUp serve controls that act while
// held (lane change, horn).
class Button : public Selectable {
public:
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    // A tap: runs onClick only when the button is interactable, enabled and active in the
    // hierarchy; otherwise nothing happens, as for a player tapping a greyed or hidden button.
    bool Click();

    void OnPointerClick() override { Click(); }

protected:
    void OnPressed() override { onPointerDown.Invoke(); }
    void OnReleased() override { onPointerUp.Invoke(); }
};

} // namespace engine
