#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class VehicleController;

// Third-person follow camera of a vehicle: behind it by `distance`, `height` above it, pitched
// down by `thirdPersonPitch`, with its heading and height eased so turns and bumps do not shake
// the view. A pivot set by the game takes the vehicle's place (an end-of-run shot, say); the
// camera glides over to it.
class VehicleCamera : public Behaviour {
public:
    Ref<VehicleController> playerCar;   // null: the current player vehicle
    float distance = 12.0f;
    float height = 4.5f;
    float thirdPersonPitch = 12.0f;     // degrees, positive looks down
    float rotationDamping = 3.0f;       // per second
    float heightDamping = 4.0f;
    float pivotGlideTime = 1.0f;        // seconds to glide over to a new pivot

    // The camera enabled last; null once it is disabled or destroyed.
    static VehicleCamera* ActivePlayerCamera();

    void SetPivot(const Vec3& position, const Quat& rotation);
    void ClearPivot();
    bool hasPivot() const { return hasPivot_; }
    Vec3 pivotPosition() const { return pivotPosition_; }
    Quat pivotRotation() const { return pivotRotation_; }

    // Jumps to the follow pose now, without easing (a new target, a teleported vehicle).
    void SnapToTarget();

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnOriginShift(const Vec3& offset) override;   // a pivot set in world space moves too

private:
    bool FollowPose(Vec3& position, float& yaw) const;
    void Place(const Vec3& target, float yaw, float cameraHeight);

    bool hasPivot_ = false;
    Vec3 pivotPosition_{0.0f};
    Quat pivotRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool placed_ = false;
    float yaw_ = 0.0f;
    float height_ = 0.0f;
    Vec3 glide_{0.0f};   // offset left over from a pivot change, easing to zero
    Vec3 glideVelocity_{0.0f};
};

} // namespace engine
