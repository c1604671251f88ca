#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// A timed sequence: a coroutine started on a behaviour and stepped by the engine once per frame
// (after Update) when its wait is over.
//
//   Sequence Countdown() { co_await WaitRealtime(1.0f); ... }
//   StartSequence(Countdown());
class Sequence {
public:
    enum class WaitKind { None, Scaled, Realtime, NextFrame, Until, Nested };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;          // Time::time or Time::realtimeSinceStartup to reach
        int sinceFrame = 0;          // a wait always lasts past the frame it began in
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;   // nested sequence being awaited
        std::coroutine_handle<> continuation;        // parent to resume when this one ends

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Frames come from free lists of the sizes sequences have, kept for reuse, so a sequence
        // started in play (a crash's flicker, a countdown) costs no trip to the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Is the innermost awaited wait over? (Used by the runner.)
    bool Ready() const;
    // Resume the innermost running coroutine until its next wait or its end.
    void Step();

    // co_await of another sequence runs it to its end before going on.
    struct NestedAwaiter {
        Sequence& child;
        Handle parent{};
        bool await_ready() const { return child.Done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume();
    };
    NestedAwaiter operator co_await() & { return NestedAwaiter{*this}; }
    NestedAwaiter operator co_await() && { return NestedAwaiter{*this}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const {}
};

struct WaitRealtime {
    float seconds;
    explicit WaitRealtime(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const {}
};

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const {}
};

// Handle of a started sequence; 0 is "none".
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

} // namespace engine
