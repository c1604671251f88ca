/*
 * Answers whether two volumes, each a box or a sphere, overlap, without contact points or depth.
 * The Box and Sphere factories fill the volume, and Overlaps picks the test from the two kinds.
 * Touching counts as overlapping, and rounding is read only when a box meets a sphere.
 */
#include "engine/physics/Overlap.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Kind = Collider::Shape::Kind;

// Slack on the edge-edge axes, whose lengths vanish for parallel edges.
constexpr float kEdgeFudge = 1.0e-5f;
constexpr float kEdgeEpsilon = 1.1920929e-7f;

// Separating axis test: two boxes are apart exactly when their projections are apart on one of 15
// axes, namely three face normals of each and the nine cross products of their edges. The work is
// done in a's frame, where t is the offset between centres.
bool BoxBox(const OverlapVolume& a, const OverlapVolume& b) {
    const Vec3 d = b.center - a.center;
    const Vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
    float r[3][3], q[3][3];   // r[i][j]: a's axis i against b's axis j
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            q[i][j] = std::fabs(r[i][j]);
        }
    const Vec3& ha = a.half;
    const Vec3& hb = b.half;
    // For aligned boxes with half extents 1 and 0.5 whose centres are 1.6 apart on this axis, 1.6
    // - 1.5 is above zero, so they are separate.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) - (ha[i] + hb[0] * q[i][0] + hb[1] * q[i][1] + hb[2] * q[i][2]) > 0.0f) return false;
    for (int j = 0; j < 3; ++j) {
        const float s = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(s) - (ha[0] * q[0][j] + ha[1] * q[1][j] + ha[2] * q[2][j] + hb[j]) > 0.0f) return false;
    }
    // Axis a_i x b_j, unnormalised; the fudge keeps near-parallel edges from separating.
    constexpr int kNext[3] = {1, 2, 0}, kPrev[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const int i1 = kNext[i], i2 = kPrev[i];
        for (int j = 0; j < 3; ++j) {
            const int j1 = kNext[j], j2 = kPrev[j];
            // The offset projected on the cross product; in a's frame a_i is a unit axis, so only
            // two terms remain.
            const float s = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const float ra = ha[i1] * (q[i2][j] + kEdgeFudge) + ha[i2] * (q[i1][j] + kEdgeFudge);
            const float rb = hb[j1] * (q[i][j2] + kEdgeFudge) + hb[j2] * (q[i][j1] + kEdgeFudge);
            if (std::fabs(s) - (ra + rb) > kEdgeEpsilon) return false;
        }
    }
    return true;
}

bool BoxSphere(const OverlapVolume& box, const OverlapVolume& sphere) {
    const Vec3 d = sphere.center - box.center;
    // The box is treated as a smaller one grown by its rounding: half 1 with rounding 0.1 leaves
    // 0.9. The floor at zero keeps the bounds of the clamp below in order when rounding exceeds a
    // half extent.
    const Vec3 inner = glm::max(box.half - Vec3(box.rounding), Vec3(0.0f));
    Vec3 away(0.0f);   // from the inner box to the sphere's centre, in the box's frame
    for (int i = 0; i < 3; ++i) {
        const float local = glm::dot(d, box.axes[i]);
        away[i] = local - std::clamp(local, -inner[i], inner[i]);
    }
    const float reach = sphere.half.x + box.rounding;
    return glm::dot(away, away) <= reach * reach;
}

bool SphereSphere(const OverlapVolume& a, const OverlapVolume& b) {
    const Vec3 d = b.center - a.center;
    const float reach = a.half.x + b.half.x;
    return glm::dot(d, d) <= reach * reach;
}

} // namespace

OverlapVolume OverlapVolume::Box(const Vec3& center, const Quat& rotation, const Vec3& half, float rounding) {
    OverlapVolume v;
    v.kind = Kind::Box;
    v.center = center;
    // The matrix columns are the box's axes in world space; normalising first keeps them unit
    // length, which the projections depend on.
    v.axes = glm::mat3_cast(glm::normalize(rotation));
    v.half = half;
    v.rounding = rounding;
    return v;
}

OverlapVolume OverlapVolume::Sphere(const Vec3& center, float radius) {
    OverlapVolume v;
    v.kind = Kind::Sphere;
    v.center = center;
    // A sphere's radius travels in half.x, where the sphere tests read it.
    v.half = Vec3(radius, 0.0f, 0.0f);
    return v;
}

bool Overlaps(const OverlapVolume& a, const OverlapVolume& b) {
    if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBox(a, b);
    if (a.kind == Kind::Box) return BoxSphere(a, b);
    // Swapped because BoxSphere wants the box first; the answer is the same either way round.
    if (b.kind == Kind::Box) return BoxSphere(b, a);
    return SphereSphere(a, b);
}

} // namespace engine
