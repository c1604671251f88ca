#pragma once

namespace engine {
class Slider;
}

namespace game {

// One frame of a timed loading bar: `bar` fills by the frame's share of `waitTime` (at once
// when there is no wait), and `truck`, the bus icon riding it, follows once the bar has passed
// kTruckStart, so the icon never sits over the bar's rounded start. Either missing: nothing.
inline constexpr float kTruckStart = 0.08f;
void AdvanceLoadingBar(engine::Slider* bar, engine::Slider* truck, float waitTime);

} // namespace game
