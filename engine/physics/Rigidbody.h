#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCompoundShape;
class btEmptyShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode : std::uint8_t {
    Force,           // mass-dependent, over the step
    Acceleration,    // mass-independent, over the step
    Impulse,         // mass-dependent, at once
    VelocityChange,  // mass-independent, at once
};

// Freeze flags; world axes.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = (1u << 0) | (1u << 1) | (1u << 2),
    FreezeRotation = (1u << 3) | (1u << 4) | (1u << 5),
    FreezeAll = (1u << 6) - 1u,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

// A body moved by the physics world. Its colliders are those on its object and on child objects
// without a nearer Rigidbody. The centre of mass is the object's pivot. Settings (the plain
// fields) are read before every step; velocities and poses go to the body at once.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;                  // each step: velocity *= max(0, 1 - dt * drag)
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;    // radians per second
    bool isKinematic = false;           // follows its transform and MovePosition; pushes, is not pushed
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;                // radians per second, world axes
    void SetAngularVelocity(const Vec3& w);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    // The body's pose (the transform's until the body first joins the world).
    Vec3 position() const;
    Quat rotation() const;
    // Teleport now, transform included.
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    // Reach this pose at the next step: a kinematic body moves there (pushing what it meets), a
    // dynamic one is placed there.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    bool inWorld() const { return inWorld_; }
    // The Bullet body, for the vehicle package that drives it through Bullet's raycast vehicle.
    btRigidBody* bulletBody() const { return body_.get(); }

    void OnAttached() override;
    void OnDetached() override;
    void OnOriginShift(const Vec3& offset) override;   // a pending MovePosition target moves too

private:
    friend class PhysicsWorld;
    float EffectiveMass() const { return mass > 1e-7f ? mass : 1e-7f; }

    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;
    std::unique_ptr<btEmptyShape> emptyShape_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> children_;   // aligned with the compound's children
    bool inWorld_ = false;
    bool shapeDirty_ = true;
    bool massDirty_ = true;
    bool appliedKinematic_ = false;
    float appliedMass_ = 0.0f;
    RigidbodyConstraints appliedConstraints_ = RigidbodyConstraints::None;
    Vec3 lastPos_{0.0f};               // transform pose last written or seen
    Quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePos_ = false, hasMoveRot_ = false, moved_ = false;
    Vec3 movePos_{0.0f};
    Quat moveRot_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 accel_{0.0f};                 // pending Force / Acceleration, per second
    Vec3 angularAccel_{0.0f};
    Vec3 stepVelocity_{0.0f};          // velocity going into the last step
};

} // namespace engine
