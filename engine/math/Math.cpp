/*
 * Rotation and easing helpers over glm that take and return degrees, while glm works in radians.
 * Euler multiplies three axis rotations and EulerAngles reads them back from the matrix;
 * RotateTowards measures with Angle before it steps. Nothing is kept between calls: the damping
 * velocity lives with the caller.
 */
#include "engine/math/Math.h"

namespace engine {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Normalized(axis));
}

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, Vec::up) * AngleAxis(x, Vec::right) * AngleAxis(z, Vec::forward);
}

Vec3 EulerAngles(const Quat& q) {
    // Inverse of y * x * z: read pitch from the rotated forward axis, yaw from its ground
    // projection, roll from the rotated right axis.
    Mat4 m = glm::mat4_cast(glm::normalize(q));
    // Column-major: m[c][r]. R = Ry * Rx * Rz.
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch the cosine is close to zero, and both atan2 calls would
    // work on little more than rounding noise.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Brings an angle into [0, 360): -90 becomes 270. The last test catches a tiny negative whose
    // sum with 360 rounds to 360 itself.
    auto wrap = [](float radians) {
        float d = radians * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = Normalized(forward);
    if (glm::length(f) < 1e-5f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes. Looking straight up, world forward
    // steps in and gives (-1, 0, 0) as the right axis; if that is parallel too, world right
    // serves.
    if (glm::length(r) < 1e-5f) r = glm::cross(Vec::forward, f);
    if (glm::length(r) < 1e-5f) r = Vec::right;
    r = Normalized(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

// The dot product is the cosine of half the angle, hence the doubling. q and -q are the same
// rotation, so the sign is dropped.
float Angle(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 1e-4f) return to;
    // 90 degrees apart with a limit of 30 slerps by a third; the cap at 1 stops it passing the
    // target.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Output on the far side of the target means the step overshot, so it lands exactly there with
    // no velocity left to swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len < 1e-6f) return target;
    return current + d / len * maxDistance;
}

// Each axis is damped on its own, so maxSpeed limits each component and not the length of the
// movement.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
    Vec3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    return out;
}

} // namespace engine
