/*
 * Moves a loading bar on by one frame: 0.02 seconds of a 5 second wait adds 0.004 to its value.
 */
#include "game/menus/LoadingBar.h"

#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace game {

void AdvanceLoadingBar(engine::Slider* bar, engine::Slider* truck, float waitTime) {
    if (!bar || !truck) return;
    bar->SetValue(waitTime > 0.0f ? bar->value() + engine::Time::deltaTime / waitTime : bar->maxValue());
    if (bar->value() >= kTruckStart) truck->SetValue(bar->value());
}

} // namespace game
