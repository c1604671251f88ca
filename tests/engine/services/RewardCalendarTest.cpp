/*
 * Runs a reward calendar inside a headless engine and checks which day can be claimed, when the
 * next one opens and what is kept between runs. The calendar reads its time from the fixture's
 * now, so a test moves that value and then runs a frame, or calls the calendar directly, to make
 * it look again. Claims come back through a listener into claimed, while the last day and date are
 * kept in Prefs. Restart puts a new engine over the same stored data, so the calendar has to be
 * made again after it.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "engine/services/rewards/RewardCalendar.h"
#include "engine/storage/Prefs.h"
#include "support/LogCapture.h"
#include "support/RestartFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s}; }

class RewardCalendarTest : public testing_support::Restarts {
protected:
    // Three days of rewards; woken by one frame, the initialised notification by the next.
    RewardCalendar* Make(int days = 3) {
        // The rewards, clock and listener are set before the first frame, so they are in place
        // when the calendar wakes. Each call adds another object that reports into the same
        // claimed list.
        auto* cal = runner->world().activeScene().CreateGameObject("Rewards")->AddComponent<RewardCalendar>();
        for (int d = 1; d <= days; ++d) cal->rewards.push_back({"coins", 100 * d, "day" + std::to_string(d)});
        cal->clock = [this] { return now; };
        cal->onClaimPrize.AddListener([this](int day) { claimed.push_back(day); });
        runner->RunFrames(2);
        return cal;
    }

    // The clock lambda reads this on each call, so an assignment is all it takes to move time. It
    // belongs to the fixture and keeps its value over a Restart.
    LocalDateTime now = At(2024, 3, 10, 9, 0, 0);
    std::vector<int> claimed;
    testing_support::LogCapture log;
};

// One timeline over the frame clock: claims, the midnight turn, missed days, the wrap.
TEST_F(RewardCalendarTest, DaysOpenAtLocalMidnightAndWrapAfterTheLast) {
    // A claimableBefore of 0 means there is nothing to claim at that moment; lastAfter is the last
    // claimed day once the step's claim, if it has one, is done.
    struct Step {
        LocalDateTime at;
        int claimableBefore;
        bool claim;
        int lastAfter;
    };
    const Step steps[] = {
        {At(2024, 3, 10, 9), 1, true, 1},             // fresh store: day 1
        {At(2024, 3, 10, 23, 59, 59), 0, false, 1},   // same date: nothing
        {At(2024, 3, 11, 0, 0, 0), 2, true, 2},       // 15 h later but a new date
        {At(2024, 3, 11, 23, 0), 0, false, 2},
        {At(2024, 3, 15, 10), 3, true, 3},            // missed days: simply the next day
        {At(2024, 3, 16, 8), 1, true, 1},             // after the last day: day 1 again
        {At(2025, 1, 1, 0, 0, 1), 2, false, 1},       // across a year
    };
    auto* cal = Make();
    std::vector<int> expectClaims;
    for (const Step& s : steps) {
        now = s.at;
        // The calendar gets one frame to notice the new time before it is asked.
        runner->RunFrames(1);
        SCOPED_TRACE(std::to_string(s.at.month) + "-" + std::to_string(s.at.day));
        EXPECT_EQ(cal->claimableDay(), s.claimableBefore);
        if (s.claim) {
            EXPECT_TRUE(cal->Claim());
            // The claimable day is also the number the listener should receive, so the claiming
            // steps add up to 1, 2, 3, 1.
            expectClaims.push_back(s.claimableBefore);
            EXPECT_EQ(cal->claimableDay(), 0);
            // Once the open day is taken the countdown to the next midnight begins, so it can't be
            // zero at any of the claiming times in the table.
            EXPECT_GT(cal->timeLeftSeconds(), 0);
        }
        EXPECT_EQ(cal->lastClaimedDay(), s.lastAfter);
    }
    EXPECT_EQ(claimed, expectClaims);
}

TEST_F(RewardCalendarTest, TheClaimSurvivesANewEngineOverTheSameDataFolder) {
    ASSERT_TRUE(Make()->Claim());
    runner->RunFrames(1);   // the frame's settings are committed at its end
    Restart();
    // The first calendar went with the old engine, so this one knows of the claim only through the
    // store. now is still 10 March, which is why nothing is claimable yet.
    auto* cal = Make();
    EXPECT_EQ(cal->lastClaimedDay(), 1);
    EXPECT_EQ(cal->claimableDay(), 0);
    now = At(2024, 3, 11, 0, 0, 1);
    runner->RunFrames(1);
    EXPECT_EQ(cal->claimableDay(), 2);
}

TEST_F(RewardCalendarTest, AClaimWithNothingClaimableChangesNothing) {
    auto* cal = Make();
    ASSERT_TRUE(cal->Claim());
    // From 18:30:15 to midnight is 5 h 29 min 45 s, the 05:29:45 expected below. No frame runs
    // after this change, so Claim and timeLeftText have to use the current clock and not a value
    // from the last frame.
    now = At(2024, 3, 10, 18, 30, 15);
    log.Clear();
    EXPECT_FALSE(cal->Claim());
    EXPECT_TRUE(log.HasContaining("nothing to claim now; next claim in 05:29:45"));
    EXPECT_EQ(claimed, std::vector<int>{1});
    EXPECT_EQ(cal->lastClaimedDay(), 1);
    EXPECT_EQ(Prefs::GetInt(RewardCalendar::kLastClaimedDayKey), 1);
    EXPECT_EQ(Prefs::GetString(RewardCalendar::kLastClaimDateKey), "2024-03-10");
    EXPECT_EQ(cal->timeLeftText(), "05:29:45");
}

TEST_F(RewardCalendarTest, BadStoredStateIsLoggedAndRecovered) {
    // With three rewards, an unreadable date doesn't lose the stored day: day 1 still leads to day
    // 2, today and, if unclaimed, tomorrow. A date in the future is replaced by today's, which
    // closes today and opens day 2 tomorrow. A day outside 1 to 3 starts again at day 1.
    struct Case {
        int storedDay;
        const char* storedDate;
        int claimableToday;      // on 2024-03-10
        const char* logPart;
        const char* dateAfter;   // in the store once the calendar has looked
        int claimableTomorrow;
    };
    const Case cases[] = {
        {1, "yesterday", 2, "is not a YYYY-MM-DD date", "yesterday", 2},
        {2, "2024-02-30", 3, "is not a YYYY-MM-DD date", "2024-02-30", 3},
        {1, "", 2, "is not a YYYY-MM-DD date", "", 2},
        {1, "2099-01-01", 0, "is after today 2024-03-10", "2024-03-10", 2},   // clock turned back
        {9, "2024-03-09", 1, "outside 1..3", "2024-03-09", 1},
        {-4, "2024-03-09", 1, "outside 1..3", "2024-03-09", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.storedDate) + " day " + std::to_string(c.storedDay));
        Restart();
        now = At(2024, 3, 10, 12);
        // Both keys are written before Make, because the calendar looks at the store as it starts;
        // they also replace what the previous case left there.
        Prefs::SetInt(RewardCalendar::kLastClaimedDayKey, c.storedDay);
        Prefs::SetString(RewardCalendar::kLastClaimDateKey, c.storedDate);
        log.Clear();
        auto* cal = Make();
        EXPECT_TRUE(log.HasContaining(c.logPart));
        EXPECT_EQ(cal->claimableDay(), c.claimableToday);
        EXPECT_EQ(Prefs::GetString(RewardCalendar::kLastClaimDateKey), c.dateAfter);
        now = At(2024, 3, 11, 12);
        // Asks for the new day directly, without running a frame.
        cal->UpdateClaimableDay();
        EXPECT_EQ(cal->claimableDay(), c.claimableTomorrow);
    }
}

TEST_F(RewardCalendarTest, TimeLeftRunsToTheNextLocalMidnight) {
    // Zero and negative times both give 00:00:00. 3661 is 3600 + 60 + 1, one of each unit, and
    // 86399 is one second short of a full day.
    EXPECT_EQ(RewardCalendar::FormatTimeLeft(0), "00:00:00");
    EXPECT_EQ(RewardCalendar::FormatTimeLeft(-5), "00:00:00");
    EXPECT_EQ(RewardCalendar::FormatTimeLeft(3661), "01:01:01");
    EXPECT_EQ(RewardCalendar::FormatTimeLeft(86399), "23:59:59");

    auto* cal = Make();
    EXPECT_EQ(cal->timeLeftSeconds(), 0);   // claimable now
    ASSERT_TRUE(cal->Claim());
    struct Case {
        LocalDateTime at;
        const char* text;
    };
    const Case cases[] = {
        {At(2024, 3, 10, 9), "15:00:00"},
        {At(2024, 3, 10, 23, 59, 59), "00:00:01"},
        {At(2024, 3, 11, 0, 0, 0), "00:00:00"},   // the next day is open
    };
    for (const Case& c : cases) {
        now = c.at;
        // Nothing is claimed in this loop, so at midnight day 2 opens and the countdown stays at
        // zero.
        runner->RunFrames(1);
        EXPECT_EQ(cal->timeLeftText(), c.text);
    }
}

TEST_F(RewardCalendarTest, InitialisedIsSentOnceOnTheFrameAfterWaking) {
    for (int days : {3, 0}) {
        // Built by hand because Make runs two frames, and the notification would be gone before a
        // listener could be added.
        auto* cal = runner->world().activeScene().CreateGameObject("Rewards")->AddComponent<RewardCalendar>();
        for (int d = 1; d <= days; ++d) cal->rewards.push_back({"coins", d, ""});
        cal->clock = [this] { return now; };
        std::vector<std::pair<bool, std::string>> got;
        cal->onInitialize.AddListener([&](bool error, std::string message) { got.emplace_back(error, message); });
        runner->RunFrames(1);
        EXPECT_TRUE(got.empty());
        // One frame would be enough for the notification; the other two would show a second one.
        runner->RunFrames(3);
        ASSERT_EQ(got.size(), 1u);
        // A calendar without rewards still reports, but with the error flag set and a message;
        // with rewards the flag is false and the message empty.
        EXPECT_EQ(got[0].first, days == 0);
        EXPECT_EQ(got[0].second.empty(), days != 0);
        EXPECT_EQ(cal->claimableDay(), days == 0 ? 0 : 1);
        if (days == 0) {
            EXPECT_FALSE(cal->Claim());
        }
    }
}

} // namespace
