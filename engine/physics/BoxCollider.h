#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An oriented box in the object's local frame (scaled with the object).
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& boxSize, const Vec3& boxCenter = Vec3(0.0f))
        : center(boxCenter), size(boxSize) {}

    Vec3 center{0.0f};
    Vec3 size{1.0f};

protected:
    Shape shape() const override;
};

} // namespace engine
