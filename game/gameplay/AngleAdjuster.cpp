/*
 * Levels an airborne bus against the ground below it. One of the three frame callbacks, picked by
 * updateMode, runs AdjustAngle, which casts a ray down and times how long the ground has been at
 * least safeDistance away. Once delayBefore reaches initialDelay, the carDirection helper is
 * tilted to fit the surface normal and the bus is blended towards it.
 */
#include "game/gameplay/AngleAdjuster.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

#include <cmath>
#include <cstdio>

namespace game {

using engine::Vec3;

namespace {

float AngleBetween(const Vec3& a, const Vec3& b) {
    const float lengths = engine::Magnitude(a) * engine::Magnitude(b);
    if (lengths < 1e-15f) return 0.0f;
    const float cosine = engine::Mathf::Clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f);
    // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp.
    return std::acos(cosine) * engine::Mathf::Rad2Deg;
}

// Normalised linear blend, taking the shorter way round.
engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float t) {
    t = engine::Mathf::Clamp01(t);
    // A quaternion and its negation are the same rotation; a negative dot means the blend would go
    // the long way.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

} // namespace

void AngleAdjuster::Start() {
    if (!carDirection) {
        engine::GameObject* direction = gameObject()->scene()->CreateGameObject("CarDirection", &transform());
        direction->transform().localPosition = Vec3(0.0f);
        direction->transform().localRotation = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
        carDirection = direction;
    }
    _Rigid = gameObject()->GetComponent<engine::Rigidbody>();
}

void AngleAdjuster::Update() {
    if (updateMode == UpdateMode::Update) AdjustAngle();
}

void AngleAdjuster::FixedUpdate() {
    if (updateMode == UpdateMode::FixedUpdate) AdjustAngle();
}

void AngleAdjuster::LateUpdate() {
    if (updateMode == UpdateMode::LateUpdate) AdjustAngle();
}

void AngleAdjuster::AdjustAngle() {
    engine::GameObject* direction = carDirection.get();
    if (!direction) return;
    engine::Transform& bus = transform();
    engine::Transform& aim = direction->transform();
    const float dt = engine::Time::deltaTime;

    const Vec3 position = bus.position();
    // Re-aimed on each call, because the correction below is added to these angles and would
    // otherwise pile up.
    aim.LookAt(position + bus.forward() * kLookAhead);

    if (engine::Physics::Raycast(position, engine::Vec::down, maxRayLength, detectionLayer.value, hitInfo)) {
        dotProduct = glm::dot(engine::Vec::up, bus.forward());
        groundDistance = engine::Distance(position, hitInfo.point);
        if (groundDistance >= safeDistance) {
            if (delayBefore >= initialDelay) {
                leftAngle = AngleBetween(hitInfo.normal, bus.right()) - 90.0f;
                // On flat ground a level bus gives 90 - 92 = -2, so 2 degrees are added to the
                // pitch.
                forwardAngle = AngleBetween(hitInfo.normal, aim.forward()) - kPitchBias;
                aim.SetEulerAngles(aim.eulerAngles() + Vec3(-forwardAngle, 0.0f, -leftAngle));
                targetRotation = engine::LookRotation(aim.forward(), engine::Vec::up);
                // At dt 0.02 and adjustSpeed 5 this covers a tenth of the blend.
                bus.SetRotation(Nlerp(bus.rotation(), targetRotation, dt * adjustSpeed));
                if (isDebug) {
                    char line[128];
                    std::snprintf(line, sizeof line, "AngleAdjuster: ground %.2f below, pitch error %.2f, roll error %.2f",
                                  groundDistance, forwardAngle, leftAngle);
                    engine::Log::Info(line);
                }
            }
            delayBefore += dt;
            return;
        }
    }
    if (_Rigid) {
        // Near the ground, or with none in range, the wait starts over.
        delayBefore = 0.0f;
        forceFactor = 0.0f;
    }
}

} // namespace game
