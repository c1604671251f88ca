#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;

// Something the interface draws: text or an image. Disabling it hides the drawing but keeps
// the object (the game disables number labels on locked level buttons this way).
class Graphic : public Behaviour {
public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};   // rgba; w is alpha
    // Whether the pointer can hit this graphic; decorations and labels over a button turn it off.
    bool raycastTarget = true;

    void SetAlpha(float alpha) { color.w = Mathf::Clamp01(alpha); }
    RectTransform* rectTransform() const;
    // Drawn this frame: enabled, on an active object, and not fully transparent.
    bool isVisible() const { return isActiveAndEnabled() && color.w > 0.0f; }

    void OnAttached() override;
};

} // namespace engine
