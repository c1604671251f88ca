#include "game/ui/LoadingBar.h"

#include "engine/ui/Slider.h"

namespace game {

void ShowLoadProgress(engine::Slider* loadingSlider, engine::Slider* truckSlider, float progress) {
    if (!loadingSlider || !truckSlider) return;
    loadingSlider->SetValue(progress);
    if (loadingSlider->value() >= 0.1f) truckSlider->SetValue(loadingSlider->value() - 0.02f);
}

} // namespace game
