#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere in the object's local frame; a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float sphereRadius, const Vec3& sphereCenter = Vec3(0.0f))
        : center(sphereCenter), radius(sphereRadius) {}

    Vec3 center{0.0f};
    float radius = 0.5f;

protected:
    Shape shape() const override;
};

} // namespace engine
