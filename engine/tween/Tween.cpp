/*
 * Moves, rotates or scales an object over time. StartTween attaches a Tween, whose constructor
 * resolves the ease and loop names once; Update then adds up time, waits out the delay, captures
 * the start value through Read and writes interpolated values through Apply. finished_ goes up
 * before the component asks to be destroyed, so TweensOf and RemoveTween pass over a tween that
 * has ended.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

std::string_view TweenKindName(TweenKind kind) {
    switch (kind) {
        case TweenKind::Move:
            return "move";
        case TweenKind::Rotate:
            return "rotate";
        case TweenKind::Scale:
            return "scale";
    }
    return "move";
}

TweenLoop ParseTweenLoop(std::string_view name) {
    if (name == "none") return TweenLoop::None;
    if (name == "loop") return TweenLoop::Loop;
    if (name == "pingPong") return TweenLoop::PingPong;
    Log::Warning("Unknown loop type '" + std::string(name) + "', using none");
    return TweenLoop::None;
}

// Members initialise in declaration order, so ease_ and loop_ read the filled desc_, not the
// moved-from parameter. A negative time becomes 0, which Update treats as an instant jump.
Tween::Tween(TweenDesc desc)
    : desc_(std::move(desc)), ease_(FindEase(desc_.easeType)), loop_(ParseTweenLoop(desc_.loopType)) {
    desc_.time = std::max(desc_.time, 0.0f);
}

Vec3 Tween::Read() const {
    const Transform& t = gameObject()->transform();
    switch (desc_.kind) {
        case TweenKind::Move:
            return desc_.isLocal ? t.localPosition : t.position();
        case TweenKind::Rotate:
            return desc_.isLocal ? t.localEulerAngles() : t.eulerAngles();
        case TweenKind::Scale:
            return t.localScale;
    }
    return Vec3{0.0f};
}

void Tween::Apply(const Vec3& value) {
    Transform& t = gameObject()->transform();
    switch (desc_.kind) {
        case TweenKind::Move:
            if (desc_.isLocal)
                t.localPosition = value;
            else
                t.SetPosition(value);
            break;
        case TweenKind::Rotate:
            if (desc_.isLocal)
                t.SetLocalEulerAngles(value);
            else
                t.SetEulerAngles(value);
            break;
        case TweenKind::Scale:
            t.localScale = value;
            break;
    }
}

void Tween::Update() {
    if (finished_) return;
    elapsed_ += desc_.ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    if (elapsed_ < desc_.delay) return;
    if (!started_) {
        started_ = true;
        from_ = Read();
    }
    // With a delay of 0.5, a time of 2 and 1.5 seconds elapsed, run is 1 and progress 0.5.
    const float run = elapsed_ - desc_.delay;
    float progress = desc_.time > 0.0f ? run / desc_.time : 1.0f;
    if (loop_ == TweenLoop::None && progress >= 1.0f) {
        Apply(desc_.target);
        // Set before the callback, so a Stop() called from onComplete returns early.
        finished_ = true;
        if (desc_.onComplete) desc_.onComplete();
        Destroy(this);
        return;
    }
    // Only a looping tween of zero length gets here. It is held at the target each frame; for
    // Loop, the fmod below would turn its progress of 1 into 0 and put it back at the start.
    if (desc_.time <= 0.0f) {
        Apply(desc_.target);
        return;
    }
    if (loop_ == TweenLoop::Loop) {
        progress = std::fmod(progress, 1.0f);
    } else if (loop_ == TweenLoop::PingPong) {
        // One cycle is two runs: 2.75 wraps to 0.75 on the way out, while 1.25 folds back to 0.75
        // on the return.
        progress = std::fmod(progress, 2.0f);
        if (progress > 1.0f) progress = 2.0f - progress;
    }
    const float eased = ease_(progress);
    Apply(from_ + (desc_.target - from_) * eased);
}

void Tween::Stop() {
    if (finished_) return;
    finished_ = true;
    Destroy(this);
}

Tween* StartTween(GameObject& object, TweenDesc desc) { return object.AddComponent<Tween>(std::move(desc)); }

std::vector<Tween*> TweensOf(const GameObject& object) {
    std::vector<Tween*> out;
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<Tween*>(c.get()); t && t->running()) out.push_back(t);
    return out;
}

bool RemoveTween(GameObject& object) {
    // Returns on the first pass, so just the earliest running tween is stopped.
    for (Tween* t : TweensOf(object)) {
        t->Stop();
        return true;
    }
    return false;
}

} // namespace engine
