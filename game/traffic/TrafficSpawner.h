#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "game/core/Scenes.h"

#include <vector>

namespace game {

// Fills the highway with rows of pooled traffic ahead of the target, takes away what the
// target has left behind, and buys one new row for every row's worth of vehicles passed.
class TrafficSpawner : public engine::Behaviour {
public:
    enum class SpawnType { none = 0, Sequencial = 1, Random = 2 };
    enum class LaneType { OneWay = 0, TwoWays = 1 };
    // Which way a mode's traffic runs: only the one-way mode drives one way. The scene lays the
    // road's markings and the controller sets the spawner from this one rule.
    static LaneType LaneTypeForMode(int mode) { return mode == kOneWay ? LaneType::OneWay : LaneType::TwoWays; }

    // Traffic this far from the target (oldest, or rearmost same-direction vehicle) stops.
    static constexpr float kStopDistance = 350.0f;
    // The first row stands this far ahead of the target, so a run meets traffic within seconds.
    static constexpr float kFirstRowAhead = 120.0f;

    // The registered spawner; if none is, the loaded scene's spawner (which is then registered).
    static TrafficSpawner* Instance();

    std::vector<engine::Ref<engine::GameObject>> trafficLanes;   // left to right
    std::vector<engine::Prefab> AI_VehicleTemplates;
    bool stopAllVevhicles = false;
    std::vector<engine::Ref<engine::GameObject>> AI_Vehicles;
    SpawnType spawnType = SpawnType::none;
    LaneType laneType = LaneType::OneWay;
    engine::Ref<engine::GameObject> _Target;
    int minSpawnCointInRow = 1;
    int maxSpawnCointInRow = 4;   // excluded
    int initialSpawnCount = 4;
    float nextVehicleDistance = 100.0f;
    int vehicleSpawnCount = 0;
    int waveCount = 0;
    bool isInitial = true;
    engine::Vec3 vehiclePosition{0.0f};
    engine::Vec3 forwardPosition{0.0f};
    engine::Vec3 rightPosition{0.0f};
    std::vector<engine::Ref<engine::GameObject>> vehicleSpawned;
    std::vector<int> horizontalPositions;
    std::vector<int> vehiclesInRow;   // queue of row sizes, oldest first
    int spawnVehiclesInRow = 1;
    int positionIndex = 0;
    int vehiclesPassed = 0;

    void InitializeSpawning();
    void SpawnVehicels();
    void FillPositions();
    int FrontVehicleIndex() const;
    int FirstVehicleIndex() const;
    // A free pool index, or -1 when every instance is in play (or the pool is empty).
    int GetVehicleIndex();
    void SetVehiclePosition();
    int LastActiveIndex() const;
    void DetectPlayer();
    void ClearSpawnedVehicles();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnOriginShift(const engine::Vec3& offset) override;

private:
    // z of the next row: ahead of the front vehicle; with none listed, the first row kFirstRowAhead
    // ahead of the target (of the origin without one), a later one well ahead of the last row.
    float NextRowZ() const;
    bool RoadReaches(float z) const;
    void PlaceRows(int rows);

    bool rowPlaced_ = false;
    int rowsOwed_ = 0;   // rows bought but not yet placed: the road did not reach that far
    bool poolExhaustedLogged_ = false;
    bool rowTooWideLogged_ = false;
};

} // namespace game
