/*
 * Tracks whether a widget is usable, held or highlighted, and derives its state, tint and sprite
 * from those flags on each call. PointerDown and PointerUp change the held flag and call OnPressed
 * and OnReleased in pairs; switching the widget off or disabling it goes through PointerUp too, so
 * a derived class sees the release.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// CurrentSprite returns a reference, so its no-swap answer must be an object that outlives the
// call.
const std::string kNoSprite;
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value) {
        PointerUp();
        highlighted_ = false;
    }
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && !gameObject()->IsBeingDestroyed();
}

SelectionState Selectable::currentState() const {
    // The order decides: disabled hides a hold, and a hold hides the highlight.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (highlighted_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Vec4 Selectable::CurrentTint() const {
    if (transition != SelectableTransition::ColorTint) return Vec4(1.0f);
    Vec4 c = colors.normalColor;
    switch (currentState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    // The multiplier scales alpha too: at 1.5 the default disabled colour goes from 0.78 and 0.5
    // to 1 (clamped from 1.17) and 0.75.
    return glm::clamp(c * colors.colorMultiplier, Vec4(0.0f), Vec4(1.0f));
}

const std::string& Selectable::CurrentSprite() const {
    if (transition != SelectableTransition::SpriteSwap) return kNoSprite;
    switch (currentState()) {
    case SelectionState::Normal: return kNoSprite;
    case SelectionState::Highlighted: return spriteState.highlightedSprite;
    case SelectionState::Pressed: return spriteState.pressedSprite;
    case SelectionState::Disabled: return spriteState.disabledSprite;
    }
    return kNoSprite;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject()->GetComponent<Graphic>();
}

RectTransform* Selectable::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

bool Selectable::PointerDown() {
    // A second press during a hold is refused, so OnPressed runs once per hold.
    if (pressed_ || !IsInteractable()) return false;
    pressed_ = true;
    OnPressed();
    return true;
}

bool Selectable::PointerUp() {
    if (!pressed_) return false;
    pressed_ = false;
    OnReleased();
    return true;
}

void Selectable::OnAttached() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Selectable::OnDisable() {
    // A panel hidden under a held finger must not leave the horn blowing.
    PointerUp();
    highlighted_ = false;
}

const std::string& Selectable::ownerName() const { return gameObject()->name; }

} // namespace engine
