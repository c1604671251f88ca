#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "game/core/Scenes.h"
#include "game/menus/LevelSelectionUI.h"
#include "game/menus/LevelSelection_Sounds.h"
#include "game/menus/NormalLevelProperties.h"
#include "game/menus/Settings_P.h"
#include "game/menus/SpecialLevelProperties.h"

#include <string>
#include <vector>

namespace game {

// Controller of the selection screen: the game mode, then the environment, and the level grid
// with its special levels. Highway modes open the environment panel and an unlocked environment
// starts play; the pick-up mode turns the screen through the loading scene. The police chase and
// locked environments open with a rewarded video, special levels with coins. Scene values are
// public fields the scene builder sets; buttons are bound to the public operations.
class Zarn_LevelSelection : public engine::Behaviour {
public:
    static constexpr const char* kScreenModeKey = "ScreenMode";
    static constexpr const char* kPoliceChaseKey = "PoliceChase";
    static constexpr const char* kPoliceModeLockKey = "PoliceModeLock";
    static constexpr float kNoticeSeconds = 2.0f; // real time a "no video" notice stays
    static constexpr float kRotateScreenSeconds = 1.5f; // scaled time the turn hint shows
    // The tint of the picked level's button and of the others.
    static constexpr engine::Vec4 kSelectedTint{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Vec4 kDefaultTint{1.0f, 1.0f, 1.0f, 1.0f};

    // Graphics quality arrows, the level shown between them and its pips (optional).
    engine::Ref<engine::Button> next;
    engine::Ref<engine::Button> previous;
    std::vector<engine::Ref<engine::GameObject>> graphicsIndex;
    std::vector<engine::Ref<engine::GameObject>> graphicsHover;
    int nextIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> LockedImg; // by environment
    Settings_P settingsProps;
    LevelSelection_Sounds soundProps;
    LevelSelectionUI levelSelectionUI;
    Scenes PreviousScene = Scenes::MyPlayerSelection;
    Scenes NextScene = Scenes::MyGamePlay;
    int selectedLevel = 0; // the level picked in the grid, zero-based
    engine::WaitRealtime initDelay{0.2f};
    engine::Ref<engine::GameObject> RotateScreen;
    engine::Ref<engine::GameObject> modeSelection;
    engine::Ref<engine::GameObject> environmentSelection;
    std::vector<engine::Ref<engine::Button>> EnvModes; // by environment
    engine::Ref<engine::GameObject> PoliceModeLock; // the police card's lock overlay
    int btnIndex = 0; // the environment being chosen

    // The level grid.
    std::vector<NormalLevelProperties> normalLevelProps;
    std::vector<SpecialLevelProperties> specialLevelProps;
    int lockedLevelIndex = 0; // the special level whose unlock panel is open

    void Start() override;
    engine::Sequence Init();

    // Modes.
    void ShowAds();
    void SetModeCardsRemote();
    void SelectMode(int modeIndex);
    engine::Sequence SwitchDelay();
    void ShowRewardedVideoUnlockMode();
    void RewardCompletedMode();
    static bool PoliceModeUnlocked();

    // Environments.
    void setBtnIndx(int ind);
    void checkLocking();
    void ShowRewardedVideo();
    void RewardCompleted();
    void SelecteEnvironment();
    void setEnvLocks();
    void setModeLocks();
    void PlayLevel();
    void BackBtn();
    void LoadScene(const std::string& sceneToLoad);
    engine::Sequence LoadNow(std::string sceneToLoad);

    // Settings panel.
    void LevelSelectionSettings();
    void ManualAudioSources();
    void adjustSound();
    void AdjustSound();
    void AdjustMusic();
    void AdjustVibration();
    void RightControls();
    void LeftControls();
    void SetGraphicsQuality(int level);
    void SetGraphicsNext();
    void SetGraphicsPrevious();
    void setInteractables();
    void SoundsInitialization();

    // Level grid.
    void SetupLevels();
    void SetColors(int selectedIndex);
    void CheckLevelStatus();
    void UpdateStatus();
    void NormalLevels();
    void SpecialEvents();
    void UnlockBtn(int levelIndex);
    void PurchaseWithCoins();
    void CancleBtn();

private:
    // The graphics arrows: the first of `firstTested` and 1 that is on screen gives way to its
    // neighbour `step` away.
    void StepGraphics(int step);
    // Shows a notice for kNoticeSeconds of real time.
    void ShowNotice(const engine::Ref<engine::GameObject>& notice, const char* sequenceName);
    engine::Sequence HideAfter(engine::Ref<engine::GameObject> notice);
    void ShowCoins(const std::string& text);
    static void PlaySound(const engine::Ref<engine::AudioSource>& source);
    // The saved lock of an environment; out of range counts as locked.
    static bool EnvironmentLocked(int env);
    // The special level's overlay (first child of its button), or null.
    static engine::GameObject* Overlay(const SpecialLevelProperties& level);
};

} // namespace game
