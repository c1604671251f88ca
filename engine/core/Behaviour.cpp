/*
 * Forwards sequence and delayed-call requests to the current World with this behaviour as their
 * owner, and keeps the enable flags and message handlers itself. Without a world, requests to
 * start something log an error and do nothing, stops and cancels are silent, and queries answer
 * false. Enabling only marks the world's lifecycle dirty, whereas disabling can run OnDisable at
 * once.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
World* RequireWorld(const char* what) {
    World* w = World::Current();
    if (!w) Log::Error(std::string(what) + " needs a running world");
    return w;
}
} // namespace

// Reached from the default callbacks. The first default Update turns unneeded_ from 0 to 2 and
// notes a structure change; a repeat finds the bit set and returns, so the change is noted once
// per callback.
void Behaviour::NoCallback(FrameCall call) {
    if (unneeded_ & call) return;
    unneeded_ |= call;
    World::NoteStructureChange();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!value) {
        // The flag is cleared before the callback, so an OnDisable that deactivates its own object
        // is not run a second time by NotifyDisabledRecursive. Unlike deactivation, nothing here
        // stops sequences.
        if (enableCalled_) {
            enableCalled_ = false;
            OnDisable();
        }
    } else if (World* w = World::Current()) {
        w->MarkLifecycleDirty();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    return StartSequence(std::string(), std::move(sequence));
}

SequenceHandle Behaviour::StartSequence(std::string name, Sequence sequence) {
    World* w = RequireWorld("StartSequence");
    return w ? w->StartSequence(*this, std::move(name), std::move(sequence)) : SequenceHandle{};
}

void Behaviour::StopSequence(SequenceHandle handle) {
    if (World* w = World::Current()) w->StopSequence(*this, handle);
}

void Behaviour::StopSequence(std::string_view name) {
    if (World* w = World::Current()) w->StopSequence(*this, name);
}

void Behaviour::StopAllSequences() {
    if (World* w = World::Current()) w->StopSequencesOf(*this);
}

bool Behaviour::IsSequenceRunning(SequenceHandle handle) const {
    World* w = World::Current();
    return w && w->IsSequenceRunning(*this, handle);
}

bool Behaviour::IsSequenceRunning(std::string_view name) const {
    World* w = World::Current();
    return w && w->IsSequenceRunning(*this, name);
}

void Behaviour::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    // A repeat time of 0 is the single-call case, which is why InvokeRepeating refuses 0 and
    // below.
    if (World* w = RequireWorld("Invoke")) w->Invoke(*this, std::move(name), delaySeconds, 0.0f, std::move(call));
}

void Behaviour::InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds,
                                std::function<void()> call) {
    if (repeatSeconds <= 0.0f) {
        Log::Error("InvokeRepeating '" + name + "' needs a repeat time above 0");
        return;
    }
    if (World* w = RequireWorld("InvokeRepeating"))
        w->Invoke(*this, std::move(name), delaySeconds, repeatSeconds, std::move(call));
}

void Behaviour::CancelInvoke(std::string_view name) {
    if (World* w = World::Current()) w->CancelInvoke(*this, name);
}

void Behaviour::CancelInvoke() {
    if (World* w = World::Current()) w->CancelInvokesOf(*this);
}

bool Behaviour::IsInvoking(std::string_view name) const {
    World* w = World::Current();
    return w && w->IsInvoking(*this, name);
}

// A name may be registered more than once; SendMessage runs its handlers in registration order.
void Behaviour::RegisterMessage(std::string name, std::function<void()> handler) {
    messages_.emplace_back(std::move(name), std::move(handler));
}

} // namespace engine
