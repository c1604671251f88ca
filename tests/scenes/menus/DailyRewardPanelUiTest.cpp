/*
 * Plays the daily reward panel of the main menu in a headless run and checks what the player sees
 * against what is paid and stored. Load brings up the menu and swaps the clock of its
 * RewardCalendar for the fixture's fixed time, so the day due and the countdown are known in
 * advance. The tests then press buttons by name, wait for the cards, and compare the texts with
 * the live SaveData and the JSON kept in Prefs. A claim history that a test needs is written to
 * Prefs before Load.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/rewards/RewardCalendar.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/core/SaveData.h"
#include "game/menus/DailyRewardCard.h"
#include "scenes/ContentData.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::Json;
using engine::LocalDateTime;
using engine::Prefs;
using engine::RewardCalendar;
using engine::UiInput;

namespace {

// The panel as the game builds it, on a calendar whose date the test sets, worked by name.
class DailyRewardPanelUiTest : public ::testing::Test {
protected:
    void Load() {
        scenes::RegisterAllScenes();
        ASSERT_TRUE(runner.LoadScene(scenes::kMainMenuScene));
        auto* calendar = runner.world().FindObjectOfType<RewardCalendar>(true);
        ASSERT_NE(calendar, nullptr);
        // The calendar exists only once the scene is loaded, and its clock is replaced before the
        // test runs any frames. The lambda reads now at each call, so changing now later in a test
        // would move the calendar as well.
        calendar->clock = [this] { return now; };
        runner.RunFrames(2);
    }
    // The cards pop in one after another when the panel opens; a tap needs them there.
    void WaitForCards() { runner.RunFor(1.0); }

    static bool Shown(const char* name) {
        GameObject* g = UiInput::Find(name);
        return g && g->activeInHierarchy();
    }
    static std::string TextOf(const char* name) {
        GameObject* g = UiInput::Find(name);
        auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    static game::DailyRewardCard* Card(int day) {
        GameObject* g = UiInput::Find("Day" + std::to_string(day) + "Btn");
        return g ? g->GetComponent<game::DailyRewardCard>() : nullptr;
    }
    static Json StoredSave() { return engine::JsonParse(Prefs::GetString("Json", "")).value_or(Json{}); }
    static const std::vector<RewardCalendar::Reward>& Rewards() {
        return scenes::ContentData::Shared().dailyRewards;
    }

    engine::HeadlessRunner runner;
    LocalDateTime now{2025, 3, 1, 18, 30, 0};
};

TEST_F(DailyRewardPanelUiTest, TheGiftOpensThePanelAndClaimingPaysSavesAndMarksTheDay) {
    Load();
    // A first day does not open the panel on its own; the gift does.
    EXPECT_FALSE(Shown("DailyRewardPanel"));
    EXPECT_TRUE(Shown("DailyRewardBtn"));
    for (int d = 1; d <= 7; ++d) {
        ASSERT_NE(Card(d), nullptr) << d;
        EXPECT_EQ(Card(d)->dayText->text, "DAY " + std::to_string(d));
    }
    ASSERT_TRUE(UiInput::Click("DailyRewardBtn"));
    EXPECT_TRUE(Shown("DailyRewardPanel"));
    EXPECT_FALSE(Shown("DailyRewardBtn"));
    WaitForCards();
    EXPECT_EQ(TextOf("RewardTimeText"), "You can claim your reward!");
    EXPECT_FALSE(UiInput::Click("Day2Btn")); // not its day
    EXPECT_FALSE(Shown("CloseRewardBtn"));

    ASSERT_TRUE(UiInput::Click("ClaimRewardBtn"));
    // The reward list counts from 0, so day 1 is entry 0 and day 7 is entry 6. Reading the amount
    // from the content keeps the test valid when the rewards are retuned.
    const int paid = Rewards()[0].amount;
    EXPECT_TRUE(Shown("RewardPopup"));
    EXPECT_EQ(TextOf("RewardPopupText"), "YOU GOT " + std::to_string(paid) + " COINS");
    EXPECT_EQ(game::SaveData::Instance().Coins, paid);
    EXPECT_EQ(StoredSave()["Coins"], paid);
    EXPECT_EQ(TextOf("RewardCoinsText"), std::to_string(paid));
    EXPECT_TRUE(Card(1)->ClaimedMark()->activeSelf());
    EXPECT_EQ(Card(1)->ClaimedMark()->name, "Claimed");
    EXPECT_FALSE(Card(1)->button->interactable());
    EXPECT_FALSE(Shown("ClaimRewardBtn"));

    ASSERT_TRUE(UiInput::Click("CloseRewardPopupBtn"));
    EXPECT_FALSE(Shown("RewardPopup"));
    runner.RunFrames(1);
    // The clock stands still at 18:30:00, so the next day is 24:00:00 - 18:30:00 = 05:30:00 away.
    // The frame run just before gives the text time to change after the claim.
    EXPECT_EQ(TextOf("RewardTimeText"), "Come back in 05:30:00 for your next reward");
    ASSERT_TRUE(UiInput::Click("CloseRewardBtn"));
    EXPECT_FALSE(Shown("DailyRewardPanel"));
    EXPECT_TRUE(Shown("DailyRewardBtn"));
}

TEST_F(DailyRewardPanelUiTest, TheSeventhDayOpensByItselfAndUnlocksEveryBusOfTheCatalogue) {
    // Six days are claimed, the last on 28 February 2025, and the clock says 1 March 2025. That is
    // the very next day, so the streak is unbroken and day 7 is due.
    Prefs::SetInt(RewardCalendar::kLastClaimedDayKey, 6);
    Prefs::SetString(RewardCalendar::kLastClaimDateKey, "2025-02-28");
    Load();
    EXPECT_TRUE(Shown("DailyRewardPanel"));
    WaitForCards();
    for (int d = 1; d <= 6; ++d) EXPECT_TRUE(Card(d)->ClaimedMark()->activeSelf()) << d;

    ASSERT_TRUE(UiInput::Click("Day7Btn"));
    EXPECT_EQ(TextOf("RewardPopupText"), "YOU GOT ALL VEHICLES UNLOCKED");
    EXPECT_EQ(game::SaveData::Instance().Coins, Rewards()[6].amount);
    const Json saved = StoredSave();
    // The count is checked first because the loop below would pass on an empty list without
    // looking at a single bus.
    ASSERT_EQ(saved["Players"].size(), scenes::ContentData::Shared().vehicles.size());
    for (const Json& bus : saved["Players"]) EXPECT_EQ(bus["isLocked"], false) << bus.dump();

    // The corner cross closes the panel too, and the gift stays the way back.
    ASSERT_TRUE(UiInput::Click("CloseRewardPopupBtn"));
    ASSERT_TRUE(UiInput::Click("CloseRewardWindowBtn"));
    EXPECT_FALSE(Shown("DailyRewardPanel"));
    ASSERT_TRUE(UiInput::Click("DailyRewardBtn"));
    EXPECT_TRUE(Shown("DailyRewardPanel"));
}

} // namespace
