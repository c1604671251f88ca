/*
 * Connects the reward calendar to the panel's cards, buttons and texts. OnEnable subscribes to the
 * calendar, Start gives each card its day, and a successful OnInitialize starts the countdown that
 * Update drives through TickTime and TimeCheck. A tap runs Claim, which only asks the calendar;
 * the payout happens in OnClaimPrize, when the calendar reports the claimed day. UpdateUI redraws
 * cards, buttons and text from the calendar's claimable and last claimed day, and sets
 * readyToClaim, which stops TimeCheck while a day is open.
 */
#include "game/menus/DailyRewardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"

#include <algorithm>
#include <string>
#include <utility>

namespace game {

using engine::Button;
using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::RewardCalendar;

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* g = object.get()) g->SetActive(shown);
}

void ShowButton(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject()->SetActive(shown);
}

void SetText(const Ref<engine::Text>& text, std::string_view value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

template <class F>
void Bind(const Ref<Button>& button, Ref<DailyRewardPanel> self, F op) {
    // The listener holds a Ref and resolves it at each click, so a click does nothing once the
    // panel can no longer be reached.
    if (Button* b = button.get())
        b->onClick.AddListener([self, op] {
            if (DailyRewardPanel* panel = self.get()) op(*panel);
        });
}

} // namespace

void DailyRewardPanel::OnEnable() {
    RewardCalendar* cal = calendar.get();
    if (!cal) return;
    const Ref<DailyRewardPanel> self(this);
    initializeListener_ = cal->onInitialize.AddListener([self](bool error, std::string message) {
        if (DailyRewardPanel* panel = self.get()) panel->OnInitialize(error, std::move(message));
    });
    claimListener_ = cal->onClaimPrize.AddListener([self](int day) {
        if (DailyRewardPanel* panel = self.get()) panel->OnClaimPrize(day);
    });
    // Remembers which calendar the two listener ids belong to, so OnDisable unsubscribes from that
    // one even if `calendar` has been set to another since.
    subscribed_ = cal;
}

void DailyRewardPanel::OnDisable() {
    if (RewardCalendar* cal = subscribed_.get()) {
        cal->onInitialize.RemoveListener(initializeListener_);
        cal->onClaimPrize.RemoveListener(claimListener_);
    }
    subscribed_.reset();
}

void DailyRewardPanel::Start() {
    GameManager& session = GameManager::Instance();
    // Loads the saved progress if the session flag is not set yet, before the coins are read
    // below, and sets the flag so that a later Start does not load again over newer values.
    if (!session.Initialized) {
        session.Initialized = true;
        Zarn_SaveLoad::LoadProgress();
    }

    if (RewardCalendar* cal = calendar.get()) {
        const int days = static_cast<int>(cal->rewards.size());
        if (static_cast<int>(cards.size()) < days)
            Log::Warning("DailyRewardPanel: " + std::to_string(days) + " rewards but only " +
                         std::to_string(cards.size()) + " day cards; the later days have no card");
        // Days count from 1 and the lists from 0: day 3 takes cards[2] and rewards[2]. The loop
        // ends with the shorter list, so surplus cards get no SetUp.
        for (int d = 1; d <= days && d <= static_cast<int>(cards.size()); ++d)
            if (DailyRewardCard* card = cards[static_cast<std::size_t>(d - 1)].get())
                card->SetUp(d, cal->rewards[static_cast<std::size_t>(d - 1)]);
    } else {
        Log::Warning("DailyRewardPanel: no reward calendar; the panel stays as the scene set it");
    }

    SetText(coinsText, std::to_string(SaveData::Instance().Coins));
    ShowButton(closeButton, false);
    const Ref<DailyRewardPanel> self(this);
    Bind(claimButton, self, [](DailyRewardPanel& p) { p.Claim(); });
    Bind(popupCloseButton, self, [](DailyRewardPanel& p) { p.ClosePopup(); });
    Bind(closeButton, self, [](DailyRewardPanel& p) { p.ClosePanel(); });
    Bind(closeWindowButton, self, [](DailyRewardPanel& p) { p.CloseWindow(); });

    UpdateUI();
    // Claim takes no day, so the card buttons do the same as claimButton: the calendar picks the
    // day.
    for (const Ref<Button>& button : claimButtons) Bind(button, self, [](DailyRewardPanel& p) { p.Claim(); });
}

void DailyRewardPanel::Update() {
    // Only a successful OnInitialize sets ticking_, so a calendar that has not reported itself
    // ready is not ticked from here.
    if (!ticking_) return;
    RewardCalendar* cal = calendar.get();
    if (!cal) return;
    cal->TickTime();
    TimeCheck();
}

void DailyRewardPanel::Claim() {
    if (RewardCalendar* cal = calendar.get()) cal->Claim();
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardPanel::UpdateUI() {
    RewardCalendar* cal = calendar.get();
    if (!cal) return;
    // The calendar must work out the claimable day before it is read below; 0 means that no day is
    // open.
    cal->UpdateClaimableDay();
    const int open = cal->claimableDay();
    const int last = cal->lastClaimedDay();
    for (const Ref<DailyRewardCard>& ref : cards) {
        DailyRewardCard* card = ref.get();
        if (!card) continue;
        // The open day is tested before the claimed range, so it wins where both fit: with open 1
        // and last 7, card 1 is claimable and cards 2 to 7 are claimed. With open 3 and last 2,
        // cards 1 and 2 are claimed, 3 is claimable and the later ones must wait.
        if (open > 0 && card->day == open)
            card->SetState(DailyRewardCard::State::claimable);
        else if (card->day >= 1 && card->day <= last)
            card->SetState(DailyRewardCard::State::claimed);
        else
            card->SetState(DailyRewardCard::State::notYetClaimable);
    }
    const bool canClaim = open > 0;
    ShowButton(claimButton, canClaim);
    ShowButton(closeButton, !canClaim);
    if (canClaim) {
        ScrollToClaimable();
        SetText(timeText, "You can claim your reward!");
        // The countdown text has just been replaced. -1 never equals a positive time left, so the
        // next countdown writes its text at once.
        shownSecondsLeft_ = -1;
        // The icon is the way back to a closed panel, so it only goes while the panel is up.
        if (panelShown()) Show(adIcon, false);
    }
    readyToClaim = canClaim;
}

void DailyRewardPanel::OnInitialize(bool error, std::string errorMessage) {
    if (error) {
        Log::Warning("DailyRewardPanel: the reward calendar did not start: " + errorMessage);
        return;
    }
    RewardCalendar* cal = calendar.get();
    if (!cal) return;
    // Without openAlways, a claimable day of 2 or more opens the panel; otherwise it is closed and
    // adIcon shows in its place.
    const bool open = cal->openAlways || cal->claimableDay() > 1;
    UpdateUI();
    ShowPanel(open);
    ScrollToClaimable();
    TimeCheck();
    ticking_ = true;
}

void DailyRewardPanel::TimeCheck() {
    if (readyToClaim) return;
    RewardCalendar* cal = calendar.get();
    if (!cal) return;
    if (cal->timeLeftSeconds() <= 0) {
        // UpdateUI overwrites this with the calendar's answer: if no day has opened after all, the
        // flag is false again and the check repeats next frame.
        readyToClaim = true;
        UpdateUI();
        ScrollToClaimable();
    } else if (cal->timeLeftSeconds() != shownSecondsLeft_) {
        // Once a second, not every frame: the text is built anew each time.
        shownSecondsLeft_ = cal->timeLeftSeconds();
        SetText(timeText, "Come back in " + cal->timeLeftText() + " for your next reward");
    }
}

void DailyRewardPanel::ScrollToClaimable() {
    engine::ScrollRect* row = cardRow.get();
    RewardCalendar* cal = calendar.get();
    if (!row || !cal || cal->claimableDay() <= 0) return;
    DailyRewardCard* target = nullptr;
    for (const Ref<DailyRewardCard>& card : cards)
        if (card && card->day == cal->claimableDay()) target = card.get();
    engine::RectTransform* content = row->content.get();
    engine::RectTransform* view =
        row->viewport ? row->viewport.get() : row->gameObject()->GetComponent<engine::RectTransform>();
    auto* cardRect = target ? target->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!content || !view || !cardRect) return;
    // Centre the card in the view as far as the row's ends allow.
    const engine::Rect c = content->CanvasRect();
    const engine::Rect v = view->CanvasRect();
    // The distance the row can scroll. With content 1400 wide and a view of 800, 600 is hidden; a
    // card centred 700 from the content's left edge gives 700 - 400 = 300, so the position is 0.5.
    // A card centred at 100 gives -300, which is clamped to 0. Content that fits has nothing to
    // scroll, and returning then also avoids a division by zero.
    const float hidden = c.width - v.width;
    if (hidden <= 0.0f) return;
    const float offset = cardRect->CanvasRect().center().x - c.xMin() - v.width * 0.5f;
    row->SetHorizontalNormalizedPosition(std::clamp(offset / hidden, 0.0f, 1.0f));
}

void DailyRewardPanel::OnClaimPrize(int day) {
    RewardCalendar* cal = calendar.get();
    if (!cal || day < 1 || day > static_cast<int>(cal->rewards.size())) {
        Log::Error("DailyRewardPanel: claimed day " + std::to_string(day) + " has no reward");
        return;
    }
    const RewardCalendar::Reward& reward = cal->rewards[static_cast<std::size_t>(day - 1)];
    Show(rewardPopup, true);
    if (engine::Image* picture = rewardImage.get()) picture->sprite = reward.picture;

    // A reward with an amount below 1 is only announced by its unit: the return skips the coins,
    // the vehicle unlock and the save.
    if (reward.amount < 1) {
        SetText(rewardText, "You got " + reward.unit + "!");
        return;
    }
    SaveData& save = SaveData::Instance();
    save.AddCoins(reward.amount);
    if (day == kAllVehiclesDay) {
        UnlockAllVehicles();
        SetText(rewardText, "YOU GOT ALL VEHICLES UNLOCKED");
    } else {
        SetText(rewardText, "YOU GOT " + std::to_string(reward.amount) + " COINS");
    }
    SetText(coinsText, std::to_string(save.Coins));
    // Saved once the coins and any unlocks are both in SaveData, so one write covers the whole
    // reward. A failed write is only logged; the popup and the coins in memory stay.
    if (!Zarn_SaveLoad::SaveProgress())
        Log::Error("DailyRewardPanel: the day " + std::to_string(day) + " reward did not reach the disk");
}

void DailyRewardPanel::UnlockAllVehicles() {
    std::vector<PlayerProps>& players = SaveData::Instance().Players;
    // Appends only the indexes past the end of the saved list: with 5 saved and 8 in the
    // catalogue, entries 5 to 7 are added. Existing entries keep their data and lose only the
    // lock.
    for (std::size_t i = players.size(); i < vehicleCatalogue.size(); ++i)
        players.push_back(vehicleCatalogue[i]);
    for (PlayerProps& player : players) player.isLocked = false;
}

void DailyRewardPanel::OpenPanel() {
    ShowPanel(true);
    UpdateUI();
}

void DailyRewardPanel::ClosePanel() { ShowPanel(false); }

void DailyRewardPanel::CloseWindow() { ShowPanel(false); }

void DailyRewardPanel::ClosePopup() { Show(rewardPopup, false); }

bool DailyRewardPanel::panelShown() const {
    const GameObject* root = panelRoot.get();
    return root && root->activeSelf();
}

void DailyRewardPanel::ShowPanel(bool shown) {
    Show(panelRoot, shown);
    Show(adIcon, !shown);
}

} // namespace game
