#pragma once

#include "engine/math/Math.h"
#include "game/pickup/StopType.h"

#include <span>
#include <string>
#include <vector>

namespace scenes {

// Places on a pick-up route are metres along it from its start. The route is a centripetal
// Catmull-Rom curve through its control points, so it is never shorter than the straight
// pieces between them: a place within the pieces' length is always on the route.

// One bus stop. Offsets are in the route's frame where the bus halts: x to the right of the
// direction of travel, y up, z forward.
struct PickupStopEntry {
    enum class Side { Left, Right };
    game::StopType kind = game::StopType::Pick;
    float at = 0.0f;                      // metres along the route
    Side side = Side::Right;              // of the road the stop stands on
    int passengers = 0;                   // waiting (pick-up) or getting off (drop)
    engine::Vec3 door{1.5f, 0.0f, 2.0f};  // where passengers board or alight
    engine::Vec3 dropPoint{6.0f, 0.0f, 4.0f};   // where they walk to (drop stops)

    bool operator==(const PickupStopEntry&) const = default;
};

// A scripted car that crosses the route: along its own short route, or back and forth between
// two points. Its sensor volume lies `sensorAhead` metres in front of it; the bus entering it
// stops the car.
struct PickupTrafficEntry {
    enum class Drive { Route, BackAndForth };
    Drive drive = Drive::Route;
    std::vector<engine::Vec3> path;   // world positions
    float speed = 8.0f;               // metres per second
    float sensorAhead = 5.0f;
    engine::Vec3 sensorSize{3.0f, 2.0f, 4.0f};

    bool operator==(const PickupTrafficEntry&) const = default;
};

// A piece of scenery for the builder to place: a kind of PickupSceneryKinds(), its centre on the
// ground, its size and its turn about the vertical.
struct PickupSceneryEntry {
    std::string kind;
    engine::Vec3 position{0.0f};
    engine::Vec3 size{1.0f};
    float yaw = 0.0f;   // degrees

    bool operator==(const PickupSceneryEntry&) const = default;
};

// One kind of scenery and the sizes it comes in. Those that stand up (houses, trees) must keep
// off the road; flat ones (fields) may run up to it.
struct PickupSceneryKind {
    const char* name;
    engine::Vec3 minSize;
    engine::Vec3 maxSize;
    bool keepsOffRoad;
};
std::span<const PickupSceneryKind> PickupSceneryKinds();

// One level of the pick-up mode (scenes/data/pickup_levels.json); level k is entry k - 1.
struct PickupLevelEntry {
    std::string name;
    std::string setting;                     // "town" or "countryside"
    std::vector<engine::Vec3> route;         // control points, world positions
    std::vector<PickupStopEntry> stops;      // in route order
    std::vector<float> waypoints;            // metres along the route; [0] is the bus's placeholder
    std::vector<PickupTrafficEntry> traffic;
    std::vector<PickupSceneryEntry> scenery;

    // The length of the straight pieces between the control points: the route is at least this long.
    float RouteLength() const;

    bool operator==(const PickupLevelEntry&) const = default;
};

} // namespace scenes
