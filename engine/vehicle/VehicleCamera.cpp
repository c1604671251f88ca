/*
 * Keeps a camera behind a followed vehicle or a fixed pivot. Each LateUpdate gets the target from
 * FollowPose, eases heading, height and glide, and has Place turn them into a transform. The
 * target's x and z are followed without easing; only a pivot change leaves an offset to glide
 * away. The first update that finds a target snaps to it. Enabling a camera takes the shared
 * player slot, and disabling or destroying it gives the slot back.
 */
#include "engine/vehicle/VehicleCamera.h"

#include "engine/core/EngineState.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleController.h"

#include <cmath>

namespace engine {

namespace {

EngineState<Ref<VehicleCamera>> g_playerCamera;

Ref<VehicleCamera>& CameraSlot() { return *g_playerCamera; }

// Heading in degrees: 0 along +z, 90 along +x. A nearly vertical forward has no heading and gives
// 0.
float YawOf(const Quat& q) {
    const Vec3 f = q * Vec::forward;
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Share of the way to close this frame for an easing rate per second.
float Ease(float rate, float dt) { return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f; }

} // namespace

VehicleCamera* VehicleCamera::ActivePlayerCamera() { return CameraSlot().get(); }

void VehicleCamera::OnEnable() {
    CameraSlot() = Ref<VehicleCamera>(this);
    Camera::ClaimScreen(gameObject());
}

void VehicleCamera::OnDisable() {
    // A camera enabled later may hold the slot by now, and must not be cleared by this one.
    if (CameraSlot().get() == this) CameraSlot().reset();
    Camera::ReleaseScreen(gameObject());
}

void VehicleCamera::OnDestroy() {
    if (CameraSlot().get() == this) CameraSlot().reset();
    Camera::ReleaseScreen(gameObject());
}

void VehicleCamera::SetPivot(const Vec3& position, const Quat& rotation) {
    const Vec3 before = transform().position();
    hasPivot_ = true;
    pivotPosition_ = position;
    pivotRotation_ = glm::normalize(rotation);
    if (placed_) {
        // The follow pose jumps; the camera keeps its place and eases over.
        const float r = yaw_ * Mathf::Deg2Rad;
        const Vec3 back = Vec3(std::sin(r), 0.0f, std::cos(r)) * distance;
        // The gap between where the camera is and where Place would put it with no glide. With
        // yaw_ and height_ unchanged, adding it back gives the old position, so the view does not
        // jump.
        glide_ = before - (Vec3(pivotPosition_.x, height_, pivotPosition_.z) - back);
        glideVelocity_ = Vec3(0.0f);
    }
}

void VehicleCamera::ClearPivot() { hasPivot_ = false; }

void VehicleCamera::OnOriginShift(const Vec3& offset) {
    if (hasPivot_) pivotPosition_ += offset;
}

bool VehicleCamera::FollowPose(Vec3& position, float& yaw) const {
    if (hasPivot_) {
        position = pivotPosition_;
        yaw = YawOf(pivotRotation_);
        return true;
    }
    VehicleController* car = playerCar.get();
    if (!car) car = VehicleController::CurrentPlayer();
    if (!car) return false;
    const Transform& t = car->transform();
    position = t.position();
    yaw = YawOf(t.rotation());
    return true;
}

void VehicleCamera::Place(const Vec3& target, float yaw, float cameraHeight) {
    const float r = yaw * Mathf::Deg2Rad;
    const Vec3 back = Vec3(std::sin(r), 0.0f, std::cos(r)) * distance;
    // With yaw 0 and distance 12 the camera sits 12 behind the target on z. The target's own y is
    // left out, as cameraHeight is already an absolute, eased height.
    const Vec3 position = Vec3(target.x, cameraHeight, target.z) - back + glide_;
    transform().SetPositionAndRotation(position, Euler(thirdPersonPitch, yaw, 0.0f));
}

void VehicleCamera::SnapToTarget() {
    Vec3 target;
    float yaw = 0.0f;
    if (!FollowPose(target, yaw)) return;
    yaw_ = yaw;
    height_ = target.y + height;
    glide_ = glideVelocity_ = Vec3(0.0f);
    placed_ = true;
    Place(target, yaw_, height_);
}

void VehicleCamera::LateUpdate() {
    Vec3 target;
    float yaw = 0.0f;
    if (!FollowPose(target, yaw)) return;
    if (!placed_) {
        SnapToTarget();
        return;
    }
    const float dt = Time::deltaTime;
    // The exponential share makes the easing independent of frame rate: rate 3 over 0.1 s closes 1
    // - exp(-0.3), about 26%, and two steps of 0.05 s close the same.
    yaw_ = Mathf::LerpAngle(yaw_, yaw, Ease(rotationDamping, dt));
    yaw_ = Mathf::DeltaAngle(0.0f, yaw_);   // keeps it in (-180, 180]
    height_ = Mathf::LerpUnclamped(height_, target.y + height, Ease(heightDamping, dt));
    glide_ = SmoothDamp(glide_, Vec3(0.0f), glideVelocity_, pivotGlideTime, dt);
    Place(target, yaw_, height_);
}

} // namespace engine
