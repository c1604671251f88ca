/*
 * Drives the daily reward panel together with a real RewardCalendar in a scene without a display,
 * using a clock that the tests set by hand. Claimed writes an earlier claim to Prefs, Build lays
 * out the scene and runs the first frames, and the calendar then reports its state to the panel,
 * which sets the cards, buttons and texts. A claim goes from a button through the calendar back to
 * the panel, which shows the pop-up, adds the coins to SaveData and saves them under "Json". To
 * move time, a test changes now and runs a frame. Changes to rewards or to the stored claim have
 * to come before Build.
 */
#include "game/menus/DailyRewardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/rewards/RewardCalendar.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/SaveData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

using State = DailyRewardCard::State;

// Dates stay within June 2025, so a test names just the day. The default of 09:00 leaves 15 hours
// until midnight, which the countdown texts rely on.
LocalDateTime At(int day, int hour = 9, int minute = 0, int second = 0) {
    return {2025, 6, day, hour, minute, second};
}

// A panel as a scene would lay it out: a calendar of seven days, a root holding the row of cards
// (each with its claimed mark as fifth child), the buttons, the pop-up, the texts and the icon.
class DailyRewardPanelTest : public ::testing::Test {
protected:
    DailyRewardPanelTest() {
        // Day d pays 100 times d, except day 3 with 500. The odd amount shows that the payout
        // comes from the calendar's entry and is not worked out from the day number.
        for (int d = 1; d <= 7; ++d)
            rewards.push_back({"coins", d == 3 ? 500 : 100 * d, "coin_pile_" + std::to_string(d)});
    }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return runner.world().activeScene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    Button* MakeButton(const std::string& name, GameObject* parent) {
        GameObject* g = Make(name, parent);
        g->AddComponent<RectTransform>();
        return g->AddComponent<Button>();
    }
    Text* MakeText(const std::string& name, GameObject* parent) {
        return Make(name, parent)->AddComponent<Text>();
    }

    // Stored claim state, as an earlier run of the game left it.
    static void Claimed(int day, const std::string& date) {
        // The day and the date work together: the day tells which reward comes next, the date
        // whether today's claim has already been made.
        Prefs::SetInt(RewardCalendar::kLastClaimedDayKey, day);
        Prefs::SetString(RewardCalendar::kLastClaimDateKey, date);
    }

    // Builds the scene and runs the two frames in which everything wakes and the calendar reports.
    void Build(bool openAlways = false, bool rootShown = false) {
        GameObject* calendarObject = Make("Calendar");
        calendar = calendarObject->AddComponent<RewardCalendar>();
        calendar->rewards = rewards;
        calendar->openAlways = openAlways;
        // The function reads now each time it is called, so assigning to now is all a test needs
        // to move the calendar's time.
        calendar->clock = [this] { return now; };

        root = Make("Panel");
        root->SetActive(rootShown);
        // The controller sits on its own object outside the panel root, so hiding the root does
        // not switch off the component that has to show it again.
        panel = Make("PanelController")->AddComponent<DailyRewardPanel>();
        panel->calendar = calendar;
        panel->panelRoot = root;

        GameObject* viewport = Make("Row", root);
        viewport->AddComponent<RectTransform>()->sizeDelta = {600.0f, 200.0f};
        GameObject* content = Make("RowContent", viewport);
        auto* contentRect = content->AddComponent<RectTransform>();
        // Seven cards at 200 units each make 1400, seen through a view of 600, so the row can
        // scroll by 800.
        contentRect->sizeDelta = {1400.0f, 200.0f};
        auto* row = viewport->AddComponent<ScrollRect>();
        row->content = contentRect;
        row->vertical = false;
        panel->cardRow = row;

        for (int d = 1; d <= 7; ++d) {
            GameObject* c = Make("Day" + std::to_string(d), content);
            auto* rect = c->AddComponent<RectTransform>();
            rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            // Card centres lie at 100, 300, 500 and so on, measured from the left edge to which
            // the cards are anchored.
            rect->anchoredPosition = {100.0f + 200.0f * static_cast<float>(d - 1), 0.0f};
            rect->sizeDelta = {180.0f, 180.0f};
            auto* card = c->AddComponent<DailyRewardCard>();
            card->dayText = MakeText("DayText", c);
            // Picture and Amount stay bare because the tests do not read them. They hold their
            // places so that the mark remains the fifth child; leaving one out would shift it.
            Make("Picture", c);
            Make("Amount", c);
            Button* b = MakeButton("Claim", c);
            Make("Claimed", c)->SetActive(false);
            card->button = b;
            panel->cards.push_back(card);
            // The panel gets each button twice, through the card and through this list, and both
            // must keep the same day order.
            panel->claimButtons.push_back(b);
        }
        panel->claimButton = MakeButton("ClaimRewardBtn", root);
        panel->closeButton = MakeButton("Close", root);
        panel->closeWindowButton = MakeButton("CloseWindow", root);
        popup = Make("Popup", root);
        popup->SetActive(false);
        panel->rewardPopup = popup;
        panel->rewardText = MakeText("PopupText", popup);
        panel->rewardImage = Make("PopupPicture", popup)->AddComponent<Image>();
        panel->popupCloseButton = MakeButton("PopupClose", popup);
        panel->timeText = MakeText("Time", root);
        panel->coinsText = MakeText("Coins", root);
        icon = Make("Gift");
        panel->adIcon = icon;
        runner.RunFrames(2);
    }

    // Days count from 1 and the list from 0. A day outside 1 to 7 would read past the list.
    DailyRewardCard& Card(int day) const { return *panel->cards[static_cast<std::size_t>(day - 1)]; }
    bool Shown(const Ref<Button>& b) const { return b->gameObject()->activeSelf(); }
    // A claim on offer shows CLAIM; otherwise only CLOSE.
    void ExpectOffer(bool offered) const {
        // The flag and both buttons are checked together, since CLAIM and CLOSE must swap and
        // never show at the same time.
        EXPECT_EQ(panel->readyToClaim, offered);
        EXPECT_EQ(Shown(panel->claimButton), offered);
        EXPECT_EQ(Shown(panel->closeButton), !offered);
    }
    // A missing or unreadable save gives an empty Json value, so a test fails on its comparison
    // instead of on the parsing.
    static Json StoredSave() { return JsonParse(Prefs::GetString("Json", "")).value_or(Json{}); }

    HeadlessRunner runner;
    testing_support::LogCapture log;
    std::vector<RewardCalendar::Reward> rewards;
    LocalDateTime now = At(10);
    RewardCalendar* calendar = nullptr;
    DailyRewardPanel* panel = nullptr;
    GameObject* root = nullptr;
    GameObject* popup = nullptr;
    GameObject* icon = nullptr;
};

TEST_F(DailyRewardPanelTest, FirstDayIsOfferedFromTheIconAndClaimingItPaysAndSaves) {
    Build();
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(Card(d).dayText->text, "DAY " + std::to_string(d));
    // Day 1 does not open the panel by itself; the icon leads to it.
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(icon->activeSelf());
    ExpectOffer(true);
    EXPECT_EQ(panel->timeText->text, "You can claim your reward!");
    EXPECT_EQ(Card(1).state(), State::claimable);
    EXPECT_EQ(Card(2).state(), State::notYetClaimable);
    // A day that is not yet due must also refuse taps on its own card, not merely look different.
    EXPECT_FALSE(Card(2).button->interactable());

    panel->OpenPanel();
    EXPECT_FALSE(icon->activeSelf());
    ASSERT_TRUE(panel->claimButton->Click());
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(panel->rewardText->text, "YOU GOT 100 COINS");
    EXPECT_EQ(panel->rewardImage->sprite, "coin_pile_1");
    EXPECT_EQ(SaveData::Instance().Coins, 100);
    EXPECT_EQ(panel->coinsText->text, "100");
    // The coins are read back from the stored text as well as from memory, which proves that the
    // claim was saved at once.
    EXPECT_EQ(StoredSave()["Coins"], 100);
    EXPECT_EQ(Card(1).state(), State::claimed);
    EXPECT_TRUE(Card(1).ClaimedMark()->activeSelf());
    EXPECT_FALSE(Card(1).button->interactable());
    ExpectOffer(false);

    // The countdown text is refreshed by a frame, not by the claim itself. From 09:00 to midnight
    // is 15 hours, hence 15:00:00.
    runner.RunFrames(1);
    EXPECT_EQ(panel->timeText->text, "Come back in 15:00:00 for your next reward");
    // A second tap the same day pays nothing.
    panel->Claim();
    EXPECT_EQ(SaveData::Instance().Coins, 100);

    panel->popupCloseButton->Click();
    EXPECT_FALSE(popup->activeSelf());
    panel->closeButton->Click();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(icon->activeSelf());
}

TEST_F(DailyRewardPanelTest, AlreadyClaimedTodayCountsDownUntilMidnightThenOffersTheNextDay) {
    Claimed(1, "2025-06-10");
    // Ten seconds before midnight on the day of the claim, so the countdown must read 00:00:10 and
    // not a full 24 hours from the claim.
    now = At(10, 23, 59, 50);
    Build();
    EXPECT_FALSE(root->activeSelf());
    ExpectOffer(false);
    EXPECT_EQ(panel->timeText->text, "Come back in 00:00:10 for your next reward");
    EXPECT_EQ(Card(1).state(), State::claimed);
    EXPECT_EQ(Card(2).state(), State::notYetClaimable);

    now = At(10, 23, 59, 55);
    runner.RunFrames(1);
    EXPECT_EQ(panel->timeText->text, "Come back in 00:00:05 for your next reward");

    // One second past midnight counts as a new day, although the last claim may be far less than
    // 24 hours old. The running panel has to notice this without being rebuilt.
    now = At(11, 0, 0, 1);
    runner.RunFrames(1);
    ExpectOffer(true);
    EXPECT_EQ(panel->timeText->text, "You can claim your reward!");
    EXPECT_EQ(Card(2).state(), State::claimable);
}

// A later day opens the panel by itself, after one day or after several missed ones.
class LaterDayTest : public DailyRewardPanelTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LaterDayTest, OpensThePanelAndClaimingPaysThatDay) {
    // The parameter is the date of the last claim, either one day or six days before the 10th.
    // Both must offer day 3, so missed days do not send the player back to day 1.
    Claimed(2, GetParam());
    SaveData::Instance().Coins = 40;
    Build();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(Card(3).state(), State::claimable);
    EXPECT_TRUE(Card(2).ClaimedMark()->activeSelf());
    EXPECT_FALSE(Card(4).ClaimedMark()->activeSelf());
    // The row is scrolled so that day 3 sits in the middle of its view.
    EXPECT_NEAR(panel->cardRow->horizontalNormalizedPosition(), 0.25f, 1e-4f);

    // The card's own button must claim just like the large one. The 500 coins are added to the 40
    // already held.
    ASSERT_TRUE(Card(3).button->Click());
    EXPECT_EQ(panel->rewardText->text, "YOU GOT 500 COINS");
    EXPECT_EQ(SaveData::Instance().Coins, 540);
    EXPECT_EQ(StoredSave()["Coins"], 540);
    EXPECT_EQ(Card(3).state(), State::claimed);
    EXPECT_FALSE(Card(3).button->interactable());
    EXPECT_EQ(Prefs::GetInt(RewardCalendar::kLastClaimedDayKey, 0), 3);
}

INSTANTIATE_TEST_SUITE_P(LastClaim, LaterDayTest, ::testing::Values("2025-06-09", "2025-06-04"));

TEST_F(DailyRewardPanelTest, TheSeventhDayPaysItsCoinsAndUnlocksEveryVehicle) {
    Claimed(6, "2025-06-09");
    // The garage knows two buses, one of them locked. The catalogue given below adds a third, so
    // the unlock has to add missing vehicles as well as open the listed ones.
    SaveData::Instance().Players = {{"City", 50, 50, 50, 0, false}, {"Coach", 60, 60, 60, 3, true}};
    Build();
    // The catalogue holds a third bus the garage has not listed yet.
    panel->vehicleCatalogue = {
        {"City", 50, 50, 50, 0, false}, {"Coach", 60, 60, 60, 3, true}, {"Double", 70, 70, 70, 5, true}};
    // The catalogue was filled in after Build, so this also shows that the panel reads it when the
    // claim is made.
    ASSERT_TRUE(panel->claimButton->Click());
    EXPECT_EQ(panel->rewardText->text, "YOU GOT ALL VEHICLES UNLOCKED");
    // The pop-up speaks only of the vehicles, but the day still pays its 700 coins.
    EXPECT_EQ(SaveData::Instance().Coins, 700);
    const Json saved = StoredSave();
    EXPECT_EQ(saved["Coins"], 700);
    ASSERT_EQ(saved["Players"].size(), 3u);
    for (const Json& p : saved["Players"]) EXPECT_EQ(p["isLocked"], false) << p.dump();
    EXPECT_EQ(saved["Players"][2]["playerName"], "Double");
}

TEST_F(DailyRewardPanelTest, ARewardBelowOneCoinIsNamedAndNeitherPaidNorSaved) {
    // An amount of 0 marks a reward that is not coins. Its name goes into the text, and no payment
    // follows.
    rewards[0] = {"a golden horn", 0, "horn"};
    Build(/*openAlways=*/true);
    EXPECT_TRUE(root->activeSelf()); // open always, even on day 1
    // The raw stored text is kept for comparison, so even a save that left the coin count
    // unchanged would be noticed.
    const std::string storedBefore = Prefs::GetString("Json", "");
    ASSERT_TRUE(panel->claimButton->Click());
    EXPECT_EQ(panel->rewardText->text, "You got a golden horn!");
    EXPECT_EQ(panel->rewardImage->sprite, "horn");
    EXPECT_EQ(SaveData::Instance().Coins, 0);
    EXPECT_EQ(Prefs::GetString("Json", ""), storedBefore);
    EXPECT_EQ(Card(1).state(), State::claimed);
}

TEST_F(DailyRewardPanelTest, ACalendarThatFailsToStartLeavesThePanelAsTheSceneSetIt) {
    // With no rewards the calendar cannot start. The root is shown beforehand so that a panel
    // which closed it anyway would be caught.
    rewards.clear();
    Build(/*openAlways=*/false, /*rootShown=*/true);
    runner.RunFrames(3);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(log.HasContaining("did not start"));
    EXPECT_EQ(panel->timeText->text, "");
    EXPECT_EQ(panel->rewardText->text, "");
}

TEST_F(DailyRewardPanelTest, ADisabledPanelHearsNoClaimsAndTheCloseCrossLeavesAWayBack) {
    Build(/*openAlways=*/true);
    panel->closeWindowButton->Click();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(icon->activeSelf());

    panel->gameObject()->SetActive(false);
    // The calendar accepts the claim by itself and returns true, but no coins arrive, because
    // paying is done by the panel that hears of it.
    EXPECT_TRUE(calendar->Claim());
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(SaveData::Instance().Coins, 0);

    // Enabled again it listens again (the next day's claim is heard).
    panel->gameObject()->SetActive(true);
    runner.RunFrames(1);
    now = At(11);
    // This frame lets the calendar see the new date; before it the claim of the 10th would still
    // block another one.
    runner.RunFrames(1);
    EXPECT_TRUE(calendar->Claim());
    EXPECT_TRUE(popup->activeSelf());
    // Exactly 200 is the reward of day 2. The 100 of the unheard first claim is not paid later,
    // and the panel listens once and not twice after being enabled again.
    EXPECT_EQ(SaveData::Instance().Coins, 200);
}

// A card the calendar has no day for is never shown as claimed.
TEST_F(DailyRewardPanelTest, ASpareCardStaysUnclaimed) {
    // Six rewards now face seven cards, so card 7 has no day and keeps 0. Since 0 is below the
    // last claimed day 2, a plain comparison of the two would wrongly mark it as claimed.
    rewards.pop_back();
    Claimed(2, "2025-06-10");
    Build();
    EXPECT_EQ(Card(7).day, 0);
    EXPECT_EQ(Card(7).state(), State::notYetClaimable);
    EXPECT_FALSE(Card(7).ClaimedMark()->activeSelf());
    EXPECT_EQ(Card(2).state(), State::claimed);
}

} // namespace
