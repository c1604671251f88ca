/*
 * Runs the opening screen as sequences beside each other. Start resets time and sound, works out
 * the fade timing, then launches the blink and the timed scene change separately, so neither waits
 * for the other. BlinkManager and BlinkEffect share maxAlpha and alphaDifference: the manager
 * turns the step's sign between phases, and the fade subtracts that step from the opacity.
 */
#include "game/menus/Zarn_SplashScreen.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/BgSoundController.h"
#include "game/ui/LoadingBar.h"

#include <algorithm>

namespace game {

void Zarn_SplashScreen::Start() {
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::pause = false;
    if (!GameManager::Instance().Initialized) InitializeGame();

    SplashProperties& p = splashProps;
    if (engine::AudioSource* music = p.bgMusic.get(); p.playBgMusic && music) {
        music->Play();
        if (p.sameBGMInNextScene) {
            engine::GameObject& object = *music->gameObject();
            auto* keeper = object.GetComponent<BgSoundController>();
            if (!keeper) keeper = object.AddComponent<BgSoundController>();
            keeper->SetEnabled(true);
        }
    }

    // With blinkSpeed 2.23 the step delay is 0.045 - 0.01 = 0.035 s and the phase 0.035 * (76 +
    // 10) = 3.01 s, longer than the 2.66 s of a fade's 76 waits. The delay is positive only while
    // blinkSpeed is below 10.035.
    splashDelay = 3.0f * alphaDifference - p.blinkSpeed / 223.0f;
    phaseDelay = splashDelay * (maxValue + 1000.0f * p.blinkSpeed / 223.0f);

    if (p.canBlink) {
        if (p.splashImage)
            StartSequence("BlinkManager", BlinkManager());
        else
            engine::Log::Warning(kNoImageMessage);
    }
    StartSequence("LoadNextScene", LoadNextScene());
}

void Zarn_SplashScreen::InitializeGame() {
    Zarn_SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

engine::Sequence Zarn_SplashScreen::BlinkEffect() {
    for (int i = 0; static_cast<float>(i) < maxValue; ++i) {
        maxAlpha -= alphaDifference;
        // A fade overshoots its end (1 to -0.14 and back): shown as clear, or as fully there.
        if (engine::Image* logo = splashProps.splashImage.get()) logo->color = {1.0f, 1.0f, 1.0f, std::clamp(maxAlpha, 0.0f, 1.0f)};
        co_await engine::WaitSeconds(splashDelay);
    }
}

engine::Sequence Zarn_SplashScreen::BlinkManager() {
    // Each fade runs beside this sequence, which only times the phases.
    StartSequence("BlinkEffect", BlinkEffect());
    if (splashProps.blinkType == BlinkType::onlyOnce) {
        co_await engine::WaitSeconds(phaseDelay);
        // BlinkEffect reads the step afresh on each pass, so turning the sign before the fade out
        // has ended would reverse it midway.
        alphaDifference = -alphaDifference;
        StartSequence("BlinkEffect", BlinkEffect());
        co_return;
    }
    for (int cycles = 0;;) {
        co_await engine::WaitSeconds(phaseDelay);
        // Starting from 0 instead of -0.14 makes the logo brighten from the first step.
        maxAlpha = 0.0f;
        alphaDifference = -alphaDifference;
        StartSequence("BlinkEffect", BlinkEffect());
        co_await engine::WaitSeconds(phaseDelay);
        maxAlpha = 1.0f;
        alphaDifference = -alphaDifference;
        // The last cycle ends on a fade in, so the logo stays visible.
        if (++cycles >= kMaxBlinkCycles) co_return;
        StartSequence("BlinkEffect", BlinkEffect());
    }
}

engine::Sequence Zarn_SplashScreen::LoadNextScene() {
    co_await engine::WaitSeconds(splashProps.waitTime);
    engine::SceneManager::LoadScene(SceneName(splashProps.nextScene));
}

void Zarn_SplashScreen::Update() {
    AdvanceTimedLoading(splashProps.loadingSlider.get(), splashProps.truckSlider.get(), splashProps.waitTime);
}

} // namespace game
