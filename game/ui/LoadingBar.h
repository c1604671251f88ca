#pragma once

namespace engine {
class Slider;
}

namespace game {

// A scene load's progress (0..1) on a loading bar and on the bus icon riding it, which starts
// once the bar has a tenth to ride on. Either slider missing leaves both alone.
void ShowLoadProgress(engine::Slider* loadingSlider, engine::Slider* truckSlider, float progress);

} // namespace game
