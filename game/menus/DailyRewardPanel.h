#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/services/rewards/RewardCalendar.h"
#include "game/core/PlayerProps.h"
#include "game/menus/DailyRewardCard.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Text;
} // namespace engine

namespace game {

// The daily reward panel: a row of day cards on which the player claims one reward a day. The
// calendar decides which day is open and when the next one opens; the panel shows it, pays what
// a claim is worth into SaveData and saves. It must sit outside `panelRoot`, so that it keeps
// listening and counting down while the panel is closed.
class DailyRewardPanel : public engine::Behaviour {
public:
    // The reward of this day also unlocks every vehicle.
    static constexpr int kAllVehiclesDay = 7;

    // Set by the scene.
    std::vector<engine::Ref<DailyRewardCard>> cards; // in day order
    std::vector<engine::Ref<engine::Button>> claimButtons; // one per card
    engine::Ref<engine::GameObject> panelRoot;
    engine::Ref<engine::GameObject> rewardPopup;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> closeWindowButton;
    engine::Ref<engine::Button> popupCloseButton;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> coinsText; // optional
    engine::Ref<engine::GameObject> adIcon; // optional: shown while the panel is closed
    engine::Ref<engine::ScrollRect> cardRow; // optional: scrolled to the open day
    engine::Ref<engine::RewardCalendar> calendar;
    // The vehicle catalogue as saved entries, by index. The all-vehicles reward adds the entries
    // the saved list does not have yet, so a vehicle the garage has never listed is unlocked too.
    std::vector<PlayerProps> vehicleCatalogue;

    bool readyToClaim = false;

    void Claim();
    void UpdateUI();
    void OnInitialize(bool error, std::string errorMessage);
    void OnClaimPrize(int day);
    // The open day is shown and marked; otherwise the countdown to the next one.
    void TimeCheck();
    void ScrollToClaimable();

    // Button operations.
    void OpenPanel();
    void ClosePanel(); // the close button, shown while nothing can be claimed
    void CloseWindow(); // the window's corner cross, there at all times
    void ClosePopup();

    bool panelShown() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowPanel(bool shown);
    void UnlockAllVehicles();

    int initializeListener_ = 0;
    int claimListener_ = 0;
    engine::Ref<engine::RewardCalendar> subscribed_;
    bool ticking_ = false; // the calendar reported itself ready
    int shownSecondsLeft_ = -1; // what the time text says now; it is rewritten only when that changes
};

} // namespace game
