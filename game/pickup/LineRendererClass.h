#pragma once

#include "game/pickup/RouteLine.h"

namespace game {

// The pick-up mode's route line: from under the bus through the waypoints still ahead. Each
// waypoint carries a WaypointSphere that takes the nearest one away when anything enters it.
// The renderer's position count is set once, so after removals its tail keeps repeating the
// last waypoint.
class LineRendererClass : public RouteLine {
public:
    float dist = 0.0f;

    void Start() override;
    // Redraws the line; nothing changes while at most one point is left.
    void UpdateLineRender() override;
    // The nearest remaining waypoint (index 1) goes, whichever was entered; with only the
    // placeholder left there is nothing to take.
    void RemoveNearest() { RemoveReached(); }

protected:
    const char* behaviourName() const override { return "LineRendererClass"; }
};

} // namespace game
