/*
 * Turns the canvas hierarchy into a flat series of UiNode visits, each carrying a layout
 * rectangle, an accumulated transform and a clip. Walk gathers and sorts the active root canvases,
 * then Visit recurses, giving each level its own copy of the parent's Frame so that siblings
 * cannot affect one another. One node_ is overwritten for every visit, so a visitor has to copy
 * whatever it wants to keep. ScreenRect does without the walk and goes straight from layout to
 * screen.
 */
#include "engine/ui/UiWalker.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine {

namespace {

// RectTransform::CanvasRect, one level at a time from the parent's rectangle.
Rect Layout(const Rect& parent, const RectTransform& rt) {
    // On one axis: parent 0 to 100, both anchors 0.5, sizeDelta 20, pivot 0.5, anchoredPosition
    // 10. Then lo and hi are 50, the size is 20, the pivot lands at 60 and the rectangle runs from
    // 50 to 70.
    const Vec2 lo = parent.min() + rt.anchorMin * parent.size();
    const Vec2 hi = parent.min() + rt.anchorMax * parent.size();
    const Vec2 size = (hi - lo) + rt.sizeDelta;
    const Vec2 pivotAt = lo + (hi - lo) * rt.pivot + rt.anchoredPosition;
    const Vec2 min = pivotAt - size * rt.pivot;
    return {min.x, min.y, size.x, size.y};
}

// Takes all four corners because a turn can make any of them the extreme one. The result is
// upright, so for a turned rectangle it is larger than the shape itself.
Rect ScreenBounds(const UiNode& n) {
    const Vec2 corners[4] = {n.ToScreen(n.rect.min()), n.ToScreen(n.rect.max()),
                             n.ToScreen({n.rect.xMin(), n.rect.yMax()}), n.ToScreen({n.rect.xMax(), n.rect.yMin()})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Rectangles that do not overlap give a zero size, not a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A scroll view's viewport clips what lies inside it.
bool ClipsChildren(const GameObject& g, const RectTransform* rt) {
    // A scroll view with no viewport assigned clips by its own rectangle. Otherwise the viewport
    // is recognised through its direct parent, so it has to be an immediate child of the scroll
    // view.
    if (auto* own = g.GetComponent<ScrollRect>(); own && !own->viewport) return true;
    const Transform* parent = g.transform().parent();
    if (!parent || !rt) return false;
    auto* scroll = parent->gameObject()->GetComponent<ScrollRect>();
    return scroll && scroll->viewport.get() == rt;
}

// Degrees the rotation turns the canvas plane's x axis, seen face on; the y axis stands in when
// x points at the viewer.
float PlaneTurn(const Quat& q) {
    const Vec3 x = q * Vec::right;
    if (x.x * x.x + x.y * x.y > 1e-6f) return std::atan2(x.y, x.x) * Mathf::Rad2Deg;
    const Vec3 y = q * Vec::up;
    // A turn by a takes the y axis to (-sin a, cos a), so negating its x gives the same angle the
    // x axis would.
    return std::atan2(-y.x, y.y) * Mathf::Rad2Deg;
}

} // namespace

Canvas* UiWalker::RootCanvas(const GameObject& object) {
    Canvas* root = nullptr;
    // Climbs to the top without stopping at the first canvas, so the outermost of nested canvases
    // wins.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

bool UiWalker::ScreenRect(const GameObject& object, const Vec2& screenSize, Rect& out) {
    Canvas* canvas = RootCanvas(object);
    auto* rt = object.GetComponent<RectTransform>();
    if (!canvas || !rt) return false;
    out = UiViewport::Fit(canvas->size(), screenSize.x, screenSize.y).ToScreen(rt->CanvasRect());
    return true;
}

void UiWalker::Walk(World& world, const Vec2& screenSize, UiVisitor& visitor) {
    canvases_.clear();
    world.ForEachObject([&](GameObject& g) {
        if (g.IsBeingDestroyed() || !g.activeInHierarchy()) return;
        if (Canvas* c = g.GetComponent<Canvas>(); c && c->isRootCanvas()) canvases_.push_back(c);
    });
    // Insertion sort: stable, and a handful of canvases never needs a scratch buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);

    Frame root;
    root.clip = {0.0f, 0.0f, screenSize.x, screenSize.y};
    for (Canvas* c : canvases_) {
        // Set once per canvas; all nodes visited below it share this view.
        node_.view = UiViewport::Fit(c->size(), screenSize.x, screenSize.y);
        root.rect = c->rect();
        Visit(*c->gameObject(), root, true, visitor);
    }
}

void UiWalker::Visit(GameObject& g, const Frame& parent, bool isRoot, UiVisitor& visitor) {
    // activeSelf is enough here: Walk has checked the root's ancestors, and the recursion never
    // gets below an inactive object.
    if (!g.activeSelf() || g.IsBeingDestroyed()) return;
    auto* rt = g.GetComponent<RectTransform>();
    Frame f = parent;
    // A root canvas keeps the rectangle Walk gave it; its own rotation and scale are not applied.
    if (!isRoot) {
        const Transform& t = g.transform();
        if (t.localRotation != Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
            f.rotation = parent.rotation * t.localRotation;
            f.turn = PlaneTurn(f.rotation);
        }
        if (rt) f.rect = Layout(parent.rect, *rt);
        // An object without a RectTransform (a needle's pivot) turns about its parent's centre.
        const Vec2 pivot = rt ? f.rect.min() + rt->pivot * f.rect.size() : f.rect.center();
        // The inherited map already holds the parent's turn, so only the difference is added:
        // parent at 30 degrees, child at 75, adds 45.
        const float turn = f.turn - parent.turn;
        const Vec2 scale{t.localScale.x, t.localScale.y};
        if (turn != 0.0f || scale != Vec2(1.0f)) f.map = f.map * UiAffine::About(pivot, turn, scale);
        if (auto* s = rt ? g.GetComponent<Selectable>() : nullptr; s && s->pressed())
            f.map = f.map * UiAffine::Translation({0.0f, -kPressDepth});
    }

    node_.object = &g;
    node_.rect = f.rect;
    node_.map = f.map;
    node_.clip = f.clip;
    visitor.Visit(node_);

    // Narrowed after the visit, so the clipping object itself is still under its parent's clip. It
    // has to come before the loop, as the children overwrite node_.
    if (ClipsChildren(g, rt)) f.clip = Intersect(f.clip, ScreenBounds(node_));
    const auto& children = g.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) Visit(*children[i]->gameObject(), f, false, visitor);
}

} // namespace engine
