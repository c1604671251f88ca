/*
 * Works out a widget's rectangle from its parent's. CanvasRect and ParentRect call each other up
 * the hierarchy until a root canvas or the top, and nothing is cached, so a changed anchor shows
 * at the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Rect RectTransform::ParentRect() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt->CanvasRect();
    Canvas* c = canvas();
    return c ? c->rect() : Rect{0.0f, 0.0f, Canvas::kLandscape.x, Canvas::kLandscape.y};
}

Rect RectTransform::CanvasRect() const {
    // A root canvas is the whole reference area, whatever its own anchors say.
    if (auto* own = gameObject()->GetComponent<Canvas>(); own && own->isRootCanvas())
        return own->rect();

    Rect parent = ParentRect();
    Vec2 anchorLo = parent.min() + anchorMin * parent.size();
    Vec2 anchorHi = parent.min() + anchorMax * parent.size();
    Vec2 size = (anchorHi - anchorLo) + sizeDelta;
    Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    // On x, with a parent 800 wide from 0, anchors 0 and 1, pivot 0.5 and sizeDelta -20: size is
    // 780, the pivot is at 400 and the left edge at 10.
    Vec2 lo = pivotAt - size * pivot;
    return {lo.x, lo.y, size.x, size.y};
}

} // namespace engine
