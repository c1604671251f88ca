#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Collider;
struct Collision;

// A component with a lifecycle. The engine calls, in its frame order: Awake once, OnEnable,
// Start once before the first Update, then FixedUpdate / Update / LateUpdate while active and
// enabled, and OnDisable / OnDestroy on the way out.
class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine calls these only on behaviours that override them: the default marks the
    // behaviour as not needing the call, and the frame's lists leave it out from then on. So an
    // override never calls these defaults (there is nothing in them to call).
    virtual void FixedUpdate() { NoCallback(kFixedUpdateCall); }
    virtual void Update() { NoCallback(kUpdateCall); }
    virtual void LateUpdate() { NoCallback(kLateUpdateCall); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Timed sequences run on this behaviour; deactivating or destroying its object stops them.
    SequenceHandle StartSequence(Sequence sequence);
    SequenceHandle StartSequence(std::string name, Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;
    bool IsSequenceRunning(std::string_view name) const;

    // Delayed calls in scaled time, cancelled by name.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds,
                         std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Handlers reached by GameObject::SendMessage(name).
    void RegisterMessage(std::string name, std::function<void()> handler);

    // The per-frame callbacks, as bits.
    enum FrameCall : std::uint8_t { kFixedUpdateCall = 1, kUpdateCall = 2, kLateUpdateCall = 4 };
    bool Needs(FrameCall call) const { return (unneeded_ & call) == 0; }

    // The calls a behaviour of type T leaves to these defaults, known when it is added, so a
    // behaviour that never runs (a hidden panel's) is in no pass list either. An override the
    // check cannot see (not public) counts as needed.
    template <class T>
    static constexpr std::uint8_t DefaultCallsOf() {
        using Default = void (Behaviour::*)();
        std::uint8_t calls = 0;
        if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), Default>; }) calls |= kFixedUpdateCall;
        if constexpr (requires { requires std::is_same_v<decltype(&T::Update), Default>; }) calls |= kUpdateCall;
        if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), Default>; }) calls |= kLateUpdateCall;
        return calls;
    }

private:
    friend class GameObject;
    friend class World;
    void NoCallback(FrameCall call);
    void KeepsDefaults(std::uint8_t calls) { unneeded_ |= calls; }
    std::uint8_t unneeded_ = 0;   // FrameCall bits whose default this behaviour has shown it keeps
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

} // namespace engine
