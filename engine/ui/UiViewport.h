#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

// Where a canvas lands in a window: its reference resolution scaled uniformly to fit and
// centred, so a portrait canvas on a landscape screen is letterboxed instead of stretched.
// Screen coordinates have their origin at the window's top-left corner, y down; canvas
// coordinates at the canvas' bottom-left corner, y up.
struct UiViewport {
    Vec2 reference{1920.0f, 1080.0f};
    float scale = 1.0f;
    Vec2 offset{0.0f, 0.0f};   // screen position of the canvas' top-left corner

    static UiViewport Fit(const Vec2& reference, float screenWidth, float screenHeight);

    Vec2 ToScreen(const Vec2& canvasPoint) const {
        return {offset.x + canvasPoint.x * scale, offset.y + (reference.y - canvasPoint.y) * scale};
    }
    Vec2 ToCanvas(const Vec2& screenPoint) const {
        return {(screenPoint.x - offset.x) / scale, reference.y - (screenPoint.y - offset.y) / scale};
    }
    // The screen rectangle of a canvas rectangle: x, y is its top-left corner.
    Rect ToScreen(const Rect& canvasRect) const {
        Vec2 topLeft = ToScreen(Vec2(canvasRect.x, canvasRect.yMax()));
        return {topLeft.x, topLeft.y, canvasRect.width * scale, canvasRect.height * scale};
    }
};

} // namespace engine
