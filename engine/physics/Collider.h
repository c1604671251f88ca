#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A collision volume. Without a Rigidbody on its object or an ancestor it is static; otherwise it
// is part of that body's shape. Triggers report overlaps and never push. The physics world picks
// up changes (enabled, isTrigger, size, moves, activation) before its next step.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    bool enabled = true;

    // The body this collider moves with, as of the last step (null for a static collider).
    Rigidbody* attachedRigidbody() const { return owner_; }
    // Whether the last step had it in the physics world.
    bool inWorld() const { return mode_ != Mode::Out; }

    void OnAttached() override;
    void OnDetached() override;

    // The volume as the physics world reads it, in the collider object's local frame.
    struct Shape {
        enum class Kind : std::uint8_t { Box, Sphere };
        Kind kind = Kind::Box;
        Vec3 center{0.0f};
        Vec3 size{1.0f};        // box
        float radius = 0.5f;    // sphere
    };

protected:
    Collider();
    virtual Shape shape() const = 0;

private:
    friend class PhysicsWorld;
    enum class Mode : std::uint8_t { Out, Static, Trigger, BodyPart };

    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;          // registration order: the tie-breaker that keeps runs identical
    Mode mode_ = Mode::Out;
    Rigidbody* owner_ = nullptr;    // body it is part of (or whose trigger it is)
    Rigidbody* resolvedOwner_ = nullptr;
    int childIndex_ = -1;           // index in the owner's compound shape
    bool resolved_ = false;
    std::uintptr_t chain_ = 0;      // fingerprint of the parent chain when the owner was resolved
    std::unique_ptr<btCollisionShape> btShape_;
    std::unique_ptr<btCollisionObject> btObject_;   // static colliders and triggers
    // Geometry as last handed to Bullet: world frame, or the owner's frame for body parts.
    Shape::Kind builtKind_ = Shape::Kind::Box;
    Vec3 extents_{0.0f};            // half extents, or the radius in x
    Vec3 pos_{0.0f};
    Quat rot_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
