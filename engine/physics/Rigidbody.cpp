/*
 * Wraps one Bullet body so that game code can steer it between physics steps. Velocity, Impulse
 * and VelocityChange calls act on the Bullet body at once, while Force and Acceleration add up in
 * accel_ and angularAccel_, and move targets wait behind flags for the world's next step. Velocity
 * and force calls do nothing on a kinematic body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

// A null motion state leaves Bullet no transform to read or write by itself; poses pass through
// PhysicsWorld instead.
Rigidbody::Rigidbody()
    : emptyShape_(std::make_unique<btEmptyShape>()), compound_(std::make_unique<btCompoundShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, emptyShape_.get(),
                                                  btVector3(1.0f, 1.0f, 1.0f) / 6.0f);
    info.m_friction = bt::kFriction;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    body_ = std::make_unique<btRigidBody>(info);
    // Gravity and drag are ours (see PhysicsWorld); no gyroscopic term, so rotation freezes hold.
    body_->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    body_->setUserPointer(this);
    body_->setUserIndex(bt::kKindBody);
}

Rigidbody::~Rigidbody() {
    // The world holds raw pointers to its bodies, so one still registered must leave before its
    // memory goes.
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnAttached() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Rigidbody::OnDetached() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnOriginShift(const Vec3& offset) {
    // The target is an absolute world position, so it must shift with the origin. A pending
    // rotation needs no change.
    if (hasMovePos_) movePos_ += offset;
}

Vec3 Rigidbody::velocity() const { return FromBt(body_->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!isKinematic) body_->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const { return FromBt(body_->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!isKinematic) body_->setAngularVelocity(ToBt(w));
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    // Spin adds angular velocity cross arm: turning at (0, 2, 0), a point 3 m along +x gains (0,
    // 0, -6).
    return velocity() + glm::cross(angularVelocity(), worldPoint - position());
}

Vec3 Rigidbody::position() const {
    return inWorld_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return inWorld_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::SetPosition(const Vec3& p) {
    Transform& tr = transform();
    tr.SetPosition(p);
    // Drops the pending target, which would otherwise pull the body away again at the next step; a
    // pending rotation survives.
    hasMovePos_ = false;
    if (world_) world_->Teleport(*this, p, tr.rotation());
}

void Rigidbody::SetRotation(const Quat& q) {
    Transform& tr = transform();
    tr.SetRotation(q);
    hasMoveRot_ = false;
    if (world_) world_->Teleport(*this, tr.position(), glm::normalize(q));
}

void Rigidbody::MovePosition(const Vec3& p) {
    movePos_ = p;
    hasMovePos_ = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
    moveRot_ = glm::normalize(q);
    hasMoveRot_ = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
    // EffectiveMass has a tiny floor, so zero or negative mass cannot divide by zero. With mass 2,
    // a force of 10 adds 5 to the pending acceleration.
    case ForceMode::Force: accel_ += force / EffectiveMass(); break;
    case ForceMode::Acceleration: accel_ += force; break;
    case ForceMode::Impulse: body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(force / EffectiveMass())); break;
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(force)); break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    // Inertia comes from the Bullet body, not from the mass field that AddForce reads.
    case ForceMode::Force: angularAccel_ += FromBt(body_->getInvInertiaTensorWorld() * t); break;
    case ForceMode::Acceleration: angularAccel_ += torque; break;
    case ForceMode::Impulse: body_->setAngularVelocity(body_->getAngularVelocity() + body_->getInvInertiaTensorWorld() * t); break;
    case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + t); break;
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm starts at the pivot, which is the centre of mass: (0, 0, 10) applied 2 m along
    // +x gives torque (0, -20, 0).
    AddTorque(glm::cross(worldPoint - position(), force), mode);
}

} // namespace engine
