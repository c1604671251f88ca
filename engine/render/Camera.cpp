/*
 * Builds the view and projection matrices and keeps the single claim on the screen.
 */
#include "engine/render/Camera.h"

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {
EngineState<Ref<GameObject>> g_screenClaim;
} // namespace

void Camera::ClaimScreen(GameObject* owner) { *g_screenClaim = Ref<GameObject>(owner); }

void Camera::ReleaseScreen(const GameObject* owner) {
    // Only the current claimant can release, so a late release leaves a newer owner's claim alone.
    if (g_screenClaim->get() == owner) g_screenClaim->reset();
}

const Camera* Camera::ScreenClaim() {
    const GameObject* owner = g_screenClaim->get();
    if (!owner || !owner->activeInHierarchy()) return nullptr;
    const Camera* c = owner->GetComponent<Camera>();
    // The claim is tested on each call but kept, so re-enabling the camera restores it.
    return c && c->enabled && !c->HasTarget() ? c : nullptr;
}

Mat4 Camera::ProjectionMatrix(float widthOverHeight) const {
    const float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad;
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, so the frustum has depth.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    // The view frustum from the vertical field of view (left-handed, depth -1..1).
    const float top = nearPlane * std::tan(fov * 0.5f);
    // At 90 degrees and near 0.3, top is 0.3; a 2:1 picture gives right 0.6.
    const float right = top * (widthOverHeight > 0.0f ? widthOverHeight : 1.0f);
    return glm::frustumLH_NO(-right, right, -top, top, nearPlane, farPlane);
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

} // namespace engine
