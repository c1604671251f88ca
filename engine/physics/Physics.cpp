/*
 * Forwards the static ray queries to whichever PhysicsWorld is current and answers as a miss when
 * there is none, so callers need no check for a running world.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (w && w->Raycast(origin, direction, maxDistance, layerMask, &hit)) return true;
    // Also reached when no world exists. PhysicsWorld::Raycast leaves hit untouched on a miss, so
    // old contents are cleared here.
    hit = RaycastHit{};
    return false;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        std::vector<RaycastHit>& hits) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) {
        hits.clear();
        return 0;
    }
    return w->RaycastAll(origin, direction, maxDistance, layerMask, hits);
}

} // namespace engine
