#pragma once

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// A mesh vertex as the renderer's shaders read it: besides position and normal, the vertex's
// place on its face (faceUv, with the second axis running up the face, or forward on a floor)
// and the object-space length of each face axis, so textures can tile in metres however the
// object is scaled.
struct GlVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 faceUv;
    Vec3 acrossAxis;   // d(position) / d(faceUv.x)
    Vec3 upAxis;       // d(position) / d(faceUv.y)
};

struct GlMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    Vec3 center{0.0f};      // object-space bounding sphere
    float radius = 0.0f;
    std::shared_ptr<const Mesh> mesh;   // held so its address cannot be reused while cached
    int lastUsedFrame = 0;
    unsigned instanceBuffer = 0;        // where the per-object attributes were last pointed
    std::size_t instanceOffset = 0;
};

// GPU buffers of the meshes in use, uploaded on first sight and shared by every object that
// shows the same mesh. Needs a current GL context for its whole life.
class GlMeshCache {
public:
    // Attribute locations: 0..4 the vertex, kInstanceAttrib.. the per-object data.
    static constexpr unsigned kInstanceAttrib = 5;
    static constexpr unsigned kInstanceVec4s = 6;   // model matrix (4), colour, emission

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Index of the mesh's buffers, uploading them the first time; -1 for a null or empty mesh.
    int Acquire(const std::shared_ptr<const Mesh>& mesh, int frame);
    const GlMesh& at(int index) const { return meshes_[static_cast<std::size_t>(index)]; }
    // Binds the mesh's vertex array with the per-object attributes read from `buffer` at `offset`.
    // The pointers are only set again when the buffer or offset changed: software GL rebuilds
    // its vertex fetch for every new layout, which costs far more than the draw.
    void Bind(int index, unsigned instanceBuffer, std::size_t byteOffset);
    // Frees meshes no object has shown for `idleFrames` frames.
    void EvictIdle(int frame, int idleFrames);
    std::size_t liveCount() const { return byMesh_.size(); }
    std::size_t uploadCount() const { return uploads_; }   // since the cache was made

    // The CPU half of an upload: triangles turned to face their vertex normals (so back faces
    // can be culled whatever order a builder listed them in) and the face frame of each vertex.
    // Triangles with an index out of range are dropped. Returns how many triangles were turned.
    static int BuildVertices(const Mesh& mesh, std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices);

private:
    void Release(GlMesh& m);

    std::vector<GlMesh> meshes_;
    std::vector<int> free_;
    std::unordered_map<const Mesh*, int> byMesh_;
    std::vector<GlVertex> scratchVertices_;
    std::vector<std::uint32_t> scratchIndices_;
    std::size_t uploads_ = 0;
};

} // namespace engine
