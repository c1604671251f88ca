/*
 * Hands the sphere's local centre and radius to Collider, unscaled.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

} // namespace engine
