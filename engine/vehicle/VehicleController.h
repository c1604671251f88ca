#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/vehicle/VehicleInput.h"
#include "engine/vehicle/WheelSettings.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;

// The car-physics package: a Bullet raycast vehicle on the Rigidbody of its object, with an
// engine (RPM between a minimum and a maximum, torque, automatic gears), brakes, steering whose
// angle shrinks with speed, helpers that keep the body pointing where it goes, a minimum speed it
// drives itself up to while the driver is not braking, and the drag the run state asks for.
//
// Speeds the tuning is given in (maxSpeed, minimumSpeed, highSpeedSteerAngleAtSpeed) are km/h
// whatever unit the speedometer shows: the display setting never changes how the vehicle drives.
// Fields are read every physics step, so the game may change any of them while driving.
class VehicleController : public Behaviour {
public:
    VehicleController();
    ~VehicleController() override;

    // The driver, set each frame by the game or a scripted run, and whether it counts.
    VehicleInput input;
    bool canControl = true;
    // Mirrors the game's end-of-run state each frame: heavy drag and no minimum speed, so the
    // vehicle coasts to a stop.
    bool runOver = false;

    // Engine and gearbox.
    float engineTorque = 1200.0f;     // N m at the crankshaft
    float minEngineRPM = 1000.0f;
    float maxEngineRPM = 6000.0f;     // also the rev limiter: top speed is redline in top gear
    std::vector<float> gearRatios{3.5f, 2.4f, 1.75f, 1.35f, 1.1f, 0.95f};
    float reverseGearRatio = 3.5f;
    float finalDriveRatio = 5.0f;
    // Shift points as fractions of the RPM range, at full throttle and at a light one (the box
    // blends between them, so a cruise runs in a high gear and a full pedal kicks down).
    float shiftUpAt = 0.9f;
    float shiftUpAtLightThrottle = 0.5f;
    float shiftDownAt = 0.75f;        // shift down when the lower gear would turn below this
    float shiftDownAtLightThrottle = 0.4f;
    float shiftInterval = 0.4f;       // seconds between two shifts
    float maxSpeed = 250.0f;          // km/h
    float maxReverseSpeed = 30.0f;    // km/h
    float tractionLimit = 0.5f;       // share of a tyre's grip the engine may use

    // Brakes, newtons over the whole vehicle.
    float brakeForce = 36000.0f;
    float handbrakeForce = 30000.0f;
    float engineBrakeForce = 2000.0f; // off the throttle in gear

    // Steering.
    float steerAngle = 35.0f;                   // degrees at a standstill
    float highSpeedSteerAngle = 12.0f;          // degrees from highSpeedSteerAngleAtSpeed up
    float highSpeedSteerAngleAtSpeed = 100.0f;  // km/h
    float steerResponse = 6.0f;                 // steer per second the wheels follow the input
    float steerHelperLinearVelStrength = 0.3f;  // 0..1: turns the velocity towards the heading
    float steerHelperAngularVelStrength = 0.3f; // 0..1: yaw follows the steering, slides die out
    float maxLateralAcceleration = 14.0f;       // m/s^2 the angular helper asks of a turn

    // Held while the driver is not braking; km/h, 0 is off.
    float minimumSpeed = 0.0f;

    // Rigidbody drag while stopping (run over, or braking hard in a forward gear) and otherwise.
    float stoppingDrag = 1.5f;
    float drivingDrag = 0.01f;

    // Suspension and tyres, shared by every wheel.
    float suspensionStiffness = 30.0f;          // per unit of vehicle mass
    float suspensionCompression = 2.5f;         // damping while compressing
    float suspensionRelaxation = 3.5f;          // damping while extending
    float maxSuspensionTravel = 0.3f;           // metres either side of rest
    float frictionSlip = 1.6f;
    float rollInfluence = 0.1f;                 // 0 no body roll from tyre forces, 1 all of it
    int groundLayers = Physics::AllLayers;

    std::vector<WheelSettings> wheels;

    // Whether enabling it makes it the current player vehicle.
    bool isPlayerVehicle = true;

    // The player vehicle last enabled; null once it is disabled or destroyed.
    static VehicleController* CurrentPlayer();
    void SetAsCurrentPlayer();

    void AddWheel(const WheelSettings& wheel) { wheels.push_back(wheel); }

    // Read back, as of the last physics step.
    float speed() const;                      // in VehicleSettings' unit
    float speedKmh() const { return speedKmh_; }
    float forwardSpeedKmh() const { return forwardKmh_; }   // negative when going backwards
    // Within the engine's range as it stands now, also right after the game raised it.
    float engineRPM() const { return std::clamp(engineRPM_, minEngineRPM, std::max(maxEngineRPM, minEngineRPM)); }
    int currentGear() const { return gear_; }               // 1.. forward, -1 reverse
    float steerInput() const { return steer_; }             // -1..1 after the scheme and smoothing
    float steerAngleNow() const { return steer_ * maxSteerAngle_; }
    float maxSteerAngleNow() const { return maxSteerAngle_; }
    float throttleNow() const { return drive_; }            // 0..1, the minimum speed included
    float brakeNow() const { return brake_; }
    bool braking() const { return brake_ > 0.05f; }
    int groundedWheelCount() const { return grounded_; }
    Rigidbody* rigidbody() const { return body_.get(); }
    // A wheel's centre, and the load on its spring in newtons, as the last step left them.
    Vec3 WheelPosition(int index) const;
    float WheelSuspensionForce(int index) const;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Bullet;

    void SyncWheels();
    float SchemeSteer(const VehicleInput& in, float dt);
    // Held steer buttons, eased in at steerRate and out at the settings' return rate.
    float HeldSteer(const VehicleInput& in, float steerRate, float dt);
    void ChooseGear(float throttle, float brake, float dt);
    float GearRatio(int gear) const;
    float WheelRPMToEngine(float forwardMs, int gear) const;
    void ApplyDrive(float dt);
    void ApplyHelpers(float dt);
    void PoseWheelVisuals();

    Ref<Rigidbody> body_;
    std::unique_ptr<Bullet> bullet_;
    bool warnedNoWheels_ = false;

    float speedKmh_ = 0.0f;
    float forwardKmh_ = 0.0f;
    float engineRPM_ = 0.0f;
    float rawEngineRPM_ = 0.0f;
    int gear_ = 1;
    float sinceShift_ = 0.0f;
    float standstill_ = 0.0f;
    float touchSteer_ = 0.0f;
    float steer_ = 0.0f;
    float maxSteerAngle_ = 0.0f;
    float drive_ = 0.0f;
    float brake_ = 0.0f;
    bool handbrake_ = false;
    int grounded_ = 0;
    // Derived from the wheel layout every step.
    float driveRadius_ = 0.5f;
    float wheelbase_ = 0.0f;
    int drivenCount_ = 0;
    int handbrakeCount_ = 0;
};

} // namespace engine
