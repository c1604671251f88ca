/*
 * Runs a small state machine: named parameters feed the conditions of transitions, and the state
 * that is current has its time advanced and its clip posed every Update. Play and taken
 * transitions both end in Enter, the one place that switches states and runs the exit and enter
 * hooks. States and parameters are addressed by their position in vectors that only grow, so a
 * stored index stays good. Wiring mistakes go through Reported and Report, and the call is then
 * ignored.
 */
#include "engine/animation/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// currentStateName returns a reference, so the answer for "no state" needs a string that outlives
// the call.
const std::string kNoState;

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
} // namespace

// ---- parameters --------------------------------------------------------------------------

int Animator::FindParameter(std::string_view name) const {
    // Names are unique because AddParameter refuses a second one, so the first match is the only
    // one.
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Keys are the kind letter followed by the name: kind 'p' with "speed" is stored as "pspeed". The
// letter lets one name be reported once for each kind of mistake.
bool Animator::Reported(char kind, std::string_view name) const {
    for (const std::string& k : reported_)
        if (k.size() == name.size() + 1 && k[0] == kind && std::string_view(k).substr(1) == name) return true;
    return false;
}

// Does not look for an earlier report itself; callers ask Reported first. It is const because
// getters report too, which is why reported_ is mutable.
void Animator::Report(char kind, std::string_view name, const std::string& message) const {
    reported_.push_back(kind + std::string(name));
    Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "': " + message);
}

// Returns null for an unknown name or a wrong type, which setters skip and getters turn into false
// or zero. The pointer leads into the parameters_ vector, so it must not be kept across an
// AddParameter.
const Animator::Parameter* Animator::Lookup(std::string_view name, AnimatorParameterType type,
                                            const char* op) const {
    int index = FindParameter(name);
    if (index < 0) {
        if (!Reported('p', name))
            Report('p', name, std::string(op) + " of unknown parameter '" + std::string(name) + "' ignored");
        return nullptr;
    }
    const Parameter& p = parameters_[static_cast<std::size_t>(index)];
    if (p.type != type) {
        if (!Reported('t', name))
            Report('t', name, std::string(op) + " on '" + std::string(name) + "', which is a " +
                                  TypeName(p.type) + ", ignored");
        return nullptr;
    }
    return &p;
}

Animator::Parameter* Animator::Lookup(std::string_view name, AnimatorParameterType type, const char* op) {
    // Casting const away is sound here, since this overload is only called on a non-const
    // animator.
    return const_cast<Parameter*>(static_cast<const Animator*>(this)->Lookup(name, type, op));
}

// Only the slot that matches the type is meaningful; a trigger shares the bool slot, where true
// means set.
void Animator::AddParameter(std::string name, AnimatorParameterType type, bool b, float f, int i) {
    if (FindParameter(name) >= 0) {
        Log::Warning("Animator on '" + gameObject()->name + "': parameter '" + name +
                     "' declared twice; the first one stays");
        return;
    }
    parameters_.push_back(Parameter{std::move(name), type, b, f, i});
}

void Animator::AddBool(std::string name, bool value) { AddParameter(std::move(name), AnimatorParameterType::Bool, value, 0.0f, 0); }
void Animator::AddFloat(std::string name, float value) { AddParameter(std::move(name), AnimatorParameterType::Float, false, value, 0); }
void Animator::AddInteger(std::string name, int value) { AddParameter(std::move(name), AnimatorParameterType::Int, false, 0.0f, value); }
void Animator::AddTrigger(std::string name) { AddParameter(std::move(name), AnimatorParameterType::Trigger, false, 0.0f, 0); }

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Lookup(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Lookup(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* p = Lookup(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Lookup(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* p = Lookup(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Lookup(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = Lookup(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Lookup(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Parameter* p = Lookup(name, AnimatorParameterType::Trigger, "GetTrigger");
    return p && p->b;
}

// ---- states ------------------------------------------------------------------------------

AnimatorState& Animator::AddState(std::string name, float lengthSeconds, bool loop) {
    // The length must be above zero because normalizedTime divides by it. NaN and infinity are
    // caught here as well.
    if (!(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f)) {
        Log::Warning("Animator on '" + gameObject()->name + "': state '" + name +
                     "' needs a positive length; 1 s used");
        lengthSeconds = 1.0f;
    }
    if (FindState(name))
        Log::Warning("Animator on '" + gameObject()->name + "': state '" + name +
                     "' added twice; Play finds the first");
    // The state's index is its position in states_, which Enter and TryTransition rely on.
    int index = static_cast<int>(states_.size());
    // Held by pointer, so references handed out earlier survive the vector's growth.
    states_.push_back(std::make_unique<AnimatorState>(std::move(name), index, lengthSeconds, loop));
    if (default_ < 0) {
        default_ = index;
        // Until a state is entered, current_ follows the default, so currentStateName already
        // gives the starting state before the first Update.
        if (!entered_) current_ = index;
    }
    return *states_.back();
}

AnimatorState* Animator::FindState(std::string_view name) const {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimatorTransition& Animator::AddAnyStateTransition(const AnimatorState& to) {
    anyState_.push_back(std::make_unique<AnimatorTransition>(to));
    return *anyState_.back();
}

void Animator::SetDefaultState(const AnimatorState& state) {
    int index = state.index();
    // The index alone proves nothing, as every animator has its own state 0; comparing addresses
    // shows whether the state is really ours.
    if (index < 0 || index >= static_cast<int>(states_.size()) || states_[index].get() != &state) {
        Log::Warning("Animator on '" + gameObject()->name + "': default state '" + state.name() +
                     "' belongs to another animator; ignored");
        return;
    }
    default_ = index;
    if (!entered_) current_ = index;
}

const std::string& Animator::currentStateName() const {
    return current_ >= 0 ? states_[static_cast<std::size_t>(current_)]->name() : kNoState;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    return stateTime_ / states_[static_cast<std::size_t>(current_)]->length();
}

// The old state's onExit runs while current_ still names it. The new index and time are set before
// onEnter, so that hook sees the new state and may itself call Play. A normalized 0.5 in a 2 s
// state starts at 1 s.
void Animator::Enter(int state, float normalized) {
    if (entered_ && current_ >= 0) {
        AnimatorState& old = *states_[static_cast<std::size_t>(current_)];
        if (old.onExit) old.onExit(*this);
    }
    current_ = state;
    entered_ = true;
    AnimatorState& s = *states_[static_cast<std::size_t>(state)];
    stateTime_ = normalized * s.length();
    if (s.onEnter) s.onEnter(*this);
}

bool Animator::PlayState(std::string_view stateName, bool keepTimeIfCurrent, float normalized) {
    AnimatorState* s = FindState(stateName);
    if (!s) {
        if (!Reported('s', stateName))
            Report('s', stateName, "no state named '" + std::string(stateName) + "' to play; stays in '" +
                                       currentStateName() + "'");
        return false;
    }
    // entered_ matters here: a default state that is current but not yet entered still has to go
    // through Enter for its onEnter to run.
    if (keepTimeIfCurrent && entered_ && s->index() == current_) return true;
    Enter(s->index(), normalized);
    return true;
}

bool Animator::Play(std::string_view stateName) { return PlayState(stateName, true, 0.0f); }

bool Animator::Play(std::string_view stateName, float normalized) {
    // NaN, infinity and negative times become the start. Values above 1 pass through, so 2.25
    // starts a looping state a quarter into its third round.
    if (!std::isfinite(normalized) || normalized < 0.0f) normalized = 0.0f;
    return PlayState(stateName, false, normalized);
}

// ---- frame -------------------------------------------------------------------------------

void Animator::Awake() {
    // Only warns, and only about transitions present at Awake; TryTransition tests validity again
    // each time.
    auto check = [&](const AnimatorTransition& t, const std::string& from) {
        if (!t.IsValid())
            Log::Warning("Animator on '" + gameObject()->name + "': transition from '" + from +
                         "' to '" + t.target().name() +
                         "' has no condition and no exit time; it is never taken");
    };
    for (auto& t : anyState_) check(*t, "any state");
    for (auto& s : states_)
        for (auto& t : s->transitions()) check(*t, s->name());
}

// All conditions must hold. An empty list counts as holding, which lets a transition with just an
// exit time through.
bool Animator::ConditionsHold(AnimatorTransition& t) {
    for (auto& c : t.conditions) {
        // The name is looked up once and the index kept in the condition. A missing parameter is
        // looked up again on each test, so one declared later still takes effect.
        if (c.parameterIndex < 0) {
            c.parameterIndex = FindParameter(c.parameter);
            if (c.parameterIndex < 0) {
                if (!c.reportedMissing && !Reported('c', c.parameter))
                    Report('c', c.parameter,
                           "a transition tests unknown parameter '" + c.parameter + "'; never taken");
                c.reportedMissing = true;
                return false;
            }
        }
        const Parameter& p = parameters_[static_cast<std::size_t>(c.parameterIndex)];
        // Every type is reduced to a float, bools and triggers to 1 or 0, so one set of
        // comparisons serves them all.
        float v = p.type == AnimatorParameterType::Float ? p.f
                  : p.type == AnimatorParameterType::Int ? static_cast<float>(p.i)
                                                         : (p.b ? 1.0f : 0.0f);
        bool holds = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: holds = v != 0.0f; break;
        case AnimatorConditionMode::IfNot: holds = v == 0.0f; break;
        case AnimatorConditionMode::Greater: holds = v > c.threshold; break;
        case AnimatorConditionMode::Less: holds = v < c.threshold; break;
        case AnimatorConditionMode::Equals: holds = v == c.threshold; break;
        case AnimatorConditionMode::NotEqual: holds = v != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// The checks come before any change, so a refused transition leaves triggers and state as they
// were.
bool Animator::TryTransition(AnimatorTransition& t, bool fromAnyState) {
    if (!t.IsValid()) return false;
    const AnimatorState& target = t.target();
    int index = target.index();
    if (index < 0 || index >= static_cast<int>(states_.size()) || states_[index].get() != &target) {
        if (!Reported('f', target.name()))
            Report('f', target.name(),
                   "a transition leads to '" + target.name() + "' of another animator; never taken");
        return false;
    }
    if (fromAnyState && index == current_ && !t.canTransitionToSelf) return false;
    // With exit time 0.9, a 2 s state can be left from 1.8 s on.
    if (t.hasExitTime() && normalizedTime() < t.exitTime()) return false;
    if (!ConditionsHold(t)) return false;
    // The transition uses up the triggers it tested.
    for (auto& c : t.conditions) {
        // The index is valid because ConditionsHold has just resolved every condition. Clearing
        // comes before Enter, so a trigger set by a hook there is kept for a later transition.
        Parameter& p = parameters_[static_cast<std::size_t>(c.parameterIndex)];
        if (p.type == AnimatorParameterType::Trigger) p.b = false;
    }
    Enter(index, 0.0f);
    return true;
}

void Animator::Update() {
    if (states_.empty()) return;
    // Skipped if Play has already entered a state before the first Update.
    if (!entered_) Enter(current_ >= 0 ? current_ : default_, 0.0f);

    float frame = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    {
        AnimatorState& s = *states_[static_cast<std::size_t>(current_)];
        // The clamp stops a negative speed from running the time below the state's start.
        stateTime_ = std::max(0.0f, stateTime_ + frame * speed * s.speed);
    }

    // At most one transition a frame, any-state ones first; index loops because the hooks of
    // the state entered may add more.
    bool moved = false;
    for (std::size_t i = 0; i < anyState_.size() && !moved; ++i)
        moved = TryTransition(*anyState_[i], true);
    if (!moved) {
        // This stays the list of the state being left, so the loop has to stop once a transition
        // is taken.
        const auto& own = states_[static_cast<std::size_t>(current_)]->transitions();
        for (std::size_t i = 0; i < own.size(); ++i)
            if (TryTransition(*own[i], false)) break;
    }

    // Looked up again, since a transition may have changed current_; the new state is then posed
    // in this same frame.
    AnimatorState& s = *states_[static_cast<std::size_t>(current_)];
    if (s.clip) {
        float n = normalizedTime();
        // At n = 2.25 a looping clip is posed at 0.25, while one that does not loop holds its end
        // at 1.
        float clipTime = s.loop ? n - std::floor(n) : std::min(n, 1.0f);
        s.clip(*this, clipTime);
    }
}

} // namespace engine
