#pragma once

#include "engine/animation/AnimatorTransition.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;

// A named state of an Animator with its procedural clip: the scene builder binds a callback
// that gets the clip time each frame (0..1; looping clips wrap) and poses whatever it animates
// (a coin's scale, a passenger's sway, a marker's pulse, a headlight's intensity).
class AnimatorState {
public:
    using Clip = std::function<void(Animator& animator, float clipTime)>;
    using Hook = std::function<void(Animator& animator)>;

    AnimatorState(std::string name, int index, float lengthSeconds, bool loop);

    const std::string& name() const { return name_; }
    int index() const { return index_; }
    float length() const { return length_; }
    bool loop = false;
    float speed = 1.0f;

    Clip clip;
    Hook onEnter;   // when the state is entered (also when restarted)
    Hook onExit;    // when it is left, so a clip can put its object back

    // The transition object stays where it is for the animator's life, so the returned
    // reference may be kept.
    AnimatorTransition& AddTransition(const AnimatorState& to);
    const std::vector<std::unique_ptr<AnimatorTransition>>& transitions() const { return transitions_; }

private:
    std::string name_;
    int index_;
    float length_;
    std::vector<std::unique_ptr<AnimatorTransition>> transitions_;
};

} // namespace engine
