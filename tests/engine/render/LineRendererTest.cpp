#include "engine/render/GlMeshCache.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LineRibbon.h"
#include "engine/render/Mesh.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::LineRenderer;
using engine::LineRibbon;
using engine::RibbonVertex;
using engine::Vec3;

// Lines live on scene objects; the data itself does not need one.
struct Line {
    LineRenderer line;
    std::vector<Vec3> scratch;
    std::vector<RibbonVertex> out;
    int Build(const Vec3& camera = Vec3(0.0f, 10.0f, 0.0f)) {
        out.clear();
        return LineRibbon::Build(line, engine::Mat4(1.0f), camera, scratch, out);
    }
};

} // namespace

TEST(LineRendererTest, PositionCountGrowsWithTheLastPointAndRefusesBadIndices) {
    testing_support::LogCapture log;
    LineRenderer line;
    line.SetPositionCount(2);
    line.SetPosition(0, Vec3(1, 0, 0));
    line.SetPosition(1, Vec3(2, 0, 0));
    line.SetPositionCount(4);   // the route's trailing entries repeat its last waypoint
    EXPECT_EQ(line.positionCount(), 4);
    EXPECT_EQ(line.GetPosition(3), Vec3(2, 0, 0));
    line.SetPosition(4, Vec3(9, 9, 9));
    line.SetPosition(-1, Vec3(9, 9, 9));
    EXPECT_EQ(line.GetPosition(3), Vec3(2, 0, 0));
    EXPECT_TRUE(log.HasAt(engine::LogLevel::Warning, "LineRenderer: position 4 is outside 0..3; ignored"));
    line.SetPositionCount(-3);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST(LineRendererTest, RibbonSkipsRepeatedPointsAndKeepsItsWidthRoundCorners) {
    Line l;
    l.line.alignment = engine::LineAlignment::TransformUp;
    l.line.startWidth = l.line.endWidth = 2.0f;
    // bus, w1, w2, w2, w2: the repeated tail of a route draws nothing extra.
    l.line.SetPositions({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(10, 0, 10), Vec3(10, 0, 10), Vec3(10, 0, 10)});
    EXPECT_EQ(l.Build(), 2 * 6);
    for (const RibbonVertex& v : l.out) EXPECT_FLOAT_EQ(v.position.y, 0.0f) << "a flat line lies on its plane";
    // The first piece runs along +z: its edges sit one half-width either side.
    EXPECT_NEAR(std::abs(l.out[0].position.x), 1.0f, 1e-5f);
    // At the right-angle corner the mitre reaches sqrt(2) half-widths, within the limit.
    const Vec3 corner = l.out[2].position - Vec3(0, 0, 10);
    EXPECT_NEAR(glm::length(corner), std::sqrt(2.0f), 1e-4f);

    Line single;
    single.line.SetPositions({Vec3(1, 2, 3), Vec3(1, 2, 3)});
    EXPECT_EQ(single.Build(), 0) << "a line folded onto one point has no length to draw";
    Line broken;
    broken.line.SetPositions({Vec3(0, 0, 0), Vec3(NAN, 0, 0), Vec3(0, 0, 5)});
    EXPECT_EQ(broken.Build(), 6) << "a non-finite point is left out, not drawn to infinity";
}

TEST(LineRendererTest, ViewAlignedRibbonFacesTheCameraAndSharpTurnsStayBounded) {
    Line l;
    l.line.startWidth = 1.0f;
    l.line.endWidth = 3.0f;
    l.line.SetPositions({Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0.2f, 0, 0)});   // nearly doubles back
    EXPECT_EQ(l.Build(Vec3(0, 50, 5)), 12);
    // Seen from straight above its first piece, the ribbon spreads sideways, not upwards.
    EXPECT_NEAR(l.out[0].position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(l.out[5].position.y, 0.0f, 1e-4f);
    // The corner's two vertices: half the width there (1) times the mitre limit at most.
    for (int k : {2, 4}) EXPECT_LE(glm::distance(l.out[k].position, Vec3(0, 0, 10)), LineRibbon::kMiterLimit + 1e-4f);
    EXPECT_NEAR(std::abs(l.out[0].position.x), 0.5f, 1e-5f) << "starts at its start width";
}

TEST(GlMeshCacheTest, TrianglesAreTurnedToFaceTheirNormalsAndFacesMeasureInMetres) {
    engine::Mesh box = engine::Mesh::Box(Vec3(2.0f, 4.0f, 6.0f));
    std::vector<engine::GlVertex> vertices;
    std::vector<std::uint32_t> indices;
    EXPECT_EQ(engine::GlMeshCache::BuildVertices(box, vertices, indices), 0);
    const std::vector<std::uint32_t> wound = indices;

    for (std::size_t t = 0; t + 2 < box.indices.size(); t += 6) std::swap(box.indices[t + 1], box.indices[t + 2]);
    box.indices.push_back(999);   // a broken triangle is dropped
    box.indices.push_back(0);
    box.indices.push_back(1);
    EXPECT_EQ(engine::GlMeshCache::BuildVertices(box, vertices, indices), 6);
    EXPECT_EQ(indices.size(), wound.size());
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const Vec3 a = vertices[indices[t]].position, b = vertices[indices[t + 1]].position, c = vertices[indices[t + 2]].position;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), vertices[indices[t]].normal), 0.0f) << "triangle " << t / 3;
    }
    // Walls measure their second axis upwards: the +x wall is 4 high and 6 long.
    for (const engine::GlVertex& v : vertices) {
        if (v.normal != Vec3(1, 0, 0)) continue;
        EXPECT_NEAR(glm::length(v.upAxis), 4.0f, 1e-5f);
        EXPECT_GT(v.upAxis.y, 0.0f);
        EXPECT_NEAR(glm::length(v.acrossAxis), 6.0f, 1e-5f);
    }
}
