/*
 * Plays a staggered reveal of UI items. Play, reached from OnEnable or from Update when reFresh is
 * set, hides the items, puts them back to their starting look and restarts the PopIn coroutine.
 * PopIn then activates the scaling items one by one with their tweens, and shows the remaining
 * items at the end. Its pauses go through Wait, so ignoreTime switches them all between real and
 * scaled time.
 */
#include "game/ui/UIAnimationsManager.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

#include <array>
#include <string_view>

namespace game {

using namespace engine;

namespace {

// Indexed by ScaleType.
constexpr std::array<std::string_view, 7> kScaleEaseNames{"linear",       "easeOutBack",   "easeInBack",
                                                          "easeInBounce", "easeOutBounce", "easeOutElastic",
                                                          "easeInElastic"};

} // namespace

void UIAnimationsManager::OnEnable() { Play(); }

void UIAnimationsManager::Update() {
    if (!reFresh) return;
    // Cleared before playing, so one request gives one replay.
    reFresh = false;
    Play();
}

void UIAnimationsManager::Play() {
    for (const Ref<GameObject>& item : scaleAbleItems) {
        if (!item) continue;
        // A tween left from an earlier run could otherwise go on changing the scale reset below.
        RemoveTween(*item);
        item->transform().localScale = fromTo ? scaleFrom : Vec3{0.0f};
        if (auto* image = item->GetComponent<Image>(); image && (fromTo || alphaChange))
            image->color = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
        item->SetActive(false);
    }
    // Stopped by name first, so a replay does not leave two PopIn runs activating the same items.
    StopSequence("PopIn");
    StartSequence("PopIn", PopIn());
    for (const Ref<GameObject>& item : nonScaleAbleItems)
        if (item) item->SetActive(false);
}

Sequence UIAnimationsManager::Wait(float seconds) const {
    if (ignoreTime)
        co_await WaitRealtime(seconds);
    else
        co_await WaitSeconds(seconds);
}

Sequence UIAnimationsManager::PopIn() {
    if (isInitialDelay) co_await Wait(initialDelay);
    // The loop stays inside the vector across its waits, so items must not be added or removed
    // while it runs.
    for (const Ref<GameObject>& item : scaleAbleItems) {
        if (!item) continue;
        item->SetActive(true);
        TweenDesc scale;
        scale.kind = TweenKind::Scale;
        scale.target = Vec3{1.0f};
        if (fromTo) {
            if (auto* image = item->GetComponent<Image>()) image->color = Vec4{1.0f};
            scale.target = scaleTo;
        }
        scale.time = scaleTime;
        scale.easeType = kScaleEaseNames[static_cast<std::size_t>(scaleType)];
        scale.ignoreTimeScale = ignoreTime;
        StartTween(*item, scale);
        if (animationType != AnimationType::firstAnimType) {
            TweenDesc spin;
            spin.kind = TweenKind::Rotate;
            spin.isLocal = true;
            // secondAnimType has the value 1 and spins component 0; forthAnimType has the value 3
            // and spins component 2. firstAnimType would give index -1, which the check above
            // keeps out.
            spin.target[static_cast<int>(animationType) - 1] = noOfRotations;
            spin.time = scaleTime;
            spin.ignoreTimeScale = ignoreTime;
            StartTween(*item, spin);
        }
        if (alphaChange) StartSequence(FadeIn(item));
        // Counted from this item's start, not its end: with a scaleTime of 1 and a delay of 0.3,
        // the next three items begin while the first is still scaling.
        co_await Wait(nextScaleDelay);
    }
    for (const Ref<GameObject>& item : nonScaleAbleItems)
        if (item) item->SetActive(true);
}

Sequence UIAnimationsManager::FadeIn(Ref<GameObject> item) {
    // With an appearTime of 1 this makes 60 steps, each waiting 1/60 second and adding 1/60 to the
    // alpha.
    const float steps = appearTime * 60.0f;
    const float d = 1.0f / steps;
    for (int i = 0; static_cast<float>(i) < steps; ++i) {
        co_await Wait(appearTime / 60.0f);
        // The item may have been destroyed during the wait, so it is checked again on each step.
        if (!item) co_return;
        if (auto* image = item->GetComponent<Image>())
            image->color = Vec4{1.0f, 1.0f, 1.0f, image->color.w + d};
    }
}

} // namespace game
