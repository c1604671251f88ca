#pragma once

namespace engine {
class Slider;
}

namespace game {

// A scene load's progress (0..1) on a loading bar and on the bus icon riding it, which starts
// once the bar has a tenth to ride on. Either slider missing leaves both alone.
void ShowLoadProgress(engine::Slider* loadingSlider, engine::Slider* truckSlider, float progress);

// One frame of a bar that fills over a fixed wait (the splash, the orientation loading screen):
// the bar grows by the frame's share of `waitTime` (full at once when there is no wait), and the
// bus icon rides level with it once the bar has passed kTimedTruckStart.
inline constexpr float kTimedTruckStart = 0.08f;
void AdvanceTimedLoading(engine::Slider* loadingSlider, engine::Slider* truckSlider, float waitTime);

} // namespace game
