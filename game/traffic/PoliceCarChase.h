#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"

#include <functional>

namespace game {

// The police car's pursuit: every physics step its body's velocity is pulled towards the player
// at the chase speed, a spring pulls it in once it falls behind the keep-close distance, and it
// is held on the road. No wheels, no turning.
class PoliceCarChase : public engine::Behaviour {
public:
    static constexpr float kRoadHalfWidth = 9.0f;

    // The registered chaser. The police car wakes a frame after it is switched on, while the
    // chase start sets its speed at once; so an unregistered chaser in the scene, even one not
    // yet awake, is looked up and registered here.
    static PoliceCarChase* Instance();

    engine::Ref<engine::GameObject> playerCar;
    float chaseSpeed = 10.0f;
    float maxChaseDistance = 10.0f;
    float keepCloseDistance = 5.0f;
    engine::Ref<engine::Rigidbody> policeCarRigidbody;
    // The source of the player's vehicle, set by whoever builds the run: the bus is built after
    // the scene is laid out, so it is asked for once, at the first activation.
    std::function<engine::GameObject*()> gameController;
    engine::Vec3 directionToPlayer{0.0f};
    engine::Vec3 desiredVelocity{0.0f};
    engine::Vec3 steeringForce{0.0f};
    engine::Vec3 catchUpForce{0.0f};
    engine::Vec3 clampedPosition{0.0f};
    float distanceToPlayer = 0.0f;
    float clampedMagnitude = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnOriginShift(const engine::Vec3& offset) override;

private:
    bool targetTaken_ = false;
};

} // namespace game
