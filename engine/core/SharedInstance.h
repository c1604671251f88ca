#pragma once

#include "engine/core/EngineState.h"
#include "engine/core/Ref.h"

namespace engine {

// "The instance exists" means exactly "registered and not destroyed": a shared behaviour
// registers itself when it wakes (first one wins) and reads as absent once destroyed. A new
// engine starts with none registered.
template <class T>
class SharedInstance {
public:
    static T* Get() { return Slot().get(); }
    static bool Register(T* candidate) {
        if (Slot().get()) return Slot().get() == candidate;
        Slot() = Ref<T>(candidate);
        return true;
    }
    static void Unregister(T* candidate) {
        if (Slot().get() == candidate) Slot().reset();
    }
private:
    static Ref<T>& Slot() { return *slot_; }
    static inline EngineState<Ref<T>> slot_;
};

} // namespace engine
