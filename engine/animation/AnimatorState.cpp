/*
 * Builds a state and adds its outgoing transitions, each allocated on its own so that growing the
 * list moves only pointers.
 */
#include "engine/animation/AnimatorState.h"

namespace engine {

AnimatorState::AnimatorState(std::string name, int index, float lengthSeconds, bool looping)
    : loop(looping), name_(std::move(name)), index_(index), length_(lengthSeconds) {}

AnimatorTransition& AnimatorState::AddTransition(const AnimatorState& to) {
    transitions_.push_back(std::make_unique<AnimatorTransition>(to));
    return *transitions_.back();
}

} // namespace engine
