/*
 * Turns a line's points into a triangle strip's worth of separate triangles in world space. Build
 * first filters the points into the caller's scratch list, then works out a sideways offset at
 * each one, and last appends two triangles per piece with width and colour taken at the distance
 * covered so far.
 */
#include "engine/render/LineRibbon.h"

#include "engine/render/LineRenderer.h"

namespace engine {

int LineRibbon::Build(const LineRenderer& line, const Mat4& toWorld, const Vec3& cameraPosition,
                      std::vector<Vec3>& points, std::vector<RibbonVertex>& out) {
    points.clear();
    for (const Vec3& p : line.positions()) {
        const Vec3 world = line.useWorldSpace ? p : Vec3(toWorld * Vec4(p, 1.0f));
        if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z)) continue;
        // Measured from the last point kept, so a run of tiny steps still yields a point once it
        // has moved far enough.
        if (points.empty() || glm::distance(points.back(), world) > 1e-4f) points.push_back(world);
    }
    if (line.loop && points.size() > 2 && glm::distance(points.back(), points.front()) > 1e-4f)
        points.push_back(points.front());
    const std::size_t n = points.size();
    if (n < 2) return 0;

    float total = 0.0f;
    for (std::size_t i = 1; i < n; ++i) total += glm::distance(points[i - 1], points[i]);
    const Vec3 up = Normalized(Vec3(toWorld[1]));
    const Vec3 flatUp = glm::dot(up, up) > 0.0f ? up : Vec::up;

    // Unit side vector of the piece from a to b.
    auto sideOf = [&](const Vec3& a, const Vec3& b) {
        const Vec3 d = Normalized(b - a);
        Vec3 s = line.alignment == LineAlignment::View ? glm::cross(d, cameraPosition - (a + b) * 0.5f)
                                                       : glm::cross(flatUp, d);
        s = Normalized(s);
        // The cross product vanishes when the piece points straight at the camera or runs along
        // the up axis, so other sides are tried.
        if (glm::dot(s, s) == 0.0f) s = Normalized(glm::cross(d, Vec::up));
        if (glm::dot(s, s) == 0.0f) s = Vec::right;
        return s;
    };
    // Offset at point i: the mitre of the pieces either side, lengthened so the strip keeps its width.
    const bool closed = line.loop && n > 3 && glm::distance(points.front(), points.back()) <= 1e-4f;
    auto offsetAt = [&](std::size_t i) {
        const bool hasPrev = i > 0 || closed, hasNext = i + 1 < n || closed;
        const std::size_t prev = i > 0 ? i - 1 : n - 2, next = i + 1 < n ? i + 1 : 1;
        const Vec3 sNext = hasNext ? sideOf(points[i], points[next]) : Vec3(0.0f);
        const Vec3 sPrev = hasPrev ? sideOf(points[prev], points[i]) : Vec3(0.0f);
        if (!hasPrev) return sNext;
        if (!hasNext) return sPrev;
        Vec3 miter = Normalized(sPrev + sNext);
        if (glm::dot(miter, miter) == 0.0f) return sNext;   // doubles straight back
        // c is the cosine of half the turn: a right angle gives about 0.707 and a length of 1.414.
        // The limit stops sharp turns from growing long spikes.
        const float c = glm::dot(miter, sNext);
        return miter * std::min(1.0f / std::max(c, 1e-3f), kMiterLimit);
    };

    const std::size_t before = out.size();
    float along = 0.0f;
    Vec3 offA = offsetAt(0);
    for (std::size_t i = 1; i < n; ++i) {
        const float len = glm::distance(points[i - 1], points[i]);
        const float t0 = total > 0.0f ? along / total : 0.0f;
        along += len;
        const float t1 = total > 0.0f ? along / total : 1.0f;
        const Vec3 offB = offsetAt(i);
        const float w0 = line.WidthAt(t0) * 0.5f, w1 = line.WidthAt(t1) * 0.5f;
        const Vec4 c0 = line.ColorAt(t0), c1 = line.ColorAt(t1);
        const RibbonVertex a0{points[i - 1] - offA * w0, c0}, a1{points[i - 1] + offA * w0, c0};
        const RibbonVertex b0{points[i] - offB * w1, c1}, b1{points[i] + offB * w1, c1};
        // Six vertices per piece; offB becomes the next offA, so neighbouring pieces share an edge
        // without a gap.
        out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
        offA = offB;
    }
    // Counts only this line's vertices, as out may already hold others.
    return static_cast<int>(out.size() - before);
}

} // namespace engine
