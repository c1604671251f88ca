#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangle list built in code; the props share one mesh between many objects, so it is held
// through a shared pointer to a const mesh.
class Mesh {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;   // three per triangle, counter-clockwise seen from outside

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the vertices (both zero for an empty mesh).
    Vec3 BoundsMin() const;
    Vec3 BoundsMax() const;

    // A box of `size` around `center`, four vertices per face so faces stay flat-shaded.
    static Mesh Box(const Vec3& size, const Vec3& center = Vec::zero);
    // A cylinder around the x axis (a wheel lying on its hub) of `width` along x.
    static Mesh Cylinder(float radius, float width, int segments = 12, const Vec3& center = Vec::zero);
    // A flat rectangle in the x-z plane facing +y, `size` = (x extent, z extent).
    static Mesh Quad(const Vec2& size, const Vec3& center = Vec::zero);

    static std::shared_ptr<const Mesh> Share(Mesh mesh) {
        return std::make_shared<const Mesh>(std::move(mesh));
    }
};

} // namespace engine
