#pragma once

#include "engine/math/Math.h"

#include <array>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};     // from the other collider towards the one receiving the callback
    float separation = 0.0f;   // negative while the two overlap
};

// What OnCollisionEnter receives. The pointers are valid for the duration of the call only.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    GameObject* gameObject = nullptr;   // the other side's body object, or the collider's own when static
    Rigidbody* rigidbody = nullptr;     // the other collider's body, null for a static collider
    Vec3 relativeVelocity{0.0f};        // other body's velocity minus ours, just before the contact step
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};

    const ContactPoint& GetContact(int index) const {
        return contacts[static_cast<std::size_t>(index < 0 ? 0 : (index < contactCount ? index : 0))];
    }
};

} // namespace engine
