#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class TweenKind { Move, Rotate, Scale };
enum class TweenLoop { None, Loop, PingPong };

// "move", "rotate", "scale": the kind's name as scenes look tweens up by it.
std::string_view TweenKindName(TweenKind kind);
// "none", "loop", "pingPong"; anything else is "none" with a warning.
TweenLoop ParseTweenLoop(std::string_view name);

struct TweenDesc {
    TweenKind kind = TweenKind::Move;
    Vec3 target{0.0f}; // position, Euler angles in degrees, or scale
    float time = 1.0f; // seconds per run
    float delay = 0.0f; // seconds before the first run
    std::string easeType = "linear";
    std::string loopType = "none";
    bool isLocal = false; // scale is always local
    bool ignoreTimeScale = false;
    std::function<void()> onComplete; // once, when a tween without a loop ends
};

// One running tween on its object. It takes the start value when its delay is over, advances in
// Update on scaled or real frame time, and goes away with its object or when it ends.
class Tween : public Behaviour {
public:
    explicit Tween(TweenDesc desc);

    TweenKind kind() const { return desc_.kind; }
    std::string_view kindName() const { return TweenKindName(desc_.kind); }
    const TweenDesc& desc() const { return desc_; }
    float delay() const { return desc_.delay; }
    // A new wait before the run, counted from the tween's start.
    void SetDelay(float seconds) { desc_.delay = seconds; }

    bool running() const { return !finished_; }
    // Leaves the object where the tween has brought it and removes the tween.
    void Stop();

    void Update() override;

private:
    Vec3 Read() const;
    void Apply(const Vec3& value);

    TweenDesc desc_;
    EaseFunction ease_;
    TweenLoop loop_;
    float elapsed_ = 0.0f;
    bool started_ = false;
    bool finished_ = false;
    Vec3 from_{0.0f};
};

// Starts a tween on `object`; it begins advancing from the next frame.
Tween* StartTween(GameObject& object, TweenDesc desc);
// The tweens running on `object`, in the order they were started.
std::vector<Tween*> TweensOf(const GameObject& object);
// Removes one tween from `object`; false when it has none.
bool RemoveTween(GameObject& object);

} // namespace engine
