/*
 * Carries an object along a shared route by keeping a distance and looking up the pose for it.
 * SetSpline resets the progress and places the object; each Update then adds speed times frame
 * time and calls Apply, which needs a valid route.
 */
#include "engine/animation/SplineFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void SplineFollower::SetSpline(std::shared_ptr<const Spline> route, float startDistance) {
    spline_ = std::move(route);
    distance_ = 0.0f;
    travelled_ = 0.0f;
    reachedEnd_ = false;
    if (!spline_ || !spline_->valid()) {
        if (spline_) Log::Warning("SplineFollower on " + name() + ": the route is empty; it stands still");
        return;
    }
    distance_ = spline_->closed() ? startDistance : std::clamp(startDistance, 0.0f, spline_->length());
    Apply();
}

void SplineFollower::Update() {
    if (!spline_ || !spline_->valid() || reachedEnd_) return;
    const float step = followSpeed * Time::deltaTime;
    // A step that is not finite is dropped here, before it could spoil distance_ for good.
    if (step == 0.0f || !std::isfinite(step)) return;
    const float length = spline_->length();
    if (spline_->closed()) {
        // On a lap of 100, a step of 10 from 95 lands on 5, and a step of -10 from 5 lands on 95;
        // travelled_ grows by 10 both times.
        distance_ = std::fmod(distance_ + step, length);
        if (distance_ < 0.0f) distance_ += length;
        travelled_ += std::fabs(step);
        Apply();
        return;
    }
    const float next = std::clamp(distance_ + step, 0.0f, length);
    // Counts the distance really moved: a step of 10 from 95 on a route of 100 adds 5.
    travelled_ += std::fabs(next - distance_);
    distance_ = next;
    Apply();
    if (distance_ >= length && step > 0.0f) {
        // Set before the event, so a handler that calls SetSpline has its reset flag left alone
        // and the new route runs. Backing up to 0 raises no event.
        reachedEnd_ = true;
        onEndReached.Invoke();
    }
}

void SplineFollower::Apply() {
    Transform& t = transform();
    const Vec3 heading = spline_->TangentAt(distance_);
    if (applyRotation)
        t.SetPositionAndRotation(spline_->PositionAt(distance_), LookRotation(heading));
    else
        t.SetPosition(spline_->PositionAt(distance_));
}

} // namespace engine
