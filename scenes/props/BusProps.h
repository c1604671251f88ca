#pragma once

#include "engine/core/World.h"
#include "scenes/VehicleEntry.h"

#include <vector>

namespace scenes {

// Sizes the highway relies on. The pivot is the centre of mass and rides kRideHeight above the
// road; the body's box starts kBodyBottom below the pivot, clear of the road.
namespace bus {
inline constexpr float kRideHeight = 0.92f;
inline constexpr float kBodyBottom = -0.3f;
inline constexpr float kWidth = 2.5f;
// The forward rays run this far below the pivot: under the bus's own box, through the traffic's.
inline constexpr float kForwardRayDrop = 0.4f;
// The picture the rear-view camera draws into; the interface's mirror image shows it by name.
inline constexpr const char* kRearViewTexture = "rear_view";
} // namespace bus

// The player's bus of one catalogue entry: root "Bus_<id>" tagged and layered "Player" with the
// Rigidbody and the one solid BoxCollider (a second collider would count every pass twice), the
// car-physics controller with four wheels, EndlessVehicleControl, AngleAdjuster, VehicleLight
// over animated headlights, an engine sound, the rear-view mirror (hidden until a chase run
// shows it) and the camera rig. The body is drawn with the entry's first paint.
engine::Prefab BusPrefab(const VehicleEntry& entry);
// The same bus to look at (the garage's stage): root "BusModel_<id>" with the body, wheels and
// lamps only; no collider, body, controller, camera or sound.
engine::Prefab BusModelPrefab(const VehicleEntry& entry);
// One per entry, in catalogue order (the order GameManager::selectedPlayer indexes).
std::vector<engine::Prefab> BusPrefabs(const std::vector<VehicleEntry>& catalogue);

} // namespace scenes
