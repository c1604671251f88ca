#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "game/core/Scenes.h"
#include "game/menus/MainMenu_UI.h"
#include "game/menus/Settings_Props.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace game {

class SaveData;

// Controller of the main menu: the coin balance, the settings panel (sound, music, vibration,
// control side and mode, graphics quality, master volume), the profile, the update offer, the
// store pages, exit, resetting progress, and the play button's scene load. Scene values are
// public fields the scene builder sets; buttons are bound to the public operations.
class Zarn_MainMenu : public engine::Behaviour {
public:
    static constexpr int kCoinsReward = 1000;
    static constexpr const char* kDefaultProfileName = "Player Name";

    engine::Ref<engine::Button> next; // graphics-quality arrows
    engine::Ref<engine::Button> previous;
    int nextIndex = 0; // the quality selector's cursor, 0..2
    std::vector<std::string> playerAvatars; // sprite names, indexed by SaveData::SelectedAvatar
    Settings_Props settingsProps;
    MainMenu_UI menu_UI;
    Scenes NextScene = Scenes::MyPlayerSelection;
    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::AudioSource> defaultBtn_SFX;
    engine::Ref<engine::AudioSource> playBtn_SFX;
    engine::Ref<engine::GameObject> rewardedPanel;
    engine::WaitRealtime initDelay{0.1f};
    std::array<engine::Ref<engine::GameObject>, 3> graphicsHover; // lit for the chosen level
    std::array<engine::Ref<engine::GameObject>, 3> graphicsIndex; // the level's name between the arrows
    SaveData* saveDataInstance = nullptr;
    engine::Ref<engine::GameObject> updatePanel;
    // The store's page of an app, opened with "?id=<package id>", and the maker's page there.
    std::string appDetailsPage;
    std::string developerPage;

private:
    static inline engine::EngineState<bool> isShownState_;

public:
    // The update panel has been shown in this run of the app (a new engine is a new run).
    static inline bool& isShown = *isShownState_;

    // Engine callbacks.
    void Start() override;

    engine::Sequence Init();
    void InitializeUI();
    void SettingsAdjustment();
    void CheckAudioSources();
    void ManualAudioSources();

    // Settings panel.
    void AdjustSound();
    void AdjustMusic();
    void AdjustVibration();
    void RightControls();
    void LeftControls();
    void SelectControls(int controlsIndex);
    void SetGraphicsNext();
    void SetGraphicsPrevious();
    void SetGraphicsQuality(int level);
    void setInteractables();
    void SetMasterVolFromSlider();

    // Profile.
    void ShowProfile();
    void SelectAvatar(int avatarIndex);
    void CreateProfile();
    // The name a profile gets from what was typed: trimmed and upper-cased, "Player Name" when empty.
    static std::string ProfileNameFrom(const std::string& typed);

    // Store pages, update offer, exit.
    void CheckForUpdate();
    void UpdateNow();
    void RateUs();
    void MoreFunBtn();
    void Exit();
    // The page of this app in the store.
    std::string AppPageUrl() const;

    // Reset: the dialog asks first; the reset keeps the old progress as a backup, stores the
    // defaults and shows them.
    void AskResetSaveData();
    void CancelResetSaveData();
    void ResetSaveData();

    // Coins.
    void WatchVideoForCoins();
    void GetCoins();
    void UpdateStatus();
    void ShowAds(int id);

    // Play.
    void PlayBtn();
    engine::Sequence LoadScene();

private:
    static void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
        if (engine::GameObject* g = object.get()) g->SetActive(visible);
    }
    SaveData& Save();
    // Moves the quality level by `step` from the first of `movable` whose indicator is on screen.
    void StepGraphics(int step);
    void PlayClick();
    // Shows what the record holds on every part of the screen that reflects it, and applies
    // its settings.
    void ShowSavedState();
    void ShowProfileState();
    void ApplySavedGraphics();
    void ApplySavedVolume();
    int volumeListener_ = 0;
};

} // namespace game
