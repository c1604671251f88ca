#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandler.h"

#include <string>

namespace engine {

class Graphic;
class RectTransform;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class SelectableTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

struct SpriteState {
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string disabledSprite;
};

// Base of the widgets a player operates (buttons, sliders, toggles, input fields). It holds the
// interactable switch, the held state and the look of each state; the drawing layer reads the
// look, so the target graphic's own colour and sprite stay what the game set.
class Selectable : public Behaviour, public PointerHandler {
public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;   // null: the graphic on this object, if any
    // Its panel's back or cancel control: the one Esc or the pad's B presses (UiFocus).
    bool cancelsPanel = false;

    bool interactable() const { return interactable_; }
    // Turning a held widget non-interactable releases it, so a hold never outlives its control.
    void SetInteractable(bool value);
    // Interactable, enabled and on an active object: what a player can actually operate.
    bool IsInteractable() const;

    bool pressed() const { return pressed_; }
    bool highlighted() const { return highlighted_; }
    SelectionState currentState() const;
    // Tint to multiply the target graphic's colour by (white unless ColorTint).
    Vec4 CurrentTint() const;
    // Sprite to draw instead of the target image's own; empty: keep the image's sprite.
    const std::string& CurrentSprite() const;
    Graphic* TargetGraphic() const;
    RectTransform* rectTransform() const;

    // Held press. Down is refused unless IsInteractable(); Up always ends a hold in progress.
    // Both return whether the state changed.
    bool PointerDown();
    bool PointerUp();

    void OnPointerDown() override { PointerDown(); }
    void OnPointerUp() override { PointerUp(); }
    void OnPointerEnter() override { highlighted_ = true; }
    void OnPointerExit() override { highlighted_ = false; }

    void OnAttached() override;
    void OnDisable() override;

protected:
    virtual void OnPressed() {}
    virtual void OnReleased() {}
    // Object name for log lines.
    const std::string& ownerName() const;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool highlighted_ = false;
};

} // namespace engine
