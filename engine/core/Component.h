#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <string>

namespace engine {

class GameObject;
class Transform;

// Anything attached to a GameObject. Behaviours add the lifecycle; plain components (colliders,
// renderers, widgets) are data with a little logic.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Called once right after the component is attached and its gameObject is set.
    virtual void OnAttached() {}
    // Called once by the engine just before the component goes away (after OnDestroy for
    // behaviours). Colliders and bodies leave the physics world here.
    virtual void OnDetached() {}
    // The world moved by `offset` (World::ShiftOrigin). Transforms have moved already; a
    // component that keeps world positions of its own (targets, waypoints, points passed)
    // moves them here.
    virtual void OnOriginShift(const Vec3& offset) { (void)offset; }

private:
    friend class GameObject;
    friend class World;
    void MarkDestroyed() { EndLife(); }
    GameObject* gameObject_ = nullptr;
    bool pendingDestroy_ = false;
};

} // namespace engine
