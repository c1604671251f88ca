#pragma once

#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRig.h"
#include "engine/vehicle/VehicleSettings.h"

#include <string>

namespace vehicle_test {

using namespace engine;

// A headless engine stepping once per frame, with a long flat road and the tuned bus on it.
class VehicleScene {
public:
    static HeadlessDesc OneStepPerFrame() {
        HeadlessDesc d;
        d.frameSeconds = 0.02f;
        return d;
    }

    HeadlessRunner runner{OneStepPerFrame()};
    GameObject* road = nullptr;
    GameObject* bus = nullptr;
    VehicleController* car = nullptr;
    Rigidbody* body = nullptr;

    explicit VehicleScene(bool withBus = true) {
        road = scene().CreateGameObject("Road");
        road->transform().SetPosition(Vec3(0.0f, -0.5f, 4000.0f));
        road->AddComponent<BoxCollider>(Vec3(400.0f, 1.0f, 10000.0f));
        if (withBus) {
            bus = VehicleRig::CreateBus(scene(), "Bus", Vec3(0.0f, VehicleRig::kBusRideHeight, 0.0f));
            car = bus->GetComponent<VehicleController>();
            body = bus->GetComponent<Rigidbody>();
        }
    }

    Scene& scene() { return runner.world().activeScene(); }
    void Steps(int n) { runner.RunFrames(n); }
    void Seconds(float s) { runner.RunFrames(static_cast<int>(s / 0.02f + 0.5f)); }
    // Lets the bus wake and settle on its springs.
    void Settle() { Steps(50); }
    // Fixed steps until pred holds; the seconds it took, or a negative value at the timeout.
    template <class F>
    float SecondsUntil(F&& pred, float timeout) {
        for (int i = 0; i * 0.02f < timeout; ++i) {
            if (pred()) return static_cast<float>(i) * 0.02f;
            Steps(1);
        }
        return -1.0f;
    }
};

} // namespace vehicle_test
