/*
 * Forwards each trigger entry to the line, if one is set.
 */
#include "game/pickup/WaypointSphere.h"

namespace game {

void WaypointSphere::OnTriggerEnter(engine::Collider&) {
    if (LineRendererClass* line = parentObj.get()) line->RemoveNearest();
}

} // namespace game
