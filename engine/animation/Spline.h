#pragma once

#include "engine/math/Math.h"

#include <cstddef>
#include <vector>

namespace engine {

// A smooth route through control points: a centripetal Catmull-Rom curve (no cusps or loops
// inside a segment, whatever the spacing), open or closed, measured by arc length. Distances are
// world units along the curve, so a follower that adds speed × time moves at exactly that speed.
// Points are world positions.
class Spline {
public:
    // Longer routes are refused rather than measured: the arc-length table grows with them.
    static constexpr std::size_t kMaxControlPoints = 1024;

    Spline() = default;
    // Logs and leaves the spline empty for fewer than two distinct points, more than
    // kMaxControlPoints, or a coordinate that is not finite. Repeated neighbours are dropped.
    explicit Spline(std::vector<Vec3> points, bool closed = false);

    // Replaces the route; false (and empty) when the points are refused, as above.
    bool SetPoints(std::vector<Vec3> points, bool closed = false);

    bool valid() const { return !table_.empty(); }
    bool closed() const { return closed_; }
    const std::vector<Vec3>& points() const { return points_; }
    float length() const { return valid() ? table_.back().distance : 0.0f; }

    // Distances outside 0..length are clamped on an open route and wrapped on a closed one.
    // An empty spline answers the origin and forward.
    Vec3 PositionAt(float distance) const;
    // The unit heading along the route at that distance.
    Vec3 TangentAt(float distance) const;

private:
    struct Sample {
        float distance; // arc length from the start
        float u; // segment index + local parameter in [0, 1]
    };
    std::size_t SegmentCount() const;
    const Vec3& Point(long i) const; // with the open ends mirrored and closed ones wrapped
    Vec3 Mirror(long i) const;
    void Evaluate(float u, Vec3* position, Vec3* derivative) const;
    float ParameterAt(float distance) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<Sample> table_;
};

} // namespace engine
