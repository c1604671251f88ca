/*
 * Copies the box's present centre and size into the shape the physics world reads.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

} // namespace engine
