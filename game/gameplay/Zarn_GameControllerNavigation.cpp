#include "game/gameplay/Zarn_GameController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/render/QualitySettings.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/ui/LoadingBar.h"
#include "game/gameplay/Zarn_GameControllerParts.h"

#include <cstddef>
#include <memory>

// The pause panel and the result panels' buttons: pause and resume, retry, next level, home,
// and the in-play settings; leaving the scene goes through one loading sequence.

namespace game {

using namespace controller_parts;

namespace {

constexpr const char* kGameplayScene = "MyGamePlay";
constexpr const char* kMainMenuScene = "MyMainMenu";

void HideAdaptiveBanner() {
    if (MyAdsManager* ads = MyAdsManager::Instance()) ads->HideAdaptiveBanner();
}

} // namespace

void Zarn_GameController::PauseGame() {
    if (!Driving(phase_)) {
        // Already paused (a second press must not pause again), or the crash, an offer or a
        // result holds the game with its own panel.
        Log::Info("Pause ignored: the game is not being driven");
        return;
    }
    if (MyAdsManager::Instance()) {
        Zarn_AdsManager::HideBanner();
        SetAdaptiveBannerAfterFullScreenAd(true);
    }
    Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay);
    EnterPhase(RunPhase::Paused);
}

void Zarn_GameController::ResumeGame() {
    if (phase_ != RunPhase::Paused) {
        Log::Info("Resume ignored: the game is not paused");
        return;
    }
    EnterPhase(pausedOver_);
    if (MyAdsManager* ads = MyAdsManager::Instance()) {
        ads->showAdaptiveBannerAfterFullScreenAd = false;
        ads->HideAdaptiveBanner();
        Zarn_AdsManager::ShowBanner();
    }
}

void Zarn_GameController::RetryLevel() {
    HideAdaptiveBanner();
    StartLoading(kGameplayScene);
    SendModeAndEnvironment(Phase::Replay, AnalyticsEvents::kCompleted);
}

void Zarn_GameController::restart() { RetryLevel(); }

void Zarn_GameController::NextLevel() {
    HideAdaptiveBanner();
    AnalyticsEvents::Send(AnalyticsEvents::kGameplayToNextLevel, AnalyticsEvents::kCompleted);
    GameManager& gm = GameManager::Instance();
    // Only into a level the player has opened; a locked one is not skipped to.
    if (gm.selectedLevel < static_cast<int>(gameplay_Level_Props.size()) - 1 &&
        gm.selectedLevel + 1 < SaveData::Instance().LevelsUnlocked)
        gm.selectedLevel += 1;
    Show(gameplay_UI.pausePanel, false);
    // The loading panel needs something to load: the play scene again, at the new level.
    StartLoading(kGameplayScene);
}

void Zarn_GameController::MainMenu() {
    HideAdaptiveBanner();
    StartLoading(kMainMenuScene);
    SendModeAndEnvironment(Phase::ToMenu, AnalyticsEvents::kCompleted);
}

engine::Sequence Zarn_GameController::LoadScene() {
    Zarn_AdsManager::HideBanner();
    Show(gameplay_UI.pausePanel, false);
    Show(gameplay_UI.loadingPanel, true);
    co_await WaitRealtime(0.1f);
    const std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(loadScene);
    while (load && !load->isDone) {
        ShowLoadProgress(gameplay_UI.loadingSlider.get(), gameplay_UI.truckSlider.get(), load->progress);
        co_await engine::NextFrame{};
    }
}

void Zarn_GameController::SetMasterVolFromSlider() {
    engine::Slider* volume = gameplay_UI.volumeSlider.get();
    if (!volume) return;
    engine::AudioListener::SetVolume(volume->value());
    SaveData::Instance().MasterVolume = engine::AudioListener::volume();
    Zarn_SaveLoad::SaveProgress();
}

void Zarn_GameController::SetGraphicsQuality(int level) {
    // The tier in use is what gets saved, so a bad index never reaches the save.
    SaveData::Instance().GraphicLevel = engine::QualitySettings::SetQualityLevel(level, false);
    AdjustControlsSettings();
}

void Zarn_GameController::SwitchMusic() {
    musicIndex += 1;
    if (musicIndex >= static_cast<int>(bgClips.size())) musicIndex = 0;
    engine::AudioSource* music = soundProps.bgMusic.get();
    if (!music) return;
    music->Stop();
    if (static_cast<std::size_t>(musicIndex) < bgClips.size() && bgClips[static_cast<std::size_t>(musicIndex)])
        music->clip = bgClips[static_cast<std::size_t>(musicIndex)];
    if (music->isActiveAndEnabled()) music->Play();
}

void Zarn_GameController::ShowAds(int) { Zarn_AdsManager::ShowInterstitial(PlaceholderName::Gameplay); }

void Zarn_GameController::StartLoading(const char* sceneName) {
    loadScene = sceneName;
    StartSequence("LoadScene", LoadScene());
}

} // namespace game
