#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/LineRenderer.h"

#include <vector>

namespace game {

// What the two route lines (LineRendererClass, LineRender) share. The waypoints are the line
// object's children; myPoints holds their world positions in child order, entry 0 standing in
// for the bus, and the nearest remaining waypoint is always entry 1.
class RouteLine : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;   // the object's own, found at start
    engine::Ref<engine::GameObject> car;              // the bus
    std::vector<engine::Vec3> myPoints;

    void Start() override;
    void Update() override { UpdateLineRender(); }
    void OnOriginShift(const engine::Vec3& offset) override;

    virtual void UpdateLineRender() = 0;

protected:
    // Writes the line into the renderer's first myPoints.size() + 1 positions: the points, then
    // the last point once more; position 0 lies under the car at the height of the first point.
    // The caller has checked there is a point and set the position count.
    void Draw(engine::LineRenderer& renderer) const;
    // Drops entry 1 and the line's child 1, which must keep matching each other. The child is
    // taken off the line and switched off at once (destroying waits for the end of the frame),
    // so a second removal in the same step reaches the next waypoint and the removed one hears
    // nothing more. False when there is no entry 1.
    bool RemoveReached();
    virtual const char* behaviourName() const = 0;
};

} // namespace game
