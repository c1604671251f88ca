#include "game/traffic/TrafficSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SharedInstance.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficVehicle.h"

#include <algorithm>
#include <string>

namespace game {

using engine::GameObject;
using Shared = engine::SharedInstance<TrafficSpawner>;

namespace {
int Count(const auto& v) { return static_cast<int>(v.size()); }
} // namespace

TrafficSpawner* TrafficSpawner::Instance() {
    if (auto* s = Shared::Get()) return s;
    if (auto* found = engine::FindObjectOfType<TrafficSpawner>()) {
        Shared::Register(found);
        return found;
    }
    return nullptr;
}

void TrafficSpawner::Awake() { Shared::Register(this); }

void TrafficSpawner::OnDestroy() { Shared::Unregister(this); }

void TrafficSpawner::InitializeSpawning() {
    AI_Vehicles.reserve(AI_Vehicles.size() + AI_VehicleTemplates.size());
    for (auto& prefab : AI_VehicleTemplates) {
        if (!prefab) continue;
        GameObject* vehicle = engine::Instantiate(prefab, &transform());
        if (!vehicle) continue;
        vehicle->transform().localRotation = engine::Quat(1, 0, 0, 0);
        vehicle->transform().localPosition = engine::Vec3(0.0f);
        AI_Vehicles.emplace_back(vehicle);
        vehicle->SetActive(false);
    }
    // Everything the per-frame work touches is sized now, so play never grows a list. A crashed
    // vehicle may be placed again while its old entry is still listed, hence the headroom.
    vehicleSpawned.reserve(AI_Vehicles.size() * 2 + 8);
    horizontalPositions.reserve(trafficLanes.size());
    vehiclesInRow.reserve(static_cast<std::size_t>(std::max(0, initialSpawnCount)) + 8);
    SpawnVehicels();
}

void TrafficSpawner::FillPositions() {
    horizontalPositions.clear();
    for (int i = 0; i < Count(trafficLanes); ++i) horizontalPositions.push_back(i);
}

void TrafficSpawner::SpawnVehicels() {
    if (isInitial) {
        waveCount = initialSpawnCount;
        isInitial = false;
    } else {
        waveCount = 1;
    }
    PlaceRows(waveCount);
}

float TrafficSpawner::NextRowZ() const {
    if (vehicleSpawned.empty() && !rowPlaced_) {
        const GameObject* target = _Target.get();
        return (target ? target->transform().position().z : 0.0f) + kFirstRowAhead;
    }
    if (vehicleSpawned.empty()) return forwardPosition.z + 5.0f * nextVehicleDistance;
    const GameObject* front = vehicleSpawned[static_cast<std::size_t>(FrontVehicleIndex())].get();
    return (front ? front->transform().position().z : forwardPosition.z) + nextVehicleDistance;
}

bool TrafficSpawner::RoadReaches(float z) const {
    // No road laid (or none at all): nothing to wait for.
    const TrackSpawner* track = TrackSpawner::Instance();
    return !track || track->trackSpawned.empty() || z <= track->trackPosition.z;
}

void TrafficSpawner::PlaceRows(int rows) {
    FillPositions();
    for (int row = 0; row < rows; ++row) {
        // A row beyond the end of the laid road would stand in the air; it is placed once the
        // road has grown that far.
        if (!RoadReaches(NextRowZ())) {
            rowsOwed_ += rows - row;
            return;
        }
        spawnVehiclesInRow = engine::Random::Range(minSpawnCointInRow, maxSpawnCointInRow);
        // More cars than lanes would draw a lane from an empty list.
        if (spawnVehiclesInRow > Count(horizontalPositions)) {
            if (!rowTooWideLogged_) {
                rowTooWideLogged_ = true;
                engine::Log::Warning("TrafficSpawner: a row of " + std::to_string(spawnVehiclesInRow) +
                                     " vehicles does not fit on " + std::to_string(Count(trafficLanes)) +
                                     " lanes; rows are cut to the lane count (lower maxSpawnCointInRow)");
            }
            spawnVehiclesInRow = Count(horizontalPositions);
        }

        forwardPosition = engine::Vec3(0.0f, 0.0f, NextRowZ());
        rowPlaced_ = true;

        const std::size_t listedBefore = vehicleSpawned.size();
        for (int i = 0; i < spawnVehiclesInRow; ++i) {
            positionIndex = engine::Random::Range(0, Count(horizontalPositions));
            int lane = horizontalPositions[static_cast<std::size_t>(positionIndex)];
            GameObject* marker = trafficLanes[static_cast<std::size_t>(lane)].get();
            // The marker as it stood before the world came back toward the origin: it is an
            // offset from the row, and the shifts move it with everything else (taken as it
            // stands, every row after the first shift went kilometres behind the bus).
            rightPosition = marker ? marker->transform().position() - engine::OriginShift() : engine::Vec3(0.0f);
            vehiclePosition = rightPosition + forwardPosition;
            SetVehiclePosition();
            horizontalPositions.erase(horizontalPositions.begin() + positionIndex);
        }
        // The row is paid back by the cars it got, not the cars it asked for: with the pool used
        // up, a row that waits for more passes than it has cars never buys the next one. A row
        // that got none waits for nothing.
        if (const int placed = Count(vehicleSpawned) - static_cast<int>(listedBefore); placed > 0)
            vehiclesInRow.push_back(placed);
        FillPositions();
    }
}

void TrafficSpawner::SetVehiclePosition() {
    int index = GetVehicleIndex();
    if (index < 0) {
        // Moving a vehicle that is in play would teleport it and list it twice; skip this car
        // (its lane stays used for the row) and say so once.
        if (!poolExhaustedLogged_) {
            poolExhaustedLogged_ = true;
            engine::Log::Warning("TrafficSpawner: no free vehicle in the pool of " +
                                 std::to_string(AI_Vehicles.size()) +
                                 "; skipping cars until one is free (add AI_VehicleTemplates)");
        }
        return;
    }
    vehicleSpawnCount = index;
    GameObject* vehicle = AI_Vehicles[static_cast<std::size_t>(index)].get();
    if (!vehicle) return;
    int lane = horizontalPositions[static_cast<std::size_t>(positionIndex)];
    if (auto* traffic = vehicle->GetComponent<TrafficVehicle>()) {
        if (laneType == LaneType::TwoWays && lane < 2)
            traffic->SetValues(engine::Euler(0.0f, 180.0f, 0.0f), lane,
                               TrafficVehicle::LaneType::NotSwitchable, true);
        else
            traffic->SetValues(engine::Quat(1, 0, 0, 0), lane, TrafficVehicle::LaneType::Switchable, false);
    }
    vehicle->transform().SetPosition(vehiclePosition);
    vehicle->SetActive(true);
    vehicleSpawned.emplace_back(vehicle);
    vehicleSpawnCount = (vehicleSpawnCount + 1) % Count(AI_Vehicles);
}

int TrafficSpawner::GetVehicleIndex() {
    int poolSize = Count(AI_Vehicles);
    if (poolSize == 0) return -1;
    int index = spawnType == SpawnType::Random ? engine::Random::Range(0, poolSize) : 0;
    for (int step = 0; step < poolSize; ++step) {
        GameObject* vehicle = AI_Vehicles[static_cast<std::size_t>(index)].get();
        if (vehicle && !vehicle->activeInHierarchy()) return index;
        index = (index + 1) % poolSize;
    }
    return -1;
}

int TrafficSpawner::FrontVehicleIndex() const {
    int best = 0;
    bool found = false;
    float bestZ = 0.0f;
    for (int i = 0; i < Count(vehicleSpawned); ++i) {
        GameObject* v = vehicleSpawned[static_cast<std::size_t>(i)].get();
        if (!v) continue;
        float z = v->transform().position().z;
        if (!found || z > bestZ) {
            best = i;
            bestZ = z;
            found = true;
        }
    }
    return best;
}

int TrafficSpawner::FirstVehicleIndex() const {
    int best = 0;
    bool found = false;
    float bestZ = 0.0f;
    for (int i = 0; i < Count(vehicleSpawned); ++i) {
        GameObject* v = vehicleSpawned[static_cast<std::size_t>(i)].get();
        if (!v) continue;
        auto* traffic = v->GetComponent<TrafficVehicle>();
        if (!traffic || traffic->laneType != TrafficVehicle::LaneType::Switchable) continue;
        float z = v->transform().position().z;
        if (!found || z < bestZ) {
            best = i;
            bestZ = z;
            found = true;
        }
    }
    return best;
}

int TrafficSpawner::LastActiveIndex() const {
    for (int i = Count(vehicleSpawned) - 1; i >= 0; --i) {
        GameObject* v = vehicleSpawned[static_cast<std::size_t>(i)].get();
        if (v && v->activeInHierarchy()) return i;
    }
    return 0;
}

void TrafficSpawner::DetectPlayer() {
    GameObject* target = _Target.get();
    if (vehicleSpawned.empty() || !target) return;
    engine::Vec3 targetPos = target->transform().position();
    auto farFromTarget = [&](int index) {
        GameObject* v = vehicleSpawned[static_cast<std::size_t>(index)].get();
        return v && engine::Distance(v->transform().position(), targetPos) >= kStopDistance;
    };
    if (laneType == LaneType::OneWay && farFromTarget(0)) {
        stopAllVevhicles = true;
        return;
    }
    stopAllVevhicles = farFromTarget(FirstVehicleIndex()) && laneType == LaneType::TwoWays;
}

void TrafficSpawner::ClearSpawnedVehicles() {
    for (auto& entry : vehicleSpawned)
        if (GameObject* v = entry.get()) v->SetActive(false);
    vehicleSpawned.clear();
}

void TrafficSpawner::Update() {
    GameObject* target = _Target.get();
    if (!target) return;
    if (rowsOwed_ > 0 && RoadReaches(NextRowZ())) {
        const int owed = rowsOwed_;
        rowsOwed_ = 0;
        PlaceRows(owed);
    }
    DetectPlayer();
    float targetZ = target->transform().position().z;
    float behind = nextVehicleDistance * 0.5f;
    for (std::size_t i = 0; i < vehicleSpawned.size(); ++i) {
        GameObject* v = vehicleSpawned[i].get();
        if (!v || targetZ - v->transform().position().z < behind) continue;
        v->SetActive(false);
        vehicleSpawned.erase(vehicleSpawned.begin() + static_cast<std::ptrdiff_t>(i));
        ++vehiclesPassed;
        if (!vehiclesInRow.empty() && vehiclesPassed >= vehiclesInRow.front()) {
            vehiclesPassed = 0;
            vehiclesInRow.erase(vehiclesInRow.begin());
            SpawnVehicels();
        }
        // The entry that slid into this place is looked at next frame.
    }
}

void TrafficSpawner::OnOriginShift(const engine::Vec3& offset) {
    vehiclePosition += offset;
    forwardPosition += offset;
    rightPosition += offset;
}

} // namespace game
