#pragma once

#include "engine/core/World.h"

#include <vector>

namespace scenes {

enum class TrafficCarKind { Sedan = 0, Hatchback, Van, BoxTruck, SportsCar, Pickup };
inline constexpr int kTrafficCarKindCount = 6;
const char* TrafficCarName(TrafficCarKind kind);

// Sizes the highway relies on: a car's pass volume reaches this far to each side of its lane
// centre, its horn volume this far behind its tail. Both move with the car, so even swung by a
// lane change's yaw from an outer lane they must stay clear of the off-road volumes (touching
// one switches the car off).
namespace trafficcar {
inline constexpr float kPassHalfWidth = 4.0f;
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
