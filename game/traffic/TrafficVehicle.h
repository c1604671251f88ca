#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"

#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

// One car of highway traffic: a rigid body whose velocity is steered every physics step towards
// its heading times a speed set by the gap ahead. Same-direction cars change lanes on request.
class TrafficVehicle : public engine::Behaviour {
public:
    enum class ChangingLines { Straight = 0, Right = 1, Left = 2 };
    enum class LaneType { Switchable = 0, NotSwitchable = 1 };
    enum class SignalsOn { Off = 0, Right = 1, Left = 2, All = 3 };

    static constexpr float kFreeRoadDistance = 50.0f; // what a free road counts as
    // The forward probe reaches as far as the speed law looks, so a car at full speed has the
    // whole slope from 50 down to 10 to brake on instead of the last few units.
    static constexpr float kProbeLength = kFreeRoadDistance;
    // Slowing down is this many times quicker than speeding up: a car closing on a stopped one
    // must shed its speed within the probe's reach.
    static constexpr float kBrakeRate = 5.0f;
    // Long service slows a car down to this share of its template's top speed at most.
    static constexpr float kSlowestShare = 0.5f;
    static constexpr float kSideProbeLength = 5.0f;
    static constexpr float kGroundProbeLength = 5.0f;
    static constexpr float kLaneChangeYaw = 10.0f;
    static constexpr float kSpawnProtection = 0.5f;

    TrafficVehicle();

    engine::Ref<engine::Rigidbody> rigid;
    bool immobilized = false;
    ChangingLines changingLines = ChangingLines::Straight;
    ChangingLines tempLane = ChangingLines::Straight;
    LaneType laneType = LaneType::Switchable;
    int currentLine = 0;
    float maximumSpeed = 60.0f;
    float _maximumSpeed = 60.0f;
    float distance = kFreeRoadDistance;
    bool isReversed = false;
    engine::LayerMask trafficLayer;
    engine::Quat steeringAngle{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat initialAngle{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<engine::Ref<engine::GameObject>> wheelModels;
    std::vector<engine::Ref<engine::GameObject>> steeringWheels;
    float wheelRotation = 0.0f;
    float desiredSpeed = 0.0f;
    std::vector<engine::Ref<engine::Light>> headLights;
    float maxHeadlightIntensity = 0.2f;
    std::vector<engine::Ref<engine::Light>> brakeLights;
    float maxBrakeLightIntensity = 0.2f;
    std::vector<engine::Ref<engine::Light>> signalLights;
    float maxSignalLightIntensity = 0.2f;
    bool headlightsOn = false;
    bool brakingOn = false;
    SignalsOn signalsOn = SignalsOn::Off;
    float signalTimer = 0.0f;
    float spawnProtection = 0.0f;
    bool canChangeLane = false;
    engine::AudioClipPtr engineSound;
    engine::Ref<engine::AudioSource> engineSoundSource;
    float trafficProgress = 0.0f;
    bool isLeftHit = false;
    bool isRightHit = false;
    engine::RaycastHit rayHit;
    engine::RaycastHit groundHitInfo;
    // Height above the pivot from which the probes start. Our cars have their pivot where the
    // wheels meet the road, so the probes run at bumper height instead of along the asphalt.
    float probeHeight = 0.0f;

    void SetValues(const engine::Quat& tempRotation, int laneIndex, LaneType _laneType, bool isReverse);
    void ChangeLines();
    void OnReAligned();
    void EnableMeshes();

    void Lights();
    void Wheels();
    void Raycasting();
    bool TurnRight();
    bool TurnLeft();
    bool IsGrounded();
    void VehicleMovement();
    void Steering();
    engine::Sequence SetTemporaryFakeSpeed();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Rigidbody* Body();
    void SetLocks(engine::RigidbodyConstraints locks);
    engine::Vec3 ProbeOrigin() const;
    // The ray's nearest hit, unless that is this car itself.
    bool HitsOther(const engine::Vec3& origin, const engine::Vec3& direction, float length, int mask,
                   engine::RaycastHit& hit);
    engine::GameObject* HitObject(const engine::RaycastHit& hit) const;
    bool SideBlocked(const engine::Vec3& direction);
    float LaneX(int lane, bool& exists) const;
    // Along the heading, to the far end of the laid road; a free road when none is laid.
    float RoadLeftAhead() const;
    // Whether one of the car's solid colliders overlaps `zone`: its trigger volumes may reach
    // off the road without the car having left it.
    bool BodyTouches(const engine::Collider& zone) const;
    void GiveUpLaneChange();

    std::vector<engine::MeshRenderer*> renderers_;   // scratch, sized once
    std::vector<engine::Collider*> solids_;          // own solid colliders, found when created
};

} // namespace game
