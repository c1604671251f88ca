#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

#include <glm/mat3x3.hpp>

namespace engine {

// A collider's volume placed in the world, for the yes-or-no overlap test triggers need.
struct OverlapVolume {
    Collider::Shape::Kind kind = Collider::Shape::Kind::Box;
    Vec3 center{0.0f};
    glm::mat3 axes{1.0f};    // columns: the box's local axes in the world
    Vec3 half{0.0f};         // box half extents, or the sphere's radius in x
    float rounding = 0.0f;   // box: the edge radius a sphere meets (Bullet's margin)

    static OverlapVolume Box(const Vec3& center, const Quat& rotation, const Vec3& half, float rounding = 0.0f);
    static OverlapVolume Sphere(const Vec3& center, float radius);
};

// Whether two volumes overlap; touching counts. Boxes meet boxes as sharp boxes (separating
// axes) and spheres as boxes with edges rounded by `rounding`, as Bullet's own tests see them,
// so triggers begin and end where they did when Bullet built contact manifolds for them.
bool Overlaps(const OverlapVolume& a, const OverlapVolume& b);

} // namespace engine
