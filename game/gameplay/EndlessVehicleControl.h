#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/vehicle/VehicleController.h"

#include <vector>

namespace game {

class TrafficSpawner;
class Zarn_GameController;

// The player's bus on the highway: tunes the car-physics controller for the endless road, gives
// the engine more power while the bus is fast, turns a tap into a lane change of the vehicle
// ahead, makes traffic give way to the horn, pays for passed traffic, picks up clocks, takes
// crashes (flicker, lives, cool-down, end of run) and puts the bus back on course.
class EndlessVehicleControl : public engine::Behaviour {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    static constexpr float kRayLength = 40.0f;
    static constexpr float kStartSpeed = 10.0f;       // along the bus's forward axis
    static constexpr float kSteerHelperStrength = 0.8f;
    static constexpr float kHighSpeedSteerAngle = 10.0f;
    static constexpr float kHighSpeedSteerAngleAtSpeed = 70.0f;
    static constexpr float kPowerRpmLimit = 4000.0f;
    static constexpr float kCourseYawLimit = 50.0f;
    static constexpr float kStallSpeed = 2.0f;
    static constexpr float kCoolDown = 3.0f;          // scaled seconds
    static constexpr float kReviveDelay = 1.0f;       // scaled seconds
    static constexpr float kChasePause = 5.0f;        // real seconds
    static constexpr float kChaseSpeed = 30.0f;
    static constexpr float kEndDelay = 2.0f;          // scaled seconds
    // Off the steering the bus turns back along the road at this rate (per second of heading
    // left), so a short tap moves it part of a lane instead of carrying it off the road.
    static constexpr float kHeadingReturnRate = 4.0f;
    static constexpr float kHeadingHoldSteer = 0.05f; // below this steer the bus counts as off the steering

    engine::Ref<TrafficSpawner> trafficSpawner;
    float minimumSpeed = 50.0f;
    engine::LayerMask trafficLayer;
    engine::Ref<engine::Rigidbody> _rigid;
    engine::Ref<engine::VehicleController> controllerV3;
    engine::Ref<Zarn_GameController> gameController;
    engine::RaycastHit rayHit;
    bool isFinished = false;
    bool canSwitchLane = false;
    bool canFliker = true;
    float speedMultiplayer = 0.0f;
    engine::Ref<engine::GameObject> busMesh;
    engine::Ref<engine::GameObject> rearViewMirror;
    int lives = 3;
    bool isCool = false;
    bool lastCrashWasPolice = false;   // the crash that cost the last life was with the police car
    // How far below the pivot the forward rays run. One unit suits a bus whose pivot sits well
    // above the road; a scene with a lower pivot sets less, so the rays meet the traffic's
    // bodies instead of passing under them.
    float forwardRayDrop = 1.0f;

    // The remainder of angle / 360 (sign of the dividend), less 360 above 180.
    static float WrapAngle(float angle);
    // The bus's angle to the world about one axis, in [0, 360).
    float FindAngle2(Axis axis) const;
    // A fatal crash: ends the run with the end-of-run camera shot.
    void CollidedWithTrafficCar();

    engine::Sequence Flicker(float delayBeforeStart, bool isTrue);
    engine::Sequence CoolTimer();
    engine::Sequence DelayHit();
    engine::Sequence DelayChaseBack();
    engine::Sequence EndGame();

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // The bus's renderers as the flicker after a crash found them, kept (with the lists they
    // are found into) so a crash allocates nothing once the lists have their size.
    std::vector<engine::Ref<engine::MeshRenderer>> flickerMeshes_;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> flickerSkinned_;
    std::vector<engine::MeshRenderer*> foundMeshes_;
    std::vector<engine::SkinnedMeshRenderer*> foundSkinned_;
    void ForwardRays();
    void PowerIncrease();
    void CourseCheck();
    void HoldHeading();
    void CountedCrash(bool police);
    void LifeRule();
    void HornGiveWay();
    void StopInput();
    void PushForward();
};

} // namespace game
