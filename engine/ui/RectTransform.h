#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// Where a widget sits inside its parent's rectangle. Anchors are fractions of the parent rect
// (equal min and max: a fixed-size widget pinned to a point; apart: it stretches with the
// parent); anchoredPosition places the pivot relative to the anchor point; sizeDelta is the
// size beyond the anchored span.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    void SetAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fill the parent rect exactly (panels, backgrounds).
    void Stretch() {
        SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        anchoredPosition = {0.0f, 0.0f};
        sizeDelta = {0.0f, 0.0f};
    }

    // The rectangle in the reference resolution of the canvas above (origin bottom-left, y up).
    // Ignores the transform's scale: tweened pops scale the drawing, not the layout. Without a
    // canvas above, the landscape reference resolution is the parent.
    Rect CanvasRect() const;
    // The canvas this widget belongs to (the nearest one up the hierarchy), or null.
    Canvas* canvas() const;

    // The rect of the parent: the nearest RectTransform above, or the canvas' full rect.
    Rect ParentRect() const;
};

} // namespace engine
