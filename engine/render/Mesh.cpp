/*
 * Builds box, cylinder and quad meshes in code and measures their bounds. Flat faces go through
 * one helper that appends four vertices of their own and two triangles, so neighbouring faces
 * share no vertex and each keeps its own normal. Only the cylinder's caps are built apart, as
 * fans. Each builder fills an empty mesh and returns it by value, with the centre offset already
 * in the positions.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

namespace {
// Corners run counter-clockwise as seen from the side `n` points to. Nothing here checks that, so
// a caller that swaps two corners turns the face inside out. Indices count on from the vertices
// already present: a second face has base 4 and adds 4, 5, 6 and 4, 6, 7.
void AddFace(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
} // namespace

Vec3 Mesh::BoundsMin() const {
    if (vertices.empty()) return Vec::zero;
    // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    Vec3 lo = vertices.front().position;
    for (auto& v : vertices) lo = glm::min(lo, v.position);
    return lo;
}

Vec3 Mesh::BoundsMax() const {
    if (vertices.empty()) return Vec::zero;
    Vec3 hi = vertices.front().position;
    for (auto& v : vertices) hi = glm::max(hi, v.position);
    return hi;
}

Mesh Mesh::Box(const Vec3& size, const Vec3& center) {
    Mesh m;
    m.name = "Box";
    Vec3 h = glm::abs(size) * 0.5f;
    auto P = [&](float x, float y, float z) { return center + Vec3(x * h.x, y * h.y, z * h.z); };
    AddFace(m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), Vec::right);
    AddFace(m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), Vec::left);
    AddFace(m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), Vec::up);
    AddFace(m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), Vec::down);
    AddFace(m, P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), Vec::forward);
    AddFace(m, P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), Vec::back);
    return m;
}

Mesh Mesh::Cylinder(float radius, float width, int segments, const Vec3& center) {
    Mesh m;
    m.name = "Cylinder";
    // With two segments r0 and r1 would be opposite, and their sum, which gives the side's normal,
    // would be zero.
    segments = std::max(3, segments);
    float hx = width * 0.5f;
    auto ring = [&](int i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3(0.0f, std::cos(a), std::sin(a));
    };
    for (int i = 0; i < segments; ++i) {
        Vec3 r0 = ring(i), r1 = ring(i + 1);
        Vec3 n = Normalized(r0 + r1);
        AddFace(m, center + Vec3(-hx, 0, 0) + r0 * radius, center + Vec3(-hx, 0, 0) + r1 * radius,
                center + Vec3(hx, 0, 0) + r1 * radius, center + Vec3(hx, 0, 0) + r0 * radius, n);
    }
    // Caps as triangle fans around a centre vertex.
    for (float side : {-1.0f, 1.0f}) {
        auto centreIndex = static_cast<std::uint32_t>(m.vertices.size());
        Vec3 n(side, 0, 0);
        m.vertices.push_back({center + Vec3(side * hx, 0, 0), n, {0.5f, 0.5f}});
        for (int i = 0; i < segments; ++i) {
            Vec3 r = ring(i);
            m.vertices.push_back({center + Vec3(side * hx, 0, 0) + r * radius, n,
                                  {0.5f + 0.5f * r.z, 0.5f + 0.5f * r.y}});
        }
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = centreIndex + 1 + static_cast<std::uint32_t>(i);
            // The modulo closes the fan: with 12 segments the last triangle joins rim vertex 11 to
            // rim vertex 0.
            std::uint32_t b = centreIndex + 1 + static_cast<std::uint32_t>((i + 1) % segments);
            // The rim runs counter-clockwise seen from +x, so the -x cap takes each pair in
            // reverse to face outwards.
            if (side > 0) m.indices.insert(m.indices.end(), {centreIndex, a, b});
            else m.indices.insert(m.indices.end(), {centreIndex, b, a});
        }
    }
    return m;
}

Mesh Mesh::Quad(const Vec2& size, const Vec3& center) {
    Mesh m;
    m.name = "Quad";
    float hx = std::fabs(size.x) * 0.5f, hz = std::fabs(size.y) * 0.5f;
    AddFace(m, center + Vec3(-hx, 0, -hz), center + Vec3(-hx, 0, hz), center + Vec3(hx, 0, hz),
            center + Vec3(hx, 0, -hz), Vec::up);
    return m;
}

} // namespace engine
