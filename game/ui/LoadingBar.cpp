/*
 * Writes progress to one slider, then reads it back so the second slider follows the value the
 * first one actually holds.
 */
#include "game/ui/LoadingBar.h"

#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace game {

void ShowLoadProgress(engine::Slider* loadingSlider, engine::Slider* truckSlider, float progress) {
    if (!loadingSlider || !truckSlider) return;
    loadingSlider->SetValue(progress);
    // At 0.5 the icon sits at 0.48; below 0.1 it keeps its last value.
    if (loadingSlider->value() >= 0.1f) truckSlider->SetValue(loadingSlider->value() - 0.02f);
}

void AdvanceTimedLoading(engine::Slider* loadingSlider, engine::Slider* truckSlider, float waitTime) {
    if (!loadingSlider || !truckSlider) return;
    const float value = loadingSlider->value();
    // A 0.02 s frame of a 4 s wait adds 0.005; testing waitTime first avoids dividing by zero.
    loadingSlider->SetValue(waitTime > 0.0f ? value + engine::Time::deltaTime / waitTime : loadingSlider->maxValue());
    if (loadingSlider->value() >= kTimedTruckStart) truckSlider->SetValue(loadingSlider->value());
}

} // namespace game
