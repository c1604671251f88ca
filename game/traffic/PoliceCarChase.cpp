/*
 * Steers the police car by adding accelerations to its rigid body. OnEnable looks up the body and
 * the player once; each FixedUpdate then derives a wanted velocity from the direction to the
 * player, adds the forces and limits x to the road. Without a player the step does nothing.
 */
#include "game/traffic/PoliceCarChase.h"

#include "engine/core/Log.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {
using Slot = engine::SharedInstance<PoliceCarChase>;
}

PoliceCarChase* PoliceCarChase::Instance() {
    if (PoliceCarChase* registered = Slot::Get()) return registered;
    PoliceCarChase* found = engine::FindObjectOfType<PoliceCarChase>(true);
    if (found) Slot::Register(found);
    return found;
}

void PoliceCarChase::Awake() { Slot::Register(this); }

void PoliceCarChase::OnDestroy() { Slot::Unregister(this); }

void PoliceCarChase::OnEnable() {
    if (targetTaken_) return;
    // Set before the lookups, so a failed one is not retried at a later activation.
    targetTaken_ = true;
    policeCarRigidbody = gameObject()->GetComponent<engine::Rigidbody>();
    if (!policeCarRigidbody)
        engine::Log::Warning("PoliceCarChase on '" + gameObject()->name + "': no rigid body; the police car cannot move");
    // A vehicle from gameController replaces a preset playerCar; the preset stays when there is
    // none.
    if (GameObject* vehicle = gameController ? gameController() : nullptr)
        playerCar = vehicle;
    else if (!playerCar)
        engine::Log::Warning("PoliceCarChase on '" + gameObject()->name + "': no player vehicle to chase");
}

void PoliceCarChase::FixedUpdate() {
    GameObject* player = playerCar.get();
    if (!player) return;

    const Vec3 own = transform().position();
    const Vec3 target = player->transform().position();
    directionToPlayer = engine::Normalized(target - own);
    distanceToPlayer = engine::Distance(target, own);
    desiredVelocity = directionToPlayer * chaseSpeed;
    // Within maxChaseDistance that same number also caps the speed: with a chaseSpeed of 15 and a
    // distance limit of 10, a near car aims for 10.
    if (distanceToPlayer < maxChaseDistance) {
        clampedMagnitude = std::min(engine::Magnitude(desiredVelocity), maxChaseDistance);
        desiredVelocity = engine::Normalized(desiredVelocity) * clampedMagnitude;
    }

    engine::Rigidbody* body = policeCarRigidbody.get();
    if (!body) return;
    steeringForce = desiredVelocity - body->velocity();
    if (distanceToPlayer > keepCloseDistance) {
        // The pull grows with the gap: 12 away with a keep-close distance of 5 gives an
        // acceleration of 7.
        catchUpForce = directionToPlayer * (distanceToPlayer - keepCloseDistance);
        body->AddForce(catchUpForce, engine::ForceMode::Acceleration);
    }
    body->AddForce(steeringForce, engine::ForceMode::Acceleration);

    clampedPosition = own;
    // An x of 11 becomes 9; y and z stay as read at the start of the step.
    clampedPosition.x = engine::Mathf::Clamp(clampedPosition.x, -kRoadHalfWidth, kRoadHalfWidth);
    body->MovePosition(clampedPosition);
}

void PoliceCarChase::OnOriginShift(const engine::Vec3& offset) { clampedPosition += offset; }

} // namespace game
