/*
 * Assembles a drivable bus in a scene: an object with a box collider, a rigidbody and a
 * controller, which is then given its four wheels. The wheel step works on any controller.
 */
#include "engine/vehicle/VehicleRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"

namespace engine {

GameObject* VehicleRig::CreateBus(Scene& scene, std::string name, const Vec3& position, const Quat& rotation) {
    GameObject* bus = scene.CreateGameObject(std::move(name));
    bus->transform().SetPositionAndRotation(position, rotation);
    // The box sits high on the pivot so the centre of mass stays low: a bus that corners at
    // speed without rolling over.
    bus->AddComponent<BoxCollider>(kBusSize, Vec3(0.0f, 1.0f, 0.0f));
    auto* body = bus->AddComponent<Rigidbody>();
    body->mass = kBusMass;
    body->angularDrag = 0.05f;
    auto* controller = bus->AddComponent<VehicleController>();
    AddBusWheels(*controller);
    return bus;
}

void VehicleRig::AddBusWheels(VehicleController& controller) {
    // Wheels already on the controller are replaced, so a repeated call still leaves four.
    controller.wheels.clear();
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        WheelSettings w;
        // Even indices go left, odd ones right: wheel 2 hangs at (-1.05, 0, -2.9), the rear left.
        w.connectionPoint = Vec3(i % 2 == 0 ? -kHalfTrack : kHalfTrack, 0.0f, front ? kFrontAxleZ : kRearAxleZ);
        w.radius = kWheelRadius;
        w.suspensionRestLength = 0.5f;
        w.steer = front;
        w.drive = !front;
        w.handbrake = !front;
        controller.AddWheel(w);
    }
}

} // namespace engine
