#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/core/Scenes.h"

namespace game {

enum class BlinkType : int { onlyOnce = 0, inLoop = 1 };

// What the splash scene sets on its controller.
struct SplashProperties {
    engine::Ref<engine::Image> splashImage;     // the logo that blinks
    engine::Ref<engine::Slider> loadingSlider;  // the loading bar...
    engine::Ref<engine::Slider> truckSlider;    // ...and the bus icon riding it
    bool canBlink = true;
    BlinkType blinkType = BlinkType::onlyOnce;
    float blinkSpeed = 5.0f;
    float waitTime = 3.0f;                      // scaled seconds before nextScene loads
    Scenes nextScene = Scenes::MyMainMenu;
    bool playBgMusic = true;
    engine::Ref<engine::AudioSource> bgMusic;
    bool sameBGMInNextScene = true;             // the music plays on into the next scene
};

} // namespace game
