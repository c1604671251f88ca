#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "game/core/Scenes.h"
#include "game/menus/BusCard.h"
#include "game/menus/PlayerProperties.h"
#include "game/menus/PlayerSelectionUI.h"
#include "game/menus/PlayerSelection_Sounds.h"
#include "game/menus/PlayerStats.h"
#include "game/menus/Settings_Prop.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class SaveData;

// Controller of the garage: one vehicle on the stage at a time with its stats, browsing by
// arrows or cards, buying with coins or unlocking by rewarded videos, a small settings panel,
// and the way on (with the vehicle) or back. It keeps the saved vehicle list in step with the
// configured one at start. Scene values are public fields the scene builder sets; buttons are
// bound to the public operations.
class Zarn_PlayerSelection : public engine::Behaviour {
public:
    static constexpr float kNoticeSeconds = 1.5f;   // real time a notice stays up

    engine::Ref<engine::Button> next;       // graphics arrows
    engine::Ref<engine::Button> previous;
    std::array<engine::Ref<engine::GameObject>, 3> graphicsIndex;   // level indicators
    int nextIndex = 0;
    Settings_Prop settingsProps;
    PlayerSelection_Sounds soundProps;
    PlayerSelectionUI uIElements;
    PlayerStats playerStats;
    std::vector<std::string> playerAvatars;        // sprite names, by SaveData::SelectedAvatar
    std::vector<PlayerProperties> playerProps;     // display order; index-aligned with SaveData::Players
    Scenes PreviousScene = Scenes::MyMainMenu;
    Scenes NextScene = Scenes::MyLevelSelection;
    int playerCounter = 0;                         // the vehicle on the stage
    std::vector<engine::Ref<BusCard>> busCards;    // found in the card row at start
    engine::WaitRealtime initDelay{0.2f};
    SaveData* saveDataInstance = nullptr;
    bool isVideoAdPlaying = false;

    void Start() override;
    engine::Sequence Init();

    // Keeping the saved list in step with the configured one.
    void SetInitialValues();
    void UpdateData(int arrayIndex);
    void AddNewData(int arrayIndex);

    // Showing and browsing.
    void GetPlayerInfo();
    void UpdateStatus();
    void RightSeletionBtn();
    void LeftSelectionBtn();
    void ScrollSelect(int selectIndex);

    // Buying and unlocking.
    void BuyBtn();
    void BuyWithCoins();
    void CancelPopup();
    void BuyVideoButton();
    void ShowRewardedVideo();
    void RewardVideoCompleted();

    // Leaving.
    void PlayLevel();
    void BackBtn();
    void LoadScene(std::string sceneToLoad);
    engine::Sequence LoadNow(std::string sceneToLoad);
    void ShowAds();

    // Settings panel.
    void AdjustSound();
    void AdjustMusic();
    void AdjustVibration();
    void RightControls();
    void LeftControls();
    void PlayerSelectionSettings();
    void adjustSound();
    void ManualAudioSources();
    void SetGraphicsQuality(int level);
    void SetGraphicsNext();
    void SetGraphicsPrevious();
    void setInteractables();

    // The vehicle a running rewarded video pays for (-1: none).
    int VideoVehicle() const { return videoVehicle_; }
    // A scene load started by PlayLevel or BackBtn is under way.
    bool IsLeaving() const { return leaving_; }

private:
    SaveData& Save();
    // The shown vehicle's configured and saved entries, when both exist.
    bool HasVehicle(int index) const;
    void Unlock(int index);
    void ShowNotice(const engine::Ref<engine::Text>& notice, const char* sequenceName);
    engine::Sequence HideNotice(engine::Ref<engine::Text> notice);
    void SelectCard(int index);
    void StepGraphics(int step);

    int videoVehicle_ = -1;
    int videoEndedListener_ = 0;   // on the ad manager while a video is asked for
    bool leaving_ = false;
};

} // namespace game
