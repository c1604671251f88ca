#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

Vec2 Canvas::size() const {
    float longSide = std::max(referenceResolution.x, referenceResolution.y);
    float shortSide = std::min(referenceResolution.x, referenceResolution.y);
    return portrait ? Vec2(shortSide, longSide) : Vec2(longSide, shortSide);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnAttached() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

} // namespace engine
