#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/traffic/TrafficSpawner.h"

#include <vector>

namespace game {
class TrackSpawner;
}

namespace scenes {

struct HighwayRoadOptions {
    // -1: TrackSpawner picks the saved environment, as in play; 0..3: always that environment.
    int environment = -1;
    // The traffic's directions and the road's markings with them.
    game::TrafficSpawner::LaneType laneType = game::TrafficSpawner::LaneType::OneWay;
    int trackSlots = 4;          // road segments in the pool (at least the spawner's initialSpawnCount)
    int spareVehicles = 4;       // pool headroom over initialSpawnCount × (maxSpawnCointInRow − 1)
    // The player's vehicle. Null: a bare stand-in transform "TargetStandIn" at the origin.
    engine::GameObject* target = nullptr;
    // Lay the road and place the first rows now. The gameplay start-up leaves this off and does
    // it itself once its bus stands at the spawn point.
    bool start = true;
};

struct HighwayRoad {
    game::TrackSpawner* track = nullptr;
    game::TrafficSpawner* traffic = nullptr;
    std::vector<engine::Ref<engine::GameObject>> lanes;
    engine::GameObject* target = nullptr;
};

// The endless road and its traffic: "TrackSpawner" with one segment per environment in
// `patches`, "TrafficSpawner" with a pool of traffic cars (all kinds, cycled), the lane markers
// under "TrafficLanes", and the target. Needs the engine's PhysicsWorld to be installed.
HighwayRoad BuildHighwayRoad(engine::Scene& scene, const HighwayRoadOptions& options = {});

} // namespace scenes
