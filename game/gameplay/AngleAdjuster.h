#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// Sits on the bus: once the bus has been off the ground for a while, turns it towards the slope
// of the road below so that it lands on its wheels.
class AngleAdjuster : public engine::Behaviour {
public:
    enum class UpdateMode { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

    static constexpr float kLookAhead = 5.0f;
    // The corrected pitch points the nose this much below parallel to the ground.
    static constexpr float kPitchBias = 92.0f;

    engine::Ref<engine::GameObject> carDirection;
    float initialDelay = 1.0f;
    float adjustSpeed = 5.0f;
    float safeDistance = 1.5f;
    engine::LayerMask detectionLayer;
    UpdateMode updateMode = UpdateMode::Update;
    bool isDebug = false;
    engine::RaycastHit hitInfo;
    float leftAngle = 0.0f;
    float forwardAngle = 0.0f;
    float dotProduct = 0.0f;
    float maxRayLength = 100.0f;
    float delayBefore = 0.0f;
    float groundDistance = 0.0f;
    float forceFactor = 0.0f;
    float maxDownForce = 5.0f;
    engine::Quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Rigidbody> _Rigid;

    void AdjustAngle();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
};

} // namespace game
