#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// One ray hit. Behaviours keep the last one as a field, so the links are weak.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> gameObject;   // the collider's own object
    Ref<Rigidbody> rigidbody;     // the body the collider moves with, if any
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;

    // The object that was hit as a whole: the body's transform when the collider has one.
    Transform* transform() const;
};

} // namespace engine
