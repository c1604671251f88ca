/*
 * Scrolls by shifting the content's anchoredPosition and keeps no position of its own: the
 * normalized value is worked out from the two rectangles whenever it is asked for. Setters turn a
 * fraction into a target corner, drags add an offset to the present one, and both end in
 * MoveContentTo, which clamps, moves and notifies.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Geometry {
    Rect view;
    Rect content;
    Vec2 hidden;   // how much of the content does not fit, per axis (never negative)
};

bool Measure(const ScrollRect& s, RectTransform* content, Geometry& g) {
    if (!content) return false;
    RectTransform* view = s.viewport.get();
    if (!view) view = s.gameObject()->GetComponent<RectTransform>();
    if (!view) return false;
    g.view = view->CanvasRect();
    g.content = content->CanvasRect();
    g.hidden = glm::max(g.content.size() - g.view.size(), Vec2(0.0f));
    return true;
}

} // namespace

void ScrollRect::OnAttached() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Vec2 ScrollRect::normalizedPosition() const {
    Geometry g;
    if (!Measure(*this, content.get(), g)) return {0.0f, 0.0f};
    Vec2 n{0.0f, 0.0f};
    // With a view 400 wide from x 0 and content 1000 wide from x -150, hidden is 600 and n.x is
    // 0.25. An axis with nothing hidden stays 0, which also avoids dividing by zero.
    if (g.hidden.x > 0.0f) n.x = Mathf::Clamp01((g.view.xMin() - g.content.xMin()) / g.hidden.x);
    if (g.hidden.y > 0.0f) n.y = Mathf::Clamp01((g.view.yMin() - g.content.yMin()) / g.hidden.y);
    return n;
}

void ScrollRect::MoveContentTo(const Vec2& targetMin, bool moveX, bool moveY) {
    RectTransform* c = content.get();
    Geometry g;
    if (!Measure(*this, c, g)) return;
    Vec2 before = normalizedPosition();
    // Keep the content between "left/bottom edge at the viewport's" and "right/top edge at it".
    Vec2 lo = g.view.min() - g.hidden;
    Vec2 hi = g.view.min();
    Vec2 target = glm::clamp(targetMin, lo, hi);
    Vec2 delta = target - g.content.min();
    // Content that fits on an axis stays where the layout put it.
    moveX = moveX && g.hidden.x > 0.0f;
    moveY = moveY && g.hidden.y > 0.0f;
    // CanvasRect adds anchoredPosition unscaled, so a shift by delta moves the rectangle by the
    // same amount.
    if (moveX) c->anchoredPosition.x += delta.x;
    if (moveY) c->anchoredPosition.y += delta.y;
    Vec2 after = normalizedPosition();
    // Compared after clamping, so a drag against the edge raises no event.
    if (after != before) onValueChanged.Invoke(after);
}

void ScrollRect::SetNormalized(const Vec2& position, bool moveX, bool moveY) {
    Geometry g;
    if (!Measure(*this, content.get(), g)) return;
    Vec2 n = position;
    moveX = moveX && !std::isnan(n.x);
    moveY = moveY && !std::isnan(n.y);
    // An axis left out, or given NaN, gets a 0 that its false flag keeps from being applied.
    n = glm::clamp(glm::vec2(moveX ? n.x : 0.0f, moveY ? n.y : 0.0f), Vec2(0.0f), Vec2(1.0f));
    MoveContentTo(g.view.min() - n * g.hidden, moveX, moveY);
}

void ScrollRect::SetNormalizedPosition(const Vec2& position) { SetNormalized(position, true, true); }
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalized({x, 0.0f}, true, false); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalized({0.0f, y}, false, true); }

void ScrollRect::ScrollBy(const Vec2& delta) {
    Geometry g;
    // Drags need the component active and enabled; the setters work without that.
    if (!isActiveAndEnabled() || !Measure(*this, content.get(), g)) return;
    MoveContentTo(g.content.min() + delta, horizontal, vertical);
}

} // namespace engine
