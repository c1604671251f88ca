/*
 * Redraws a route line whose length follows its remaining points.
 */
#include "game/pickup/LineRender.h"

#include "engine/core/Log.h"

namespace game {

void LineRender::UpdateLineRender() {
    engine::LineRenderer* renderer = lineRenderer.get();
    if (!renderer) return;
    // Three points give four positions, so the line shortens with each removal.
    renderer->SetPositionCount(static_cast<int>(myPoints.size()) + 1);
    if (!myPoints.empty()) Draw(*renderer);
}

void LineRender::RemoveIndex() {
    if (!RemoveReached()) engine::Log::Warning("LineRender on '" + gameObject()->name + "': no waypoint left to remove");
}

} // namespace game
