#pragma once

namespace engine {

// Anything on an interface object that reacts to the pointer: widgets, and game behaviours
// that need press and release on their own (a held lane-change or horn control). Mix it into
// a component; PointerEvents delivers the calls.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
};

} // namespace engine
