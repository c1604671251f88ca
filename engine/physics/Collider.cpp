/*
 * Registers with the current physics world on attachment and leaves on detachment or destruction,
 * through the stored world_ and not whichever world is current by then.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnAttached() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDetached() {
    if (world_) world_->Unregister(*this);
}

} // namespace engine
