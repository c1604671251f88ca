#pragma once

#include "engine/core/EngineState.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

#include <vector>

namespace engine {

// Global physics settings and queries, served by the engine's PhysicsWorld.
class Physics {
public:
    static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
private:
    struct State {
        Vec3 gravity = kDefaultGravity;
    };
    static inline EngineState<State> state_;

public:
    // Read before every step; a new engine starts from the default.
    static inline Vec3& gravity = state_->gravity;

    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = AllLayers;

    // Nearest solid collider along the ray within maxDistance on the layers of layerMask. Triggers
    // are never hit, nor is a collider the ray starts inside. On a miss, hit is cleared.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        RaycastHit& hit);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every solid hit along the ray, nearest first, into a buffer the caller keeps (so a query
    // made every step allocates nothing). Returns the number of hits.
    static int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                          std::vector<RaycastHit>& hits);
};

} // namespace engine
