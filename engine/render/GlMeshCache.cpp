/*
 * Turns CPU meshes into GL vertex arrays and hands callers integer slots instead of GL names. An
 * upload goes through BuildVertices, whose scratch vectors are reused between uploads, and the
 * result is kept under the mesh's address. A caller asks Acquire for a slot each frame, which also
 * marks the mesh as used, and then has Bind attach the per-instance data before drawing. EvictIdle
 * returns slots to a free list, so a slot number is good only while its mesh stays cached.
 */
#include "engine/render/GlMeshCache.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <cmath>

namespace engine {

namespace {

// Absolute cosine between the axis and a unit reference, so opposite directions count as equally
// aligned. A zero axis gives 0, which keeps a vertex without texture axes from being swapped in
// BuildVertices.
float AxisAlignment(const Vec3& axis, const Vec3& reference) {
    const float len = glm::length(axis);
    return len > 1e-8f ? std::fabs(glm::dot(axis, reference)) / len : 0.0f;
}

} // namespace

int GlMeshCache::BuildVertices(const Mesh& mesh, std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const std::size_t n = mesh.vertices.size();
    vertices.assign(n, GlVertex{});
    indices.clear();
    indices.reserve(mesh.indices.size());
    std::vector<Vec3> uAxis(n, Vec3(0.0f)), vAxis(n, Vec3(0.0f));
    int turned = 0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        const MeshVertex &a = mesh.vertices[i0], &b = mesh.vertices[i1], &c = mesh.vertices[i2];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The face normal is compared with the sum of the vertex normals. Only the emitted order
        // changes; a, b and c keep the listed order, and the axes below come out the same for
        // either winding.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) {
            std::swap(i1, i2);
            ++turned;
        }
        indices.insert(indices.end(), {i0, i1, i2});

        // Position change per unit of u and of v across the triangle.
        const Vec3 e1 = b.position - a.position, e2 = c.position - a.position;
        const Vec2 d1 = b.uv - a.uv, d2 = c.uv - a.uv;
        const float det = d1.x * d2.y - d1.y * d2.x;
        // The three uvs lie on a line or a point, so the division below has no usable answer. The
        // triangle is still drawn, and its vertices keep zero axes unless another triangle
        // supplies them.
        if (std::fabs(det) < 1e-12f) continue;
        const Vec3 du = (e1 * d2.y - e2 * d1.y) / det;
        const Vec3 dv = (e2 * d1.x - e1 * d2.x) / det;
        // A zero axis means "not set yet", so the first usable triangle decides the axes of a
        // shared vertex and later ones leave them alone.
        for (std::uint32_t i : {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]}) {
            if (glm::dot(uAxis[i], uAxis[i]) == 0.0f) uAxis[i] = du;
            if (glm::dot(vAxis[i], vAxis[i]) == 0.0f) vAxis[i] = dv;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const MeshVertex& src = mesh.vertices[i];
        GlVertex& dst = vertices[i];
        dst.position = src.position;
        dst.normal = Normalized(src.normal);
        // Walls measure their second axis upwards, floors and roofs forwards.
        const Vec3 reference = std::fabs(dst.normal.y) < 0.7f ? Vec::up : Vec::forward;
        Vec3 across = uAxis[i], up = vAxis[i];
        Vec2 uv = src.uv;
        // A wall whose u runs upwards has alignment 1 for across and 0 for up, so axes and
        // coordinates trade places together; swapping only one of them would break the derivative
        // relation between them.
        if (AxisAlignment(across, reference) > AxisAlignment(up, reference)) {
            std::swap(across, up);
            uv = Vec2(uv.y, uv.x);
        }
        if (glm::dot(up, reference) < 0.0f) {   // count upwards; textures repeat, so -v is fine
            up = -up;
            uv.y = -uv.y;
        }
        dst.faceUv = uv;
        dst.acrossAxis = across;
        dst.upAxis = up;
    }
    return turned;
}

GlMeshCache::~GlMeshCache() {
    for (GlMesh& m : meshes_) Release(m);
}

// Resetting the whole record also drops the shared mesh pointer and zeroes the names, so the
// destructor can pass over slots that were already evicted.
void GlMeshCache::Release(GlMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    m = GlMesh{};
}

int GlMeshCache::Acquire(const std::shared_ptr<const Mesh>& mesh, int frame) {
    if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return -1;
    if (auto it = byMesh_.find(mesh.get()); it != byMesh_.end()) {
        meshes_[static_cast<std::size_t>(it->second)].lastUsedFrame = frame;
        return it->second;
    }
    BuildVertices(*mesh, scratchVertices_, scratchIndices_);
    // Every triangle was dropped. Nothing is remembered for such a mesh, so the next Acquire
    // builds it again.
    if (scratchIndices_.empty()) return -1;

    GlMesh m;
    m.mesh = mesh;
    m.lastUsedFrame = frame;
    m.indexCount = static_cast<int>(scratchIndices_.size());
    // The sphere encloses the bounding box: a box of 2 x 4 x 4 has a diagonal of 6 and so a radius
    // of 3.
    const Vec3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
    m.center = (lo + hi) * 0.5f;
    m.radius = glm::length(hi - lo) * 0.5f;

    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchVertices_.size() * sizeof(GlVertex)),
                 scratchVertices_.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so this must happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(std::uint32_t)),
                 scratchIndices_.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GlVertex);
    auto attrib = [&](GLuint loc, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(GlVertex, position));
    attrib(1, 3, offsetof(GlVertex, normal));
    attrib(2, 2, offsetof(GlVertex, faceUv));
    attrib(3, 3, offsetof(GlVertex, acrossAxis));
    attrib(4, 3, offsetof(GlVertex, upAxis));
    // Enabled and set to advance once per instance, but still without a pointer; Bind must supply
    // one before the first draw.
    for (GLuint i = 0; i < kInstanceVec4s; ++i) {
        glEnableVertexAttribArray(kInstanceAttrib + i);
        glVertexAttribDivisor(kInstanceAttrib + i, 1);
    }
    glBindVertexArray(0);

    int index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
        meshes_[static_cast<std::size_t>(index)] = std::move(m);
    } else {
        index = static_cast<int>(meshes_.size());
        meshes_.push_back(std::move(m));
    }
    byMesh_.emplace(mesh.get(), index);
    ++uploads_;
    return index;
}

void GlMeshCache::Bind(int index, unsigned instanceBuffer, std::size_t byteOffset) {
    GlMesh& m = meshes_[static_cast<std::size_t>(index)];
    glBindVertexArray(m.vao);
    // The vertex array remembers its pointers. A new slot records buffer 0, so its first Bind with
    // a real buffer sets them.
    if (m.instanceBuffer == instanceBuffer && m.instanceOffset == byteOffset) return;
    m.instanceBuffer = instanceBuffer;
    m.instanceOffset = byteOffset;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = kInstanceVec4s * sizeof(Vec4);
    for (GLuint i = 0; i < kInstanceVec4s; ++i)
        glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(byteOffset + i * sizeof(Vec4)));
}

void GlMeshCache::EvictIdle(int frame, int idleFrames) {
    for (auto it = byMesh_.begin(); it != byMesh_.end();) {
        GlMesh& m = meshes_[static_cast<std::size_t>(it->second)];
        // The limit itself still counts as in use: with 600 idle frames at frame 1200, a mesh last
        // used at 600 stays and one from 599 goes.
        if (frame - m.lastUsedFrame > idleFrames) {
            free_.push_back(it->second);
            Release(m);
            it = byMesh_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
