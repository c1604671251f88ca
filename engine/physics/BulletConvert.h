#pragma once

#include "engine/math/Math.h"

#include <btBulletDynamicsCommon.h>

namespace engine::bt {

// Bullet and glm disagree on quaternion argument order; keep every crossing in one place.
inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

} // namespace engine::bt

namespace engine::bt {

// What a Bullet object's user index says it is.
inline constexpr int kKindCollider = 1;   // user pointer: Collider (static or trigger)
inline constexpr int kKindBody = 2;       // user pointer: Rigidbody

// Pairing flags in the user index 2; the user index 3 holds the owning body's id (0: none).
inline constexpr int kFlagDynamic = 1;
inline constexpr int kFlagMoving = 2;     // belongs to a body, kinematic or dynamic
inline constexpr int kFlagTrigger = 4;
inline constexpr int kFlagNoShape = 8;

// Bullet multiplies the two frictions of a contact; this gives 0.6 between two of ours.
inline constexpr float kFriction = 0.7745967f;

} // namespace engine::bt
