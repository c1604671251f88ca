#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

Vec2 Canvas::referenceSize() const {
    float longSide = std::max(referenceResolution.x, referenceResolution.y);
    float shortSide = std::min(referenceResolution.x, referenceResolution.y);
    return portrait ? Vec2(shortSide, longSide) : Vec2(longSide, shortSide);
}

Vec2 Canvas::size() const {
    const Vec2 ref = referenceSize();
    if (!expandToScreen || Screen::width <= 0 || Screen::height <= 0 || ref.x <= 0.0f || ref.y <= 0.0f) return ref;
    // Keep the reference side that is short for the screen and grow the other, so the canvas
    // has the screen's shape and edge anchors land on the screen's edges.
    // The screen's orientation says which way the picture is turned even before the window has
    // followed it (and in headless runs, which keep the landscape size).
    const float longSide = static_cast<float>(std::max(Screen::width, Screen::height));
    const float shortSide = static_cast<float>(std::min(Screen::width, Screen::height));
    const bool tall = Screen::portrait() || Screen::height > Screen::width;
    const float screenAspect = Screen::width == Screen::height ? 1.0f : tall ? shortSide / longSide : longSide / shortSide;
    if (screenAspect > ref.x / ref.y) return {ref.y * screenAspect, ref.y};
    return {ref.x, ref.x / screenAspect};
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnAttached() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

} // namespace engine
