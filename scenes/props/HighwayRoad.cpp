/*
 * Assembles the endless road in one scene: it creates the track spawner, the lane markers and the
 * traffic spawner, fills the spawners' pools with prefabs and points both at one target. The
 * spawners' own methods then lay the segments and place the cars, so pools, lanes and target are
 * set before either is started.
 */
#include "scenes/props/HighwayRoad.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/traffic/TrackSpawner.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/LaneMarkers.h"
#include "scenes/props/RoadSegmentProps.h"
#include "scenes/props/TrafficCarProps.h"

#include <algorithm>

namespace scenes {

HighwayRoad BuildHighwayRoad(engine::Scene& scene, const HighwayRoadOptions& options) {
    if (!engine::PhysicsWorld::Current())
        engine::Log::Error("BuildHighwayRoad: no physics world is installed; road and traffic will not collide");
    DefineGameLayers();
    HighwayRoad road;

    engine::GameObject* trackObject = scene.CreateGameObject("TrackSpawner");
    road.track = trackObject->AddComponent<game::TrackSpawner>();
    // The painted markings follow the traffic's lane type, so two-way traffic gets a road with the
    // double centre line.
    const RoadDirections directions = options.laneType == game::TrafficSpawner::LaneType::TwoWays
                                          ? RoadDirections::TwoWay
                                          : RoadDirections::OneWay;
    if (options.environment >= 0)
        road.track->patches.assign(kEnvironmentCount, RoadSegmentPrefab(options.environment, directions));
    else road.track->patches = RoadSegmentPrefabs(directions);
    // The slots' contents are replaced by the environment's segment; only their count matters.
    int slots = std::max(options.trackSlots, road.track->initialSpawnCount);
    road.track->trackTemplates.assign(static_cast<std::size_t>(slots), road.track->patches.front());

    engine::GameObject* lanesObject = scene.CreateGameObject("TrafficLanes");
    road.lanes = BuildLaneMarkers(scene, &lanesObject->transform());

    engine::GameObject* trafficObject = scene.CreateGameObject("TrafficSpawner");
    road.traffic = trafficObject->AddComponent<game::TrafficSpawner>();
    game::TrafficSpawner& traffic = *road.traffic;
    traffic.trafficLanes = road.lanes;
    traffic.laneType = options.laneType;
    // Rows are counted one car short of maxSpawnCointInRow: 10 rows with a maximum of 4 would need
    // 30 cars, and 4 spares make a pool of 34. The clamps stop a small maximum or a negative spare
    // count from shrinking the pool.
    const int inPlay = traffic.initialSpawnCount * std::max(0, traffic.maxSpawnCointInRow - 1);
    const int poolSize = inPlay + std::max(0, options.spareVehicles);
    std::vector<engine::Prefab> kinds = TrafficCarPrefabs();
    traffic.AI_VehicleTemplates.reserve(static_cast<std::size_t>(poolSize));
    // Cycling through the kinds keeps the mix even: their counts in the pool differ by at most
    // one.
    for (int i = 0; i < poolSize; ++i) traffic.AI_VehicleTemplates.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()]);

    road.target = options.target;
    if (!road.target) road.target = scene.CreateGameObject("TargetStandIn");
    road.track->_Target = road.target;
    traffic._Target = road.target;

    // With start off nothing is laid here, and the caller has to make these two calls itself.
    if (options.start) {
        road.track->SpawnInitialTracks();
        traffic.InitializeSpawning();
    }
    return road;
}

} // namespace scenes
