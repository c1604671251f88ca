#include "engine/core/Sequence.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>
#include <string>

namespace engine {

namespace {

// Size classes of 64 bytes up to 2 KiB; larger frames go to the heap each time. A freed frame
// waits in its class for the next one of that size, so the lists never hold more than the most
// frames ever alive at once. Under AddressSanitizer every frame is a heap block of its own, so
// a use after the end of a sequence is still caught.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 32;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};

std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

} // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c == 0 || c > kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = t_freeFrames[c - 1]) {
        t_freeFrames[c - 1] = f->next;
        return f;
    }
    return ::operator new(c * kFrameClass);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c == 0 || c > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[c - 1];
    t_freeFrames[c - 1] = f;
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence stopped on an unknown exception");
    }
}

namespace {

Sequence::Handle Innermost(Sequence::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}

constexpr double kTolerance = 1e-5;

bool WaitOver(const Sequence::promise_type& p) {
    using K = Sequence::WaitKind;
    if (p.wait != K::None && Time::frameCount <= p.sinceFrame) return false;
    switch (p.wait) {
    case K::None: return true;
    case K::NextFrame: return true;
    // The tolerance absorbs float frame lengths (0.05f × 6 falls a hair short of 0.3f).
    case K::Scaled: return Time::time + kTolerance >= p.until;
    case K::Realtime: return Time::realtimeSinceStartup + kTolerance >= p.until;
    case K::Until: return !p.predicate || p.predicate();
    case K::Nested: return true;
    }
    return true;
}

void BeginWait(Sequence::Handle h, Sequence::WaitKind kind, double until) {
    auto& p = h.promise();
    p.wait = kind;
    p.until = until;
    p.sinceFrame = Time::frameCount;
}

} // namespace

bool Sequence::Ready() const {
    if (Done()) return false;
    return WaitOver(Innermost(handle_).promise());
}

void Sequence::Step() {
    if (Done()) return;
    Handle inner = Innermost(handle_);
    inner.promise().wait = WaitKind::None;
    inner.promise().predicate = nullptr;
    inner.resume();
}

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle parent) {
    Handle c = child.handle();
    this->parent = parent;
    c.promise().continuation = parent;
    parent.promise().child = c;
    BeginWait(parent, WaitKind::Nested, 0.0);
    return c;   // the child runs at once up to its first wait
}

void Sequence::NestedAwaiter::await_resume() {
    // The child's frame goes away with the awaited temporary; forget it first.
    if (parent) parent.promise().child = {};
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    BeginWait(h, Sequence::WaitKind::Scaled, Time::time + seconds);
}

void WaitRealtime::await_suspend(Sequence::Handle h) const {
    BeginWait(h, Sequence::WaitKind::Realtime, Time::realtimeSinceStartup + seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    BeginWait(h, Sequence::WaitKind::NextFrame, 0.0);
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    BeginWait(h, Sequence::WaitKind::Until, 0.0);
    h.promise().predicate = std::move(predicate);
}

} // namespace engine
