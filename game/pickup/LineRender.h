#pragma once

#include "game/pickup/RouteLine.h"

namespace game {

// The other route line: the same waypoints as LineRendererClass, but the renderer's position
// count follows the points every frame, and waypoints go only through RemoveIndex(), which the
// scene binds (a TriggerEvent on each waypoint, say).
class LineRender : public RouteLine {
public:
    int CurrentPoint = 0;

    // Redraws the line; with only the placeholder left it is one piece from the bus to it.
    void UpdateLineRender() override;
    // Takes the nearest remaining waypoint (index 1) away. With none left there is nothing to
    // take: that is logged, and the placeholder stays.
    void RemoveIndex();

protected:
    const char* behaviourName() const override { return "LineRender"; }
};

} // namespace game
