/*
 * Computes the uniform scale and centring offset that fit a canvas into a window.
 */
#include "engine/ui/UiViewport.h"

namespace engine {

UiViewport UiViewport::Fit(const Vec2& reference, float screenWidth, float screenHeight) {
    UiViewport v;
    v.reference = reference;
    // The negated test also catches NaN; the scale then stays 1, so ToCanvas has no zero to divide
    // by.
    if (!(reference.x > 0.0f && reference.y > 0.0f && screenWidth > 0.0f && screenHeight > 0.0f)) return v;
    v.scale = std::min(screenWidth / reference.x, screenHeight / reference.y);
    v.offset = {(screenWidth - reference.x * v.scale) * 0.5f, (screenHeight - reference.y * v.scale) * 0.5f};
    return v;
}

} // namespace engine
