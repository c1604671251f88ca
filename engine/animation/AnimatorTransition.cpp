/*
 * Fills in a transition's conditions and exit time, each call returning the transition itself so
 * that calls chain.
 */
#include "engine/animation/AnimatorTransition.h"

#include <cmath>

namespace engine {

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode,
                                             float threshold) {
    Condition c;
    c.parameter = std::move(parameter);
    c.mode = mode;
    c.threshold = threshold;
    conditions.push_back(std::move(c));
    return *this;
}

AnimatorTransition& AnimatorTransition::AfterExitTime(float normalizedTime) {
    hasExitTime_ = true;
    // Negative, NaN and infinite times are stored as 0; 0.75 stays 0.75.
    exitTime_ = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
    return *this;
}

} // namespace engine
