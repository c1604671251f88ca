#pragma once

namespace engine {
class Slider;
}

namespace game {

// The loading bar every scene load shows: the bar follows the load's progress and, once it has
// reached a tenth, the bus icon rides just behind its end. Nothing happens unless both exist.
void ShowLoadProgress(float progress, engine::Slider* loadingSlider, engine::Slider* truckSlider);

} // namespace game
