#pragma once

#include "engine/core/World.h"

#include <vector>

namespace scenes {

enum class TrafficCarKind { Sedan = 0, Hatchback, Van, BoxTruck, SportsCar, Pickup };
inline constexpr int kTrafficCarKindCount = 6;
const char* TrafficCarName(TrafficCarKind kind);

// Sizes the highway relies on: a car's pass volume reaches this far to each side of its lane
// centre, so from an outer lane it still spans the far shoulder and every car the bus passes on
// the road pays, whichever lanes the two are in. Off-road volumes switch a car off only when its
// body touches one. The horn volume reaches this far behind the car's tail.
namespace trafficcar {
inline constexpr float kPassHalfWidth = 20.0f;
inline constexpr float kHornReach = 20.0f;
inline constexpr float kHornHalfWidth = 1.5f;
inline constexpr float kProbeHeight = 0.6f;
} // namespace trafficcar

// One traffic vehicle: a dynamic body with a solid box on the object carrying the
// TrafficVehicle (tag and layer "TrafficCar"), wheels spun through hubs and WheelRotation,
// head, brake and signal lights, a "TrafficCar" trigger around it that the bus leaves once it
// has passed, and a "Horn" trigger behind it. The pivot is where the wheels meet the road.
engine::Prefab TrafficCarPrefab(TrafficCarKind kind);
// One of each kind.
std::vector<engine::Prefab> TrafficCarPrefabs();

} // namespace scenes
