#include "engine/render/Camera.h"

#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

Mat4 Camera::ProjectionMatrix(float widthOverHeight) const {
    const float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    // The view frustum from the vertical field of view (left-handed, depth -1..1).
    const float top = nearPlane * std::tan(fov * 0.5f);
    const float right = top * (widthOverHeight > 0.0f ? widthOverHeight : 1.0f);
    return glm::frustumLH_NO(-right, right, -top, top, nearPlane, farPlane);
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

} // namespace engine
