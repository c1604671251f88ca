/*
 * Finds the topmost graphic under a screen point and the object that handles pointer events for
 * it. Cast resets the point and the hit, then walks the world with itself as visitor; each
 * matching Visit replaces the earlier hit.
 */
#include "engine/ui/UiRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

UiRaycaster::Hit UiRaycaster::Cast(World& world, const Vec2& screenSize, const Vec2& point) {
    point_ = point;
    hit_ = nullptr;
    walker_.Walk(world, screenSize, *this);
    Hit h;
    h.graphic = hit_;
    h.handler = hit_ ? PointerEvents::FindHandler(*hit_) : nullptr;
    return h;
}

void UiRaycaster::Visit(const UiNode& n) {
    if (!n.clip.Contains(point_)) return;
    bool takes = false;
    for (const auto& c : n.object->components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) {
            takes = true;
            break;
        }
    if (!takes) return;
    UiAffine inverse;
    // A map without an inverse, such as a scale of zero, leaves no area to hit.
    if (!n.map.Invert(inverse)) return;
    if (n.rect.Contains(inverse.Apply(n.view.ToCanvas(point_)))) hit_ = n.object;   // later ones lie on top
}

} // namespace engine
