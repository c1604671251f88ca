/*
 * Sizes the route line once and redraws it while waypoints remain.
 */
#include "game/pickup/LineRendererClass.h"

namespace game {

void LineRendererClass::Start() {
    RouteLine::Start();
    if (engine::LineRenderer* renderer = lineRenderer.get()) {
        // Sized before the first draw, which needs the positions to exist.
        renderer->SetPositionCount(static_cast<int>(myPoints.size()) + 1);
        UpdateLineRender();
    }
}

void LineRendererClass::UpdateLineRender() {
    if (engine::LineRenderer* renderer = lineRenderer.get(); renderer && myPoints.size() > 1) Draw(*renderer);
}

} // namespace game
