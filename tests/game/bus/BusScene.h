#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRig.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/traffic/TrafficVehicle.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace bus_test {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using game::EndlessVehicleControl;
using game::GameManager;
using game::TrafficVehicle;
using game::Zarn_GameController;

// Layers as the highway scene names them.
inline constexpr int kTrafficLayer = 8;
inline constexpr int kPlayerLayer = 9;
inline constexpr int kPoliceLayer = 10;

inline constexpr float kBusHeight = 1.5f;   // pivot of the stand-in bus above the road

// Receives the lane-change message the bus's forward rays send.
class LaneChangeProbe : public engine::Behaviour {
public:
    int requests = 0;
    void Awake() override { RegisterMessage("ChangeLines", [this] { ++requests; }); }
};

// A headless highway in miniature: one fixed step per frame, a flat static road, the scene's
// controller (with a lives text, the crash overlay and the driving buttons) and a traffic
// spawner without a pool.
class BusScene {
public:
    explicit BusScene(std::uint32_t seed = 1, bool withGround = true) : runner(Desc(seed)) {
        engine::LayerMask::SetLayerName(kTrafficLayer, "TrafficCar");
        engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
        engine::LayerMask::SetLayerName(kPoliceLayer, "Police");

        if (withGround) {
            ground = scene().CreateGameObject("Road");
            ground->transform().SetPosition(Vec3(0.0f, -0.5f, 1000.0f));
            ground->AddComponent<engine::BoxCollider>(Vec3(40.0f, 1.0f, 3000.0f));
        }

        GameObject* spawnerObject = scene().CreateGameObject("TrafficSpawner");
        spawner = spawnerObject->AddComponent<game::TrafficSpawner>();

        GameObject* controllerObject = scene().CreateGameObject("GameController");
        controller = controllerObject->AddComponent<Zarn_GameController>();
        GameObject* lives = scene().CreateGameObject("LivesText");
        controller->livesText = lives->AddComponent<engine::Text>();
        controller->gameplay_UI.brokenGlass = scene().CreateGameObject("BrokenGlass");
        controller->gameplay_UI.brokenGlass->SetActive(false);
        controller->gameplay_UI.controllerButtons = scene().CreateGameObject("ControllerButtons");
    }
    static engine::HeadlessDesc Desc(std::uint32_t seed) {
        engine::HeadlessDesc desc;
        desc.seed = seed;
        desc.frameSeconds = 0.02f;
        return desc;
    }

    engine::HeadlessRunner runner;
    GameObject* ground = nullptr;
    game::TrafficSpawner* spawner = nullptr;
    Zarn_GameController* controller = nullptr;

    engine::Scene& scene() { return runner.world().activeScene(); }
    // The police car's target as the scene builder wires it: whatever bus the controller runs.
    std::function<GameObject*()> VehicleSource() const {
        return [run = engine::Ref<Zarn_GameController>(controller)]() -> GameObject* {
            return run ? run->playerVehicle.get() : nullptr;
        };
    }
    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunFor(s); }
    template <class F>
    bool Until(F&& pred, double timeout) { return runner.RunUntil(pred, timeout); }

    // The stand-in bus: a floating body (no gravity, upright, at a fixed height) with one solid
    // box, tagged "Player", a body mesh that can flicker and the behaviour under test.
    EndlessVehicleControl* Bus(const Vec3& at = Vec3(0.0f, kBusHeight, 0.0f), float yaw = 0.0f) {
        bus = scene().CreateGameObject("Bus");
        bus->tag = "Player";
        bus->layer = kPlayerLayer;
        bus->transform().SetPositionAndRotation(at, engine::Euler(0.0f, yaw, 0.0f));
        bus->AddComponent<engine::BoxCollider>(Vec3(2.5f, 2.6f, 10.0f), Vec3(0.0f, 0.5f, 0.0f));
        body = bus->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotationX |
                            engine::RigidbodyConstraints::FreezeRotationZ;
        GameObject* shell = scene().CreateGameObject("BusBody", &bus->transform());
        bodyMesh = shell->AddComponent<engine::MeshRenderer>();
        control = bus->AddComponent<EndlessVehicleControl>();
        control->trafficLayer = engine::LayerMask::Bit(kTrafficLayer);
        controller->playerVehicle = bus;
        return control;
    }

    // The tuned bus of the car-physics package, on the road, with the behaviour under test.
    EndlessVehicleControl* RealBus(const Vec3& at = Vec3(0.0f, engine::VehicleRig::kBusRideHeight, 0.0f)) {
        bus = engine::VehicleRig::CreateBus(scene(), "Bus", at);
        bus->tag = "Player";
        bus->layer = kPlayerLayer;
        body = bus->GetComponent<engine::Rigidbody>();
        car = bus->GetComponent<engine::VehicleController>();
        GameObject* shell = scene().CreateGameObject("BusBody", &bus->transform());
        bodyMesh = shell->AddComponent<engine::MeshRenderer>();
        control = bus->AddComponent<EndlessVehicleControl>();
        control->trafficLayer = engine::LayerMask::Bit(kTrafficLayer);
        controller->playerVehicle = bus;
        return control;
    }

    // A solid block on the traffic layer, tagged as the traffic's bodies are.
    GameObject* Block(const Vec3& at, const Vec3& size = Vec3(2.0f, 1.5f, 4.0f), const char* tag = "TrafficCar") {
        GameObject* g = scene().CreateGameObject(std::string(tag) + "Block");
        g->tag = tag;
        g->layer = kTrafficLayer;
        g->transform().SetPosition(at);
        g->AddComponent<engine::BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
        return g;
    }

    // A trigger volume with a tag (pass volume, horn volume, dead zone, clock pickup).
    GameObject* Volume(const char* tag, const Vec3& at, const Vec3& size) {
        GameObject* g = scene().CreateGameObject(std::string(tag) + "Volume");
        g->tag = tag;
        g->transform().SetPosition(at);
        auto* box = g->AddComponent<engine::BoxCollider>(size);
        box->isTrigger = true;
        return g;
    }

    // A parked car beside the lane: its body off to the side, its pass volume over the lane.
    GameObject* ParkedCar(float x, float z) {
        GameObject* g = Block(Vec3(x, 0.0f, z));
        GameObject* pass = scene().CreateGameObject("PassVolume", &g->transform());
        pass->tag = "TrafficCar";
        pass->transform().localPosition = Vec3(-x, 1.7f, 0.0f);
        auto* box = pass->AddComponent<engine::BoxCollider>(Vec3(4.0f, 3.0f, 4.6f));
        box->isTrigger = true;
        return g;
    }

    // A traffic vehicle listed by the spawner, as the spawner places one.
    TrafficVehicle* ListedCar(float x, float z, bool oncoming = false) {
        GameObject* g = scene().CreateGameObject("TrafficCar");
        g->tag = "TrafficCar";
        g->layer = kTrafficLayer;
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->useGravity = false;
        g->AddComponent<engine::BoxCollider>(Vec3(1.9f, 1.4f, 4.6f), Vec3(0.0f, 0.8f, 0.0f));
        auto* vehicle = g->AddComponent<TrafficVehicle>();
        vehicle->trafficLayer = engine::LayerMask::Bit(kTrafficLayer);
        if (oncoming)
            vehicle->SetValues(engine::Euler(0, 180, 0), 0, TrafficVehicle::LaneType::NotSwitchable, true);
        else
            vehicle->SetValues(Quat(1, 0, 0, 0), 2, TrafficVehicle::LaneType::Switchable, false);
        g->transform().SetPosition(Vec3(x, 0.0f, z));
        spawner->vehicleSpawned.emplace_back(g);
        return vehicle;
    }

    // What the physics sends when the bus runs into `other`.
    void Crash(GameObject* other) {
        engine::Collision c;
        c.gameObject = other;
        control->OnCollisionEnter(c);
    }

    GameObject* bus = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::VehicleController* car = nullptr;
    engine::MeshRenderer* bodyMesh = nullptr;
    EndlessVehicleControl* control = nullptr;
};

inline float Speed(const engine::Rigidbody* body) { return engine::Magnitude(body->velocity()); }

} // namespace bus_test
