#pragma once

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"
#include "engine/core/Behaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// Parameters and named states of an animated object. The scene builder declares parameters,
// adds states (the first is the default) with their clips and transitions; game code sets
// parameters and plays states; tests read both. Each Update advances the current state's time,
// takes at most one transition whose conditions hold, then poses the clip.
//
// A trigger stays set until a transition that tests it is taken (or ResetTrigger), so a
// trigger fired while nothing listens is not lost and is used up exactly once.
class Animator : public Behaviour {
public:
    // Multiplies every state's speed.
    float speed = 1.0f;
    // Advance with real frame time, so interface animations go on while the game holds at time
    // scale 0.
    bool useUnscaledTime = false;

    // Parameters. Using an undeclared name is a wiring mistake: logged once per name, ignored.
    void AddBool(std::string name, bool value = false);
    void AddFloat(std::string name, float value = 0.0f);
    void AddInteger(std::string name, int value = 0);
    void AddTrigger(std::string name);
    bool HasParameter(std::string_view name) const { return FindParameter(name) >= 0; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;   // still set, not yet used by a transition

    // States. References stay valid for the animator's life.
    AnimatorState& AddState(std::string name, float lengthSeconds = 1.0f, bool loop = false);
    AnimatorState* FindState(std::string_view name) const;
    AnimatorTransition& AddAnyStateTransition(const AnimatorState& to);
    void SetDefaultState(const AnimatorState& state);

    // Switches to the state at once. Without a time, a state already playing goes on where it
    // is (calling it every frame keeps it running); with one, it (re)starts there. An unknown
    // name is logged and the current state is kept.
    bool Play(std::string_view stateName);
    bool Play(std::string_view stateName, float normalizedTime);

    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return current_ >= 0 && currentStateName() == name; }
    // Time in the current state over its length; goes past 1 (a looping state counts its loops).
    float normalizedTime() const;

    void Awake() override;
    void Update() override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        bool b = false;
        float f = 0.0f;
        int i = 0;
    };

    int FindParameter(std::string_view name) const;
    Parameter* Lookup(std::string_view name, AnimatorParameterType type, const char* op);
    const Parameter* Lookup(std::string_view name, AnimatorParameterType type, const char* op) const;
    void AddParameter(std::string name, AnimatorParameterType type, bool b, float f, int i);
    // Wiring mistakes are logged once per kind and name, without allocating on repeats, since
    // game code may repeat them every frame.
    bool Reported(char kind, std::string_view name) const;
    void Report(char kind, std::string_view name, const std::string& message) const;

    bool ConditionsHold(AnimatorTransition& t);
    bool TryTransition(AnimatorTransition& t, bool fromAnyState);
    void Enter(int state, float normalizedTime);
    bool PlayState(std::string_view stateName, bool keepTimeIfCurrent, float normalizedTime);

    std::vector<Parameter> parameters_;
    std::vector<std::unique_ptr<AnimatorState>> states_;
    std::vector<std::unique_ptr<AnimatorTransition>> anyState_;
    int default_ = -1;
    int current_ = -1;
    bool entered_ = false;    // onEnter of the current state has run
    float stateTime_ = 0.0f;  // seconds in the current state
    mutable std::vector<std::string> reported_;
};

} // namespace engine
