#pragma once

#include "engine/ui/Rect.h"
#include "engine/ui/UiAffine.h"
#include "engine/ui/UiViewport.h"

namespace engine {

class GameObject;

// One interface object as the walker reaches it: its layout rectangle in canvas units, the map
// its parents' and its own turns and scales make of it, where its canvas lands on the screen,
// and the screen rectangle its drawing is clipped to (scroll views clip their content).
struct UiNode {
    GameObject* object = nullptr;
    Rect rect;
    UiAffine map;
    UiViewport view;
    Rect clip;   // screen, x, y top-left

    Vec2 ToScreen(const Vec2& canvasPoint) const { return view.ToScreen(map.Apply(canvasPoint)); }
};

// Called for every active interface object, in drawing order (later ones lie on top).
class UiVisitor {
public:
    virtual ~UiVisitor() = default;
    virtual void Visit(const UiNode& node) = 0;
};

} // namespace engine
