#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

// Root of an interface: widgets below it are laid out in its reference resolution, grown in one
// direction to the screen's shape (a 4:3 window gives a 1920×1440 canvas, 21:9 a 2520×1080 one),
// so a widget anchored to an edge or a corner sits on the window's edge or corner whatever its
// shape, and a stretched backdrop covers the whole window. The screen turns between landscape
// and portrait, so the canvas keeps one resolution and an orientation flag; the drawing layer
// scales the result to the window.
class Canvas : public Component {
public:
    static constexpr Vec2 kLandscape{1920.0f, 1080.0f};

    Vec2 referenceResolution = kLandscape;   // either order; the flag decides which side is long
    bool portrait = false;
    int sortOrder = 0;                       // higher draws on top and takes the pointer first

    bool expandToScreen = true;              // off: exactly the reference size, letterboxed

    // Reference resolution in the current orientation: 1920×1080 or 1080×1920 by default.
    Vec2 referenceSize() const;
    // The canvas as laid out: the reference size grown to the screen's shape.
    Vec2 size() const;
    Rect rect() const { return {0.0f, 0.0f, size().x, size().y}; }
    // True when no canvas sits above this one (a nested canvas is laid out like any widget).
    bool isRootCanvas() const;

    void OnAttached() override;
};

} // namespace engine
