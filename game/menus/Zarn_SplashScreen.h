#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"
#include "game/menus/SplashProperties.h"

namespace game {

// The splash screen: loads the progress (once per run), starts the music, blinks the logo,
// fills the loading bar and loads the next scene after splashProps.waitTime.
class Zarn_SplashScreen : public engine::Behaviour {
public:
    static constexpr const char* kNoImageMessage = "No splash image reference is assigned to blink";
    // A blink loop ends after this many fade-out-and-in cycles.
    static constexpr int kMaxBlinkCycles = 100;

    SplashProperties splashProps;

    void Start() override;
    void Update() override;

    void InitializeGame();
    engine::Sequence BlinkManager();
    engine::Sequence BlinkEffect();
    engine::Sequence LoadNextScene();

private:
    // The logo's opacity; one fade steps it by alphaDifference maxValue times, splashDelay apart.
    float maxAlpha = 1.0f;
    float alphaDifference = 0.015f;
    float maxValue = 76.0f;
    float splashDelay = 0.0f;
    float phaseDelay = 0.0f;
};

} // namespace game
