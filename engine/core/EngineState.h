#pragma once

#include <new>

namespace engine {

// State that belongs to the running engine rather than to the program: clocks, screen, render
// and quality settings, the listener, gravity, input, registries. Each module keeps its own in an
// EngineState<T> beside the facade that game code reads, and every slot is rebuilt from T's
// defaults when an Engine is made and again when it goes, so a new engine always starts clean
// and no test has to know which globals a module keeps.
class EngineStateSlot {
public:
    EngineStateSlot(const EngineStateSlot&) = delete;
    EngineStateSlot& operator=(const EngineStateSlot&) = delete;

    // Every slot back to its defaults. The engine calls this; nothing else should need to.
    static void RebuildAll();
    // How many slots the program has (a slot registers when its module is linked in).
    static int Count();

protected:
    EngineStateSlot();
    ~EngineStateSlot() = default;
    virtual void Rebuild() = 0;

private:
    EngineStateSlot* next_ = nullptr;
};

// One module's state. The value lives at one fixed address for the program's life, so a facade
// may bind references to its members (Time::timeScale reads the running engine's clock).
template <class T>
class EngineState final : public EngineStateSlot {
public:
    EngineState() { new (storage_) T(); }
    ~EngineState() { value().~T(); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }

private:
    // Destroy, then construct in place: types holding handles or mutexes need not be assignable,
    // and references to the old value's members reach the new one.
    void Rebuild() override {
        value().~T();
        new (storage_) T();
    }
    T& value() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    const T& value() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

    alignas(T) unsigned char storage_[sizeof(T)];
};

} // namespace engine
