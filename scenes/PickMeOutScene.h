#pragma once

#include "engine/core/Scene.h"

namespace scenes {

// The portrait pick-up mode: every level of the content file laid out (its road, stops with
// their passengers, route line, crossing traffic and scenery; only the one in play is shown),
// the bus on the level's route with its follow camera, and the 1080x1920 interface of
// BusArivalController and Bus.
void BuildPickMeOutScene(engine::Scene& scene);

namespace pickmeout {
// Names the scene's objects are found by (tests, the autopilot).
inline constexpr const char* kController = "BusArivalController";
inline constexpr const char* kBus = "Bus";
inline constexpr const char* kBusTag = "Player";
inline constexpr const char* kTrafficTag = "Traffic";
inline constexpr const char* kRouteLine = "RouteLine";
inline constexpr const char* kDriveButton = "DriveBtn";
} // namespace pickmeout

} // namespace scenes
