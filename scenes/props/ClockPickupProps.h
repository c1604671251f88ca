#pragma once

#include "engine/core/World.h"

namespace scenes {

// A clock pickup of the time mode: root "ClockPickup", a static trigger volume tagged and
// layered "Timer" standing on the road (the bus drives through it and switches it off), and a
// clock face facing the driver. Its pivot is on the road's top.
engine::Prefab ClockPickupPrefab();

} // namespace scenes
