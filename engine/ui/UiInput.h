#pragma once

#include <string>
#include <string_view>

namespace engine {

class GameObject;

// A player's finger for headless runs: finds an interface object by name (a "Panel/Button"
// path is allowed) in the running scenes and operates it through the same pointer path the
// window uses. Each call returns false, with a warning naming the object and the reason, when
// the object is missing, inactive, disabled or not interactable; nothing is pressed then.
class UiInput {
public:
    // Tap: pointer down, up and click on the object.
    static bool Click(std::string_view objectName);
    // Press and keep holding; Release lets go of a held object.
    static bool Hold(std::string_view objectName);
    static bool Release(std::string_view objectName);
    // Drag a slider to a value of its range.
    static bool SetSlider(std::string_view objectName, float value);
    // Tap an input field, type text after what it holds, and end the edit.
    static bool Type(std::string_view objectName, std::string_view text);

    // Empty when a player could tap the object now: it is shown (active), its widget enabled
    // and interactable, it takes the pointer, and nothing lies on top of it where it is drawn
    // (see UiFocus::Reachable). Otherwise why not, worded to follow the name; nothing is logged.
    static std::string WhyNotPressable(std::string_view objectName);

    // The object UiInput would operate: active objects first, in the active scene and then in
    // the kept one; inactive ones only so that a miss can say why. Null when none has the name.
    static GameObject* Find(std::string_view objectName);
};

} // namespace engine
