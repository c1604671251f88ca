/*
 * Turns a list of control points into a curve that can be asked for a position or heading by
 * distance. SetPoints filters the points, then walks the curve in small steps and records the
 * running length beside the curve parameter u in table_. PositionAt and TangentAt go the other
 * way: ParameterAt looks a distance up in that table, and Evaluate computes the curve at the u it
 * gives. An empty table_ marks a spline with no route, so both queries check valid() before
 * Evaluate, which needs at least two points.
 */
#include "engine/animation/Spline.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Four table samples per unit of chord, within these bounds per segment: the chord sum then
// stays within about a millimetre of the true length, and a follower's speed within a
// fraction of a percent in the tightest bends.
constexpr float kSamplesPerUnit = 4.0f;
constexpr int kMinSamplesPerSegment = 32;
constexpr int kMaxSamplesPerSegment = 1024;

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Centripetal knot spacing: the square root of the chord.
float Knot(const Vec3& a, const Vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

} // namespace

Spline::Spline(std::vector<Vec3> points, bool closed) { SetPoints(std::move(points), closed); }

bool Spline::SetPoints(std::vector<Vec3> points, bool closed) {
    // The old route goes first, so a refusal further down leaves the spline empty rather than with
    // its former curve.
    points_.clear();
    table_.clear();
    closed_ = closed;
    if (points.size() > kMaxControlPoints) {
        Log::Error("Spline: " + std::to_string(points.size()) + " control points, at most " +
                   std::to_string(kMaxControlPoints) + "; the route is empty");
        return false;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Finite(points[i])) {
            Log::Error("Spline: control point " + std::to_string(i) + " is not finite; the route is empty");
            return false;
        }
        // Compared with the last point kept, not the last one read, so a run of tiny steps
        // collapses until it has moved more than 1e-5.
        if (points_.empty() || glm::length(points[i] - points_.back()) > 1e-5f) points_.push_back(points[i]);
    }
    // A closed route already has a segment from its last point back to the first. A square given
    // as five points, the fifth repeating the first, keeps four points and four segments.
    if (closed_ && points_.size() > 1 && glm::length(points_.front() - points_.back()) <= 1e-5f)
        points_.pop_back();
    if (points_.size() < 2) {
        Log::Error("Spline: needs at least two distinct control points, got " +
                   std::to_string(points_.size()) + "; the route is empty");
        points_.clear();
        return false;
    }

    const std::size_t segments = SegmentCount();
    float distance = 0.0f;
    Vec3 previous = points_.front();
    table_.push_back({0.0f, 0.0f});
    for (std::size_t s = 0; s < segments; ++s) {
        const float chord = glm::length(Point(static_cast<long>(s) + 1) - Point(static_cast<long>(s)));
        // A chord of 20 units gets 80 samples; one of 2 units would get 8 and is raised to 32.
        const int samples = std::clamp(static_cast<int>(std::ceil(chord * kSamplesPerUnit)),
                                       kMinSamplesPerSegment, kMaxSamplesPerSegment);
        // Starts at 1 because the segment's first point is already in the table, as the previous
        // segment's last sample or the initial {0, 0}.
        for (int k = 1; k <= samples; ++k) {
            const float u = static_cast<float>(s) + static_cast<float>(k) / static_cast<float>(samples);
            Vec3 p;
            Evaluate(u, &p, nullptr);
            distance += glm::length(p - previous);
            previous = p;
            table_.push_back({distance, u});
        }
    }
    return true;
}

std::size_t Spline::SegmentCount() const {
    if (points_.size() < 2) return 0;
    return closed_ ? points_.size() : points_.size() - 1;
}

// Reflects the end's neighbour through the end to supply the fourth point an open end lacks: with
// points at x = 0 and x = 3, the one before the start is at x = -3. Only the sign of i matters.
Vec3 Spline::Mirror(long i) const {
    const long n = static_cast<long>(points_.size());
    if (i < 0) return 2.0f * points_[0] - points_[1];
    return 2.0f * points_[static_cast<std::size_t>(n - 1)] - points_[static_cast<std::size_t>(n - 2)];
}

const Vec3& Spline::Point(long i) const {
    const long n = static_cast<long>(points_.size());
    // The remainder of a negative number is negative in C++, hence the second step: with n = 4, i
    // = -1 gives -1 + 4 = 3.
    const long wrapped = ((i % n) + n) % n;
    return points_[static_cast<std::size_t>(closed_ ? wrapped : std::clamp(i, 0L, n - 1))];
}

// Barry-Goldman's pyramid over the four points around segment floor(u), and its derivative
// with respect to the knot parameter (only its direction is used).
void Spline::Evaluate(float u, Vec3* position, Vec3* derivative) const {
    const long segments = static_cast<long>(SegmentCount());
    // The end of the route belongs to the last segment: with 3 segments, u = 3 gives s = 2 and
    // local = 1.
    long s = std::clamp(static_cast<long>(std::floor(u)), 0L, segments - 1);
    const float local = std::clamp(u - static_cast<float>(s), 0.0f, 1.0f);
    const long n = static_cast<long>(points_.size());
    const Vec3 p0 = (!closed_ && s == 0) ? Mirror(-1) : Point(s - 1);
    const Vec3 p1 = Point(s);
    const Vec3 p2 = Point(s + 1);
    const Vec3 p3 = (!closed_ && s + 2 > n - 1) ? Mirror(n) : Point(s + 2);

    const float t0 = 0.0f;
    const float t1 = t0 + Knot(p0, p1);
    const float t2 = t1 + Knot(p1, p2);
    const float t3 = t2 + Knot(p2, p3);
    const float t = t1 + (t2 - t1) * local;

    // Each level blends two neighbours of the level before. At t = t1 the result is exactly p1 and
    // at t = t2 exactly p2, so the curve passes through its control points and segments join.
    const Vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
    const Vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
    const Vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
    const Vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
    const Vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
    if (position) *position = ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
    if (derivative) {
        const Vec3 da1 = (p1 - p0) / (t1 - t0);
        const Vec3 da2 = (p2 - p1) / (t2 - t1);
        const Vec3 da3 = (p3 - p2) / (t3 - t2);
        // Product rule on the blends above: the first term comes from the changing weights, the
        // second from the changing inputs.
        const Vec3 db1 = (a2 - a1) / (t2 - t0) + ((t2 - t) * da1 + (t - t0) * da2) / (t2 - t0);
        const Vec3 db2 = (a3 - a2) / (t3 - t1) + ((t3 - t) * da2 + (t - t1) * da3) / (t3 - t1);
        *derivative = (b2 - b1) / (t2 - t1) + ((t2 - t) * db1 + (t - t1) * db2) / (t2 - t1);
    }
}

float Spline::ParameterAt(float distance) const {
    const float total = length();
    if (closed_ && total > 0.0f) {
        // fmod keeps the sign, so negative distances need one more lap: on a route of length 100,
        // -30 stays -30 and becomes 70.
        distance = std::fmod(distance, total);
        if (distance < 0.0f) distance += total;
    } else {
        distance = std::clamp(distance, 0.0f, total);
    }
    // Finds the first sample at or beyond the distance and interpolates from the one before.
    // Between {2.0, u 0.5} and {2.4, u 0.6}, a distance of 2.1 gives f = 0.25 and u = 0.525.
    auto it = std::lower_bound(table_.begin(), table_.end(), distance,
                               [](const Sample& s, float d) { return s.distance < d; });
    if (it == table_.begin()) return table_.front().u;
    if (it == table_.end()) return table_.back().u;
    const Sample& hi = *it;
    const Sample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float f = span > 0.0f ? (distance - lo.distance) / span : 0.0f;
    return lo.u + (hi.u - lo.u) * f;
}

Vec3 Spline::PositionAt(float distance) const {
    if (!valid()) return Vec::zero;
    Vec3 p;
    Evaluate(ParameterAt(distance), &p, nullptr);
    return p;
}

Vec3 Spline::TangentAt(float distance) const {
    if (!valid()) return Vec::forward;
    const float u = ParameterAt(distance);
    Vec3 d;
    Evaluate(u, nullptr, &d);
    const float len = glm::length(d);
    if (len > 1e-6f) return d / len;
    // Only a degenerate knot gives no derivative; the segment's chord is the best heading then.
    const long s = std::clamp(static_cast<long>(std::floor(u)), 0L, static_cast<long>(SegmentCount()) - 1);
    return Normalized(Point(s + 1) - Point(s));
}

} // namespace engine
