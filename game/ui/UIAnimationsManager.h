/*
 * Holds the item lists, timings and look that a reveal coroutine reads as it goes, so a change
 * made mid-run affects the items still to come. Enabling the component or setting reFresh starts
 * the reveal again from the first item.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Pops its items in one after another (scale, optional spin and fade-in), then shows the rest.
class UIAnimationsManager : public engine::Behaviour {
public:
    // The order must match kScaleEaseNames, which is indexed by these values.
    enum class ScaleType {
        linear,
        easeOutBack,
        easeInBack,
        easeInBounce,
        easeOutBounce,
        easeOutElastic,
        easeInElastic
    };
    // The first type has no spin; the others spin about axis 0, 1 and 2 in turn.
    enum class AnimationType { firstAnimType, secondAnimType, thirdAnimType, forthAnimType };

    std::vector<engine::Ref<engine::GameObject>> scaleAbleItems;
    std::vector<engine::Ref<engine::GameObject>> nonScaleAbleItems;
    bool isInitialDelay = false;
    float initialDelay = 0.0f;
    float scaleTime = 1.0f;
    float nextScaleDelay = 0.3f;
    float appearTime = 1.0f;
    float noOfRotations = 2.0f;
    bool alphaChange = false;
    // Scales from scaleFrom to scaleTo; when false, items grow from 0 to 1 and both fields are
    // ignored.
    bool fromTo = false;
    engine::Vec3 scaleFrom{0.0f};
    engine::Vec3 scaleTo{0.0f};
    bool ignoreTime = false;
    ScaleType scaleType = ScaleType::linear;
    AnimationType animationType = AnimationType::firstAnimType;
    // Set to true to replay; the next Update clears it.
    bool reFresh = false;
    std::string xAxis = "x";
    std::string yAxis = "y";
    std::string zAxis = "z";
    std::string timeHash = "time";
    std::string easeType = "easeType";
    std::string ignoreTimeScale = "ignoretimescale";

    void OnEnable() override;
    void Update() override;

private:
    void Play();
    engine::Sequence PopIn();
    engine::Sequence FadeIn(engine::Ref<engine::GameObject> item);
    engine::Sequence Wait(float seconds) const;
};

} // namespace game
