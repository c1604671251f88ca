#pragma once

#include "engine/core/World.h"

#include <vector>

namespace scenes {

// Environment numbers as the saved progress has them.
enum class Environment { Greenland = 0, Snow = 1, City = 2, Desert = 3 };
inline constexpr int kEnvironmentCount = 4;
// Inline, so the content reader needs none of the road's building code.
constexpr const char* EnvironmentName(int environment) {
    switch (environment) {
    case 0: return "Greenland";
    case 1: return "Snow";
    case 2: return "City";
    case 3: return "Desert";
    default: return "Unknown";
    }
}

// The colour of the ground beside an environment's road (menus draw their pictures of it).
engine::Vec3 RoadGroundColor(int environment);

// Road geometry: four 4-unit lanes between x = -8 and 8, a 2-unit shoulder each side, the road's
// top at y = 0. A segment runs from its pivot at z = 0 to z = kSegmentLength.
namespace road {
inline constexpr float kSegmentLength = 200.0f;
inline constexpr float kLaneWidth = 4.0f;
inline constexpr float kRoadHalfWidth = 8.0f;
inline constexpr float kShoulderWidth = 2.0f;
inline constexpr float kDeadZoneInnerX = 12.5f;   // off-road volumes start here, each side
inline constexpr float kDeadZoneWidth = 10.0f;
} // namespace road

// Which way the lanes run, for the markings: a two-way road has a double yellow centre line, a
// one-way road white dashed lines between all its lanes.
enum class RoadDirections { OneWay, TwoWay };

// One road segment of an environment (0..3; anything else is logged and gets greenland): the
// solid road, lane markings, shoulders, "DeadZone" trigger volumes beside it and its scenery.
engine::Prefab RoadSegmentPrefab(int environment, RoadDirections directions = RoadDirections::OneWay);
// Index = environment number, as TrackSpawner::patches wants them.
std::vector<engine::Prefab> RoadSegmentPrefabs(RoadDirections directions = RoadDirections::OneWay);

} // namespace scenes
