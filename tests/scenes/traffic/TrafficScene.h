#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/traffic/TrafficVehicle.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/HighwayRoad.h"
#include "scenes/props/LaneMarkers.h"
#include "scenes/props/RoadSegmentProps.h"
#include "scenes/props/TrafficCarProps.h"

#include <cstdint>
#include <string>

namespace traffic_test {

using engine::GameObject;
using engine::Vec3;
using game::TrafficSpawner;
using game::TrafficVehicle;

// A headless engine with one fixed step per frame and the real road and car props.
class TrafficScene {
public:
    explicit TrafficScene(std::uint32_t seed = 1) : runner(Desc(seed)) {
        scenes::DefineGameLayers();
    }

    static engine::HeadlessDesc Desc(std::uint32_t seed) {
        engine::HeadlessDesc desc;
        desc.seed = seed;
        desc.frameSeconds = 0.02f;
        return desc;
    }

    engine::HeadlessRunner runner;

    engine::Scene& scene() { return runner.world().activeScene(); }
    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunFor(s); }
    // Time scale 0: traffic and physics hold still while the spawners' frame work goes on.
    static void Hold() { engine::Time::timeScale = 0.0f; }

    scenes::HighwayRoad Highway(scenes::HighwayRoadOptions options = {}) {
        if (options.environment < 0) options.environment = 0;
        return scenes::BuildHighwayRoad(scene(), options);
    }

    // A bare test road: one greenland segment from z = 0 to 200, the lane markers and a spawner
    // with no pool and no target (the cars only need its lanes, lane type and stop flag).
    TrafficSpawner* Lanes(TrafficSpawner::LaneType type = TrafficSpawner::LaneType::OneWay) {
        engine::Instantiate(scenes::RoadSegmentPrefab(0));
        GameObject* spawnerObject = scene().CreateGameObject("TrafficSpawner");
        spawner = spawnerObject->AddComponent<TrafficSpawner>();
        spawner->trafficLanes = scenes::BuildLaneMarkers(scene());
        spawner->laneType = type;
        return spawner;
    }

    // A car placed the way the spawner places one, `z` units along the lane.
    TrafficVehicle* Car(int lane, float z, scenes::TrafficCarKind kind = scenes::TrafficCarKind::Sedan,
                        bool oncoming = false) {
        GameObject* car = engine::Instantiate(scenes::TrafficCarPrefab(kind));
        auto* vehicle = car->GetComponent<TrafficVehicle>();
        if (oncoming)
            vehicle->SetValues(engine::Euler(0, 180, 0), lane, TrafficVehicle::LaneType::NotSwitchable, true);
        else
            vehicle->SetValues(engine::Quat(1, 0, 0, 0), lane, TrafficVehicle::LaneType::Switchable, false);
        car->transform().SetPosition(Vec3(scenes::kLaneX[static_cast<std::size_t>(lane)], 0.0f, z));
        return vehicle;
    }

    // The bus as traffic sees it: a kinematic box tagged "Player".
    GameObject* PlayerBox(const Vec3& at) {
        GameObject* bus = scene().CreateGameObject("BusStandIn");
        bus->tag = scenes::tags::Player;
        bus->layer = scenes::layers::Player;
        bus->transform().SetPosition(at);
        bus->AddComponent<engine::BoxCollider>(Vec3(2.5f, 3.0f, 10.0f), Vec3(0, 1.6f, 0));
        bus->AddComponent<engine::Rigidbody>()->isKinematic = true;
        return bus;
    }

    TrafficSpawner* spawner = nullptr;
};

inline float Z(const GameObject* g) { return g->transform().position().z; }
inline float X(const GameObject* g) { return g->transform().position().x; }

// Lane index of a lateral position, -1 if it is no lane centre.
inline int LaneOf(float x) {
    for (std::size_t i = 0; i < scenes::kLaneX.size(); ++i)
        if (std::fabs(scenes::kLaneX[i] - x) < 1e-3f) return static_cast<int>(i);
    return -1;
}

} // namespace traffic_test
