#pragma once

#include "engine/math/Math.h"

#include <string>

namespace engine {

class GameObject;
class Scene;
class VehicleController;

// The tuned bus: body, chassis collider, controller and wheels, ready for a scene builder to dress
// with meshes. The pivot is the centre of mass and sits kBusRideHeight above the road at rest.
class VehicleRig {
public:
    static constexpr float kBusMass = 4000.0f;
    static constexpr Vec3 kBusSize{2.5f, 2.6f, 11.0f};
    static constexpr float kBusRideHeight = 0.92f;
    static constexpr float kWheelRadius = 0.5f;
    static constexpr float kHalfTrack = 1.05f;
    static constexpr float kFrontAxleZ = 3.6f;
    static constexpr float kRearAxleZ = -2.9f;

    // A bus with its pivot at `position` (put it kBusRideHeight above the road).
    static GameObject* CreateBus(Scene& scene, std::string name, const Vec3& position,
                                 const Quat& rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Four wheels: the front ones steer, the rear ones drive and hold the handbrake.
    static void AddBusWheels(VehicleController& controller);
};

} // namespace engine
