#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/pickup/LineRendererClass.h"

namespace game {

// One waypoint of a LineRendererClass line, with a trigger volume on its object: anything that
// enters it takes the line's nearest remaining waypoint away (not necessarily this one, so
// waypoints are met in route order).
class WaypointSphere : public engine::Behaviour {
public:
    engine::Ref<LineRendererClass> parentObj;

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
