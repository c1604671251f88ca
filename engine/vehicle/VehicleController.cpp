#include "engine/vehicle/VehicleController.h"

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleSettings.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

using bt::FromBt;
using bt::ToBt;

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kRadPerSecToRPM = 60.0f / (2.0f * Mathf::PI);
constexpr float kPedalDead = 0.05f;        // pedal travel below this counts as released
constexpr float kBrakeGrip = 0.7f;         // share of a tyre's grip the service brakes use
constexpr float kSuspensionLoadCap = 2.0f; // one wheel may carry twice the whole vehicle's weight
constexpr float kAngularHelperRate = 8.0f; // per second at strength 1
constexpr float kLinearHelperRate = 4.0f;
constexpr float kRPMFollowRate = 12.0f;
constexpr float kLaunchRevs = 0.3f;        // share of the RPM range the clutch slips up to
constexpr float kReverseAfter = 0.5f;      // seconds of brake at a standstill before reverse

EngineState<Ref<VehicleController>> g_player;

Ref<VehicleController>& PlayerSlot() { return *g_player; }

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Wheel rays go through the engine's ray casts: they never hit triggers and never allocate. The
// vehicle's own colliders are skipped, so a wheel never stands on its own body.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    PhysicsWorld* world = nullptr;
    const Rigidbody* self = nullptr;
    int mask = Physics::AllLayers;

    WheelRaycaster() { hits_.reserve(16); }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        if (!world) return nullptr;
        const Vec3 origin = FromBt(from);
        const Vec3 ray = FromBt(to) - origin;
        const float length = glm::length(ray);
        if (!(length > 1e-6f)) return nullptr;
        const int n = world->RaycastAll(origin, ray / length, length, mask, hits_);
        for (int i = 0; i < n; ++i) {
            const RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
            if (self && hit.rigidbody.get() == self) continue;
            result.m_hitPointInWorld = ToBt(hit.point);
            result.m_hitNormalInWorld = ToBt(hit.normal);
            result.m_distFraction = hit.distance / length;
            // The vehicle only tests for null; it rolls on its own fixed ground body.
            return this;
        }
        return nullptr;
    }

private:
    std::vector<RaycastHit> hits_;
};

} // namespace

// The raycast vehicle is stepped by the controller in FixedUpdate, not as an action inside the
// Bullet step: its impulses then go into the same integration as gravity, so a bus at rest reads
// zero speed, and its rays see the world as the last step left it, like every other ray cast.
struct VehicleController::Bullet {
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    btRaycastVehicle vehicle;

    explicit Bullet(btRigidBody* chassis) : vehicle(tuning, chassis, &raycaster) {
        vehicle.setCoordinateSystem(0, 1, 2);   // +x right, +y up, +z forward
    }
};

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

VehicleController* VehicleController::CurrentPlayer() { return PlayerSlot().get(); }

void VehicleController::SetAsCurrentPlayer() { PlayerSlot() = Ref<VehicleController>(this); }

float VehicleController::speed() const { return VehicleSettings::Instance().FromKmh(speedKmh_); }

Vec3 VehicleController::WheelPosition(int index) const {
    if (!bullet_ || index < 0 || index >= bullet_->vehicle.getNumWheels()) return Vec3(0.0f);
    return FromBt(bullet_->vehicle.getWheelInfo(index).m_worldTransform.getOrigin());
}

float VehicleController::WheelSuspensionForce(int index) const {
    if (!bullet_ || index < 0 || index >= bullet_->vehicle.getNumWheels()) return 0.0f;
    const btWheelInfo& w = bullet_->vehicle.getWheelInfo(index);
    return w.m_raycastInfo.m_isInContact ? std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce) : 0.0f;
}

void VehicleController::Awake() {
    engineRPM_ = minEngineRPM;
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    if (!rb) {
        Log::Error("VehicleController on '" + gameObject()->name + "' has no Rigidbody; it will not drive");
        return;
    }
    body_ = Ref<Rigidbody>(rb);
    bullet_ = std::make_unique<Bullet>(rb->bulletBody());
    bullet_->raycaster.self = rb;
    SyncWheels();
}

void VehicleController::OnEnable() {
    if (isPlayerVehicle) SetAsCurrentPlayer();
}

void VehicleController::OnDisable() {
    if (PlayerSlot().get() == this) PlayerSlot().reset();
}

void VehicleController::OnDestroy() {
    if (PlayerSlot().get() == this) PlayerSlot().reset();
}

void VehicleController::SyncWheels() {
    btRaycastVehicle& v = bullet_->vehicle;
    if (v.getNumWheels() != static_cast<int>(wheels.size())) {
        // Only when the layout changes (set-up time): the wheel array grows here.
        v.m_wheelInfo.clear();
        for (const WheelSettings& w : wheels)
            v.addWheel(ToBt(w.connectionPoint), btVector3(0.0f, -1.0f, 0.0f), btVector3(-1.0f, 0.0f, 0.0f),
                       w.suspensionRestLength, w.radius, bullet_->tuning, w.steer);
        v.resetSuspension();
    }
    const Rigidbody* rb = body_.get();
    const float g = std::max(glm::length(Physics::gravity), 9.81f);
    const float maxLoad = (rb ? std::max(rb->mass, 1e-3f) : 1.0f) * g * kSuspensionLoadCap;
    float driveRadius = 0.0f, front = 0.0f, rear = 0.0f;
    int steered = 0, unsteered = 0;
    drivenCount_ = handbrakeCount_ = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelSettings& w = wheels[i];
        btWheelInfo& info = v.getWheelInfo(static_cast<int>(i));
        info.m_chassisConnectionPointCS = ToBt(w.connectionPoint);
        info.m_suspensionRestLength1 = std::max(w.suspensionRestLength, 0.0f);
        info.m_wheelsRadius = std::max(w.radius, 0.01f);
        info.m_suspensionStiffness = suspensionStiffness;
        info.m_wheelsDampingCompression = suspensionCompression;
        info.m_wheelsDampingRelaxation = suspensionRelaxation;
        info.m_maxSuspensionTravelCm = std::max(maxSuspensionTravel, 0.0f) * 100.0f;
        info.m_frictionSlip = frictionSlip;
        info.m_rollInfluence = rollInfluence;
        info.m_maxSuspensionForce = maxLoad;
        info.m_bIsFrontWheel = w.steer;
        // Keeps the spin angle small so a long run does not lose its precision.
        info.m_rotation = std::fmod(info.m_rotation, 2.0f * Mathf::PI);
        if (w.drive) {
            ++drivenCount_;
            driveRadius += info.m_wheelsRadius;
        }
        if (w.handbrake) ++handbrakeCount_;
        if (w.steer) {
            ++steered;
            front += w.connectionPoint.z;
        } else {
            ++unsteered;
            rear += w.connectionPoint.z;
        }
    }
    driveRadius_ = drivenCount_ > 0 ? driveRadius / static_cast<float>(drivenCount_) : 0.5f;
    wheelbase_ = steered > 0 && unsteered > 0
                     ? std::fabs(front / static_cast<float>(steered) - rear / static_cast<float>(unsteered))
                     : 0.0f;
}

float VehicleController::GearRatio(int gear) const {
    if (gear < 0) return reverseGearRatio * finalDriveRatio;
    if (gear == 0 || gearRatios.empty()) return 0.0f;
    const std::size_t i = static_cast<std::size_t>(std::min<int>(gear, static_cast<int>(gearRatios.size())) - 1);
    return gearRatios[i] * finalDriveRatio;
}

float VehicleController::WheelRPMToEngine(float forwardMs, int gear) const {
    return std::fabs(forwardMs) / std::max(driveRadius_, 0.01f) * kRadPerSecToRPM * std::fabs(GearRatio(gear));
}

float VehicleController::HeldSteer(const VehicleInput& in, float steerRate, float dt) {
    const VehicleSettings& s = VehicleSettings::Instance();
    const float want = (in.steerRightHeld ? 1.0f : 0.0f) - (in.steerLeftHeld ? 1.0f : 0.0f);
    const float rate = want != 0.0f ? steerRate : s.touchReturnRate;
    touchSteer_ = Mathf::MoveTowards(touchSteer_, want, std::max(rate, 0.0f) * dt);
    return touchSteer_;
}

float VehicleController::SchemeSteer(const VehicleInput& in, float dt) {
    const VehicleSettings& s = VehicleSettings::Instance();
    switch (s.mobileController) {
    case MobileInputMode::TouchButtons: return HeldSteer(in, s.touchSteerRate, dt);
    case MobileInputMode::SteeringWheel:
        return s.steeringWheelMaxAngle > 0.0f
                   ? Mathf::Clamp(Finite(in.steeringWheelAngle) / s.steeringWheelMaxAngle, -1.0f, 1.0f)
                   : 0.0f;
    case MobileInputMode::Tilt: {
        // Held steer buttons (a desktop's keys) ease in beside the tilt, as a phone turned by hand would.
        const float held = HeldSteer(in, s.tiltKeySteerRate, dt);
        const float t = Finite(in.tilt);
        const float tilt = std::fabs(t) < s.tiltDeadZone ? 0.0f : t * s.tiltSensitivity;
        return Mathf::Clamp(held + tilt, -1.0f, 1.0f);
    }
    case MobileInputMode::Joystick: return 0.0f;
    }
    return 0.0f;
}

void VehicleController::ChooseGear(float throttle, float brake, float dt) {
    sinceShift_ += dt;
    const int gears = static_cast<int>(gearRatios.size());
    if (gear_ < 0) {
        // Forward again on the throttle once stopped, or at once when the pedals are off and
        // the minimum speed wants the vehicle moving.
        const bool holdWanted = canControl && !runOver && minimumSpeed > 0.0f && brake < 0.1f;
        if ((throttle > 0.1f && brake < 0.1f && forwardKmh_ > -1.0f) || (holdWanted && throttle < 0.1f)) {
            gear_ = 1;
            sinceShift_ = 0.0f;
        }
        return;
    }
    // The brake held for a moment at a standstill means backwards.
    if (brake > 0.1f && throttle < 0.1f && forwardKmh_ < 1.0f) {
        standstill_ += dt;
        if (standstill_ >= kReverseAfter) {
            gear_ = -1;
            sinceShift_ = standstill_ = 0.0f;
            return;
        }
    } else {
        standstill_ = 0.0f;
    }
    gear_ = std::clamp(gear_, 1, std::max(gears, 1));
    if (sinceShift_ < shiftInterval || gears < 2) return;
    const float range = std::max(maxEngineRPM - minEngineRPM, 1.0f);
    const float forwardMs = forwardKmh_ / kMsToKmh;
    // The pedal of the last step, the minimum speed's share included.
    const float up = Mathf::Lerp(shiftUpAtLightThrottle, shiftUpAt, drive_);
    const float down = std::min(Mathf::Lerp(shiftDownAtLightThrottle, shiftDownAt, drive_), up - 0.05f);
    if (gear_ < gears && WheelRPMToEngine(forwardMs, gear_) >= minEngineRPM + up * range) {
        ++gear_;
        sinceShift_ = 0.0f;
    } else if (gear_ > 1 && WheelRPMToEngine(forwardMs, gear_ - 1) <= minEngineRPM + down * range) {
        --gear_;
        sinceShift_ = 0.0f;
    }
}

void VehicleController::FixedUpdate() {
    if (!bullet_) return;
    Rigidbody* rb = body_.get();
    if (!rb) return;
    SyncWheels();
    btRaycastVehicle& v = bullet_->vehicle;
    bullet_->raycaster.world = PhysicsWorld::Current();
    bullet_->raycaster.mask = groundLayers;
    const float dt = Time::deltaTime;

    const Quat rot = rb->rotation();
    const Vec3 forward = rot * Vec::forward;
    const Vec3 vel = rb->velocity();
    speedKmh_ = glm::length(vel) * kMsToKmh;
    forwardKmh_ = glm::dot(vel, forward) * kMsToKmh;
    grounded_ = 0;
    for (int i = 0; i < v.getNumWheels(); ++i)
        if (v.getWheelInfo(i).m_raycastInfo.m_isInContact) ++grounded_;

    // The driver.
    float throttle = 0.0f, pedalBrake = 0.0f, steerTarget = 0.0f;
    bool handbrake = false;
    if (canControl) {
        throttle = Mathf::Clamp01(Finite(input.throttle));
        pedalBrake = Mathf::Clamp01(Finite(input.brake));
        steerTarget = Mathf::Clamp(Finite(input.steer) + SchemeSteer(input, dt), -1.0f, 1.0f);
        handbrake = input.handbrake;
    } else {
        touchSteer_ = 0.0f;
    }
    steer_ = Mathf::MoveTowards(steer_, steerTarget, std::max(steerResponse, 0.0f) * dt);

    ChooseGear(throttle, pedalBrake, dt);
    // Backwards, the pedals swap: brake drives, throttle brakes.
    drive_ = gear_ < 0 ? pedalBrake : throttle;
    brake_ = gear_ < 0 ? throttle : pedalBrake;
    handbrake_ = handbrake;
    if (drive_ < kPedalDead) drive_ = 0.0f;
    if (brake_ < kPedalDead) brake_ = 0.0f;
    if (brake_ > 0.0f || handbrake_) drive_ = 0.0f;
    else if (canControl && !runOver && gear_ > 0 && minimumSpeed > 0.0f) {
        // Tops up the throttle just above the minimum so drag never pulls the vehicle under it.
        const float hold = Mathf::Clamp01((minimumSpeed + 1.5f - forwardKmh_) / 3.0f);
        drive_ = std::max(drive_, hold);
    }

    // Engine speed follows the wheels; off the line the clutch lets it rev a little.
    const float range = std::max(maxEngineRPM - minEngineRPM, 1.0f);
    rawEngineRPM_ = WheelRPMToEngine(forwardKmh_ / kMsToKmh, gear_);
    float targetRPM = rawEngineRPM_;
    if ((gear_ == 1 || gear_ < 0) && rawEngineRPM_ < minEngineRPM + kLaunchRevs * range)
        targetRPM = std::max(rawEngineRPM_, minEngineRPM + drive_ * kLaunchRevs * range);
    targetRPM = Mathf::Clamp(targetRPM, minEngineRPM, std::max(maxEngineRPM, minEngineRPM));
    engineRPM_ += (targetRPM - engineRPM_) * Mathf::Clamp01(kRPMFollowRate * dt);
    engineRPM_ = Mathf::Clamp(engineRPM_, minEngineRPM, std::max(maxEngineRPM, minEngineRPM));

    // Steering angle shrinks with speed down to the high-speed angle.
    const float t = highSpeedSteerAngleAtSpeed > 0.0f ? speedKmh_ / highSpeedSteerAngleAtSpeed : 1.0f;
    maxSteerAngle_ = Mathf::Lerp(steerAngle, highSpeedSteerAngle, t);

    rb->drag = (runOver || (gear_ > 0 && pedalBrake > 0.5f)) ? stoppingDrag : drivingDrag;

    ApplyDrive(dt);
    ApplyHelpers(dt);
    // A kinematic chassis has no inverse mass for the suspension to divide by.
    if (rb->inWorld() && !rb->isKinematic && v.getNumWheels() > 0 && bullet_->raycaster.world &&
        rb->bulletBody()->getInvMass() > 0.0f)
        v.updateVehicle(dt);
    if (v.getNumWheels() == 0 && !warnedNoWheels_) {
        warnedNoWheels_ = true;
        Log::Warning("VehicleController on '" + gameObject()->name + "' has no wheels; it will not drive");
    }
}

void VehicleController::ApplyDrive(float dt) {
    btRaycastVehicle& v = bullet_->vehicle;
    const int n = v.getNumWheels();
    if (n == 0) return;

    float force = 0.0f;
    if (drive_ > 0.0f && gear_ != 0) {
        const float range = std::max(maxEngineRPM - minEngineRPM, 1.0f);
        const float limiter = Mathf::Clamp01((maxEngineRPM - rawEngineRPM_) / (0.02f * range));
        force = engineTorque * limiter * GearRatio(gear_) / std::max(driveRadius_, 0.01f) * drive_;
        force *= gear_ > 0 ? Mathf::Clamp01((maxSpeed - forwardKmh_) / 3.0f)
                           : Mathf::Clamp01((maxReverseSpeed + forwardKmh_) / 3.0f);
        if (gear_ < 0) force = -force;
    }
    int drivenOnGround = 0;
    for (int i = 0; i < n; ++i)
        if (wheels[static_cast<std::size_t>(i)].drive && v.getWheelInfo(i).m_raycastInfo.m_isInContact) ++drivenOnGround;

    const float serviceBrake = brakeForce * brake_ / static_cast<float>(n);
    const float parkBrake = handbrake_ && handbrakeCount_ > 0 ? handbrakeForce / static_cast<float>(handbrakeCount_) : 0.0f;
    const float engineBrake = drive_ == 0.0f && brake_ == 0.0f && gear_ != 0 && drivenCount_ > 0
                                  ? engineBrakeForce / static_cast<float>(drivenCount_)
                                  : 0.0f;
    for (int i = 0; i < n; ++i) {
        const WheelSettings& w = wheels[static_cast<std::size_t>(i)];
        btWheelInfo& info = v.getWheelInfo(i);
        const float load = info.m_raycastInfo.m_isInContact ? std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce) : 0.0f;
        // Bullet lets a tyre push forward with twice its side grip before it slides.
        const float grip = 2.0f * std::max(frictionSlip, 0.0f) * load;
        float wheelForce = 0.0f;
        if (w.drive && drivenOnGround > 0 && info.m_raycastInfo.m_isInContact) {
            const float cap = std::max(tractionLimit, 0.0f) * grip;
            wheelForce = Mathf::Clamp(force / static_cast<float>(drivenOnGround), -cap, cap);
        }
        v.applyEngineForce(wheelForce, i);
        float brake = std::min(serviceBrake, kBrakeGrip * grip);
        if (w.drive) brake += std::min(engineBrake, kBrakeGrip * grip);
        if (w.handbrake) brake += parkBrake;
        // Bullet takes the brake as the largest impulse of one step.
        v.setBrake(wheelForce != 0.0f ? 0.0f : brake * dt, i);
        v.setSteeringValue(w.steer ? steerAngleNow() * Mathf::Deg2Rad : 0.0f, i);
    }
}

void VehicleController::ApplyHelpers(float dt) {
    Rigidbody* rb = body_.get();
    const int n = static_cast<int>(wheels.size());
    if (rb->isKinematic || n == 0 || grounded_ * 2 < n) return;
    const Quat rot = rb->rotation();
    const Vec3 up = rot * Vec::up;
    Vec3 vel = rb->velocity();
    const float speedMs = glm::length(vel);
    if (speedMs < 1.0f) return;

    if (steerHelperAngularVelStrength > 0.0f) {
        // Yaw follows the turn the steering asks for, within what the tyres could hold; with the
        // wheels straight it is a yaw damper.
        const float forwardMs = forwardKmh_ / kMsToKmh;
        float target = wheelbase_ > 0.1f ? forwardMs * std::tan(steerAngleNow() * Mathf::Deg2Rad) / wheelbase_ : 0.0f;
        const float cap = std::max(maxLateralAcceleration, 0.0f) / std::max(speedMs, 1.0f);
        target = Mathf::Clamp(target, -cap, cap);
        Vec3 w = rb->angularVelocity();
        const float yaw = glm::dot(w, up);
        w += up * ((target - yaw) * Mathf::Clamp01(steerHelperAngularVelStrength * kAngularHelperRate * dt));
        rb->SetAngularVelocity(w);
    }
    if (steerHelperLinearVelStrength > 0.0f) {
        // Turns the ground velocity towards the heading, keeping its size: slides die out.
        const Vec3 vUp = up * glm::dot(vel, up);
        const Vec3 flat = vel - vUp;
        const float s = glm::length(flat);
        Vec3 heading = rot * Vec::forward;
        heading -= up * glm::dot(heading, up);
        heading = Normalized(heading);
        if (s > 2.0f && glm::dot(heading, heading) > 0.5f) {
            if (glm::dot(flat, heading) < 0.0f) heading = -heading;
            const float k = Mathf::Clamp01(steerHelperLinearVelStrength * kLinearHelperRate * dt);
            const Vec3 dir = Normalized(flat / s + (heading - flat / s) * k);
            vel = vUp + dir * s;
            rb->SetVelocity(vel);
        }
    }
}

void VehicleController::Update() { PoseWheelVisuals(); }

void VehicleController::PoseWheelVisuals() {
    if (!bullet_ || !body_ || !Screen::shown) return;
    const btRaycastVehicle& v = bullet_->vehicle;
    const Quat rot = body_->rotation();
    const int n = std::min(v.getNumWheels(), static_cast<int>(wheels.size()));
    for (int i = 0; i < n; ++i) {
        GameObject* visual = wheels[static_cast<std::size_t>(i)].visual.get();
        if (!visual) continue;
        const btWheelInfo& info = v.getWheelInfo(i);
        const Quat pose = rot * AngleAxis(info.m_steering * Mathf::Rad2Deg, Vec::up) *
                          AngleAxis(info.m_rotation * Mathf::Rad2Deg, Vec::right);
        visual->transform().SetPositionAndRotation(FromBt(info.m_worldTransform.getOrigin()), pose);
    }
}

} // namespace engine
