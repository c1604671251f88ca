#pragma once

#include <string>
#include <vector>

namespace engine {

class AnimatorState;

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// A way out of a state, set up by the scene builder in one chain:
//   idle.AddTransition(pop).WhenTrigger("AddCoins");
//   pop.AddTransition(idle).AfterExitTime(1.0f);
// It is taken when every condition holds and, with an exit time, once the state's normalized
// time reached it. A transition with neither is invalid and never taken.
class AnimatorTransition {
public:
    struct Condition {
        std::string parameter;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.0f;
        int parameterIndex = -1;   // resolved on first use
        bool reportedMissing = false;
    };

    explicit AnimatorTransition(const AnimatorState& target) : target_(&target) {}

    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0.0f);
    AnimatorTransition& WhenTrue(std::string boolParameter) { return When(std::move(boolParameter), AnimatorConditionMode::If); }
    AnimatorTransition& WhenFalse(std::string boolParameter) { return When(std::move(boolParameter), AnimatorConditionMode::IfNot); }
    AnimatorTransition& WhenTrigger(std::string trigger) { return When(std::move(trigger), AnimatorConditionMode::If); }
    AnimatorTransition& WhenGreater(std::string parameter, float v) { return When(std::move(parameter), AnimatorConditionMode::Greater, v); }
    AnimatorTransition& WhenLess(std::string parameter, float v) { return When(std::move(parameter), AnimatorConditionMode::Less, v); }
    AnimatorTransition& WhenEquals(std::string intParameter, int v) { return When(std::move(intParameter), AnimatorConditionMode::Equals, static_cast<float>(v)); }
    AnimatorTransition& WhenNotEqual(std::string intParameter, int v) { return When(std::move(intParameter), AnimatorConditionMode::NotEqual, static_cast<float>(v)); }
    AnimatorTransition& AfterExitTime(float normalizedTime = 1.0f);

    // Any-state transitions only: whether one may restart the state it leads to. Off by
    // default, so a bool condition that stays true does not restart the state every frame.
    bool canTransitionToSelf = false;

    const AnimatorState& target() const { return *target_; }
    bool hasExitTime() const { return hasExitTime_; }
    float exitTime() const { return exitTime_; }
    bool IsValid() const { return hasExitTime_ || !conditions.empty(); }

    std::vector<Condition> conditions;

private:
    const AnimatorState* target_;
    bool hasExitTime_ = false;
    float exitTime_ = 1.0f;
};

} // namespace engine
