#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UiNode.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class World;

// Walks the interface of every loaded scene in drawing order: root canvases by sort order
// (ties keep scene order, the kept scene's first), and inside a canvas each object before its
// children, children in sibling order. Layout follows RectTransform::CanvasRect; on top of it
// each widget's rotation about z and its scale turn and scale it (and its children) about its
// pivot, and a pressed control sinks by pressDepth canvas units, children included. A turn is
// the object's rotation relative to its canvas, seen face on: the angle its x axis makes in the
// canvas plane, so a needle turned about its own y under a pivot tipped towards the viewer
// sweeps its dial as it would in 3D.
class UiWalker {
public:
    static constexpr float kPressDepth = 6.0f;

    void Walk(World& world, const Vec2& screenSize, UiVisitor& visitor);

    // Where a widget lands on the screen with its canvas fitted to screenSize (layout only, no
    // turns or scales). False when the object is not under a canvas.
    static bool ScreenRect(const GameObject& object, const Vec2& screenSize, Rect& out);
    // The root canvas above an object, or null.
    static Canvas* RootCanvas(const GameObject& object);

private:
    struct Frame {
        Rect rect;
        UiAffine map;
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};   // relative to the canvas
        float turn = 0.0f;                        // in-plane degrees of that rotation
        Rect clip;
    };
    void Visit(GameObject& object, const Frame& parent, bool isRoot, UiVisitor& visitor);

    std::vector<Canvas*> canvases_;   // kept between walks so a frame does not allocate
    UiNode node_;
};

} // namespace engine
