#pragma once

#include "engine/core/Ref.h"

namespace engine {

// "The instance exists" means exactly "registered and not destroyed": a shared behaviour
// registers itself when it wakes (first one wins) and reads as absent once destroyed.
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
    static void Clear() { Slot().reset(); }

private:
    static Ref<T>& Slot() {
        static Ref<T> slot;
        return slot;
    }
};

} // namespace engine
