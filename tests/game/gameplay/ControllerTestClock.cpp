/*
 * Tests the level clock, first through direct calls to SetTime and AddTime and then as the running
 * TimeManager sequence of a timed run. The second fixture picks the mode and environment, begins
 * the run and clears the log, after which the tests let seconds pass and read the label. The
 * minute and second counts hold the time and the label is made from them. Running out ends the
 * run, unless a pause, an end from elsewhere or an open revive offer stands in the way.
 */
#include "ControllerTestScene.h"

namespace controller_test {
namespace {

using ControllerClock = ControllerScene;

TEST_F(ControllerClock, SetTimeNormalisesAndFormats) {
    struct Case {
        int minutes, seconds;
        const char* text;
        int minutesAfter, secondsAfter;
    };
    // Sixty seconds are a valid count and print as 00. The first and last rows therefore share a
    // text, and the counts, 60 and 0, tell them apart.
    const Case cases[] = {
        {1, 0, "00 : 00", 0, 60},   // a full minute is one less minute and 60 seconds
        {0, 59, "00 : 59", 0, 59},
        {0, 5, "00 : 05", 0, 5},
        {1, 60, "01 : 00", 1, 60},
        {10, 30, "10 : 30", 10, 30},
        {0, 0, "00 : 00", 0, 0},
    };
    for (const Case& k : cases) {
        c->totalMinutes = k.minutes;
        c->totalSeconds = k.seconds;
        c->SetTime();
        EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), k.text) << k.minutes << ":" << k.seconds;
        // The label and the controller's own string have to agree.
        EXPECT_EQ(c->levelTime, k.text);
        EXPECT_EQ(c->totalMinutes, k.minutesAfter);
        EXPECT_EQ(c->totalSeconds, k.secondsAfter);
    }
}

TEST_F(ControllerClock, PickupAddsTenSecondsAndCarriesIntoMinutes) {
    struct Case {
        int minutes, seconds;
        int minutesAfter, secondsAfter;
        const char* nextTick;   // text after one more tick
    };
    // The carry starts above 60: 55 + 10 = 65 becomes 1:05, but 50 + 10 = 60 stays as 0:60, so the
    // next tick gives 00 : 59.
    const Case cases[] = {
        {0, 5, 0, 15, "00 : 14"},
        {0, 55, 1, 5, "01 : 04"},
        {0, 50, 0, 60, "00 : 59"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.minutes) + ":" + std::to_string(k.seconds));
        c->totalMinutes = k.minutes;
        c->totalSeconds = k.seconds;
        c->AddTime();
        EXPECT_EQ(c->totalMinutes, k.minutesAfter);
        EXPECT_EQ(c->totalSeconds, k.secondsAfter);
        c->totalSeconds -= 1;   // what one tick does
        c->SetTime();
        EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), k.nextTick);
    }
    // The animation is looked up after a frame has run, not straight after the call.
    runner->RunFrames(1);
    EXPECT_TRUE(c->timerAnimator->IsInState("AddCoinsAnim"));
}

class ControllerTimeMode : public ControllerScene {
protected:
    void SetUp() override {
        ControllerScene::SetUp();
        // Mode and environment are chosen before Begin, which starts the run with them. They also
        // decide the names of the two events sent at the end.
        GameManager::Instance().selectedMode = 2;
        GameManager::Instance().selectedEnv = 3;
        Begin();
        // Drops what the start logged, so the event lists below hold just what the test caused.
        log.Clear();
    }
};

TEST_F(ControllerTimeMode, ClockCountsInRealTimeAndTicksInTheLastSeconds) {
    c->soundProps.bgMusic->Play();
    Seconds(1.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 59");
    // One vehicle passed, worth the 10 coins expected at the end.
    c->AddCoins();
    // Real time: the clock goes on at time scale 0 unless its pause flag is set.
    engine::Time::timeScale = 0.0f;
    Seconds(9.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 50");
    engine::Time::timeScale = 1.0f;
    EXPECT_EQ(audio().CountStarts("tick"), 0);
    Seconds(38.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 12");
    EXPECT_EQ(audio().CountStarts("tick"), 0);
    Seconds(11.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 01");
    // Eleven steps lead from 12 to 1, but ten make a sound: the step from 12 to 11 is silent. The
    // last step, from 1 to 0, adds the eleventh.
    EXPECT_EQ(audio().CountStarts("tick"), 10);   // ticks from 11 seconds left
    EXPECT_FALSE(GameManager::Instance().showStats);

    Seconds(1.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 00");
    EXPECT_EQ(audio().CountStarts("tick"), 11);
    auto& gm = GameManager::Instance();
    EXPECT_TRUE(gm.showStats);
    EXPECT_TRUE(c->timeBased);
    EXPECT_FALSE(allAudio->activeSelf());
    EXPECT_FALSE(c->soundProps.bgMusic->isPlaying());
    for (auto* s : c->gameObject()->GetComponentsInChildren<engine::AudioSource>(true)) EXPECT_TRUE(s->mute);
    // No ad manager: the result follows at once.
    EXPECT_TRUE(c->isShowFinal);
    EXPECT_TRUE(c->isEnd);
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
    EXPECT_EQ(crashedText->text, "TIMES UP!");
    EXPECT_EQ(SaveData::Instance().Coins, 10);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // The mode's event comes before the environment's.
    EXPECT_EQ(Events(), (std::vector<std::string>{"gameplay_time_mode_completed=completed",
                                                  "gameplay_desert_completed=completed"}));
    EXPECT_FALSE(c->IsSequenceRunning("TimeManager"));
}

TEST_F(ControllerTimeMode, PauseHoldsTheClockAndResumeLetsItGoOn) {
    Seconds(2.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 58");
    c->PauseGame();
    Seconds(5.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 58");
    c->ResumeGame();
    // The five paused seconds are not made up afterwards: 58 goes on to 56.
    Seconds(2.0);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelTime), "00 : 56");
}

TEST_F(ControllerTimeMode, RunEndedElsewhereStopsTheClockWithoutItsEnd) {
    GameManager::Instance().showStats = true;   // the bus entered a dead zone
    // Long enough for the clock to step, notice the flag and stop. timeBased stays false because
    // the time did not run out.
    Seconds(2.0);
    EXPECT_FALSE(c->IsSequenceRunning("TimeManager"));
    EXPECT_FALSE(c->timeBased);
    EXPECT_FALSE(c->isShowFinal);
}

TEST_F(ControllerTimeMode, TimeUpDuringTheReviveOfferWaitsForItsOutcome) {
    c->totalMinutes = 0;
    // Two seconds left against the three that pass below, so the time runs out while the offer is
    // up.
    c->totalSeconds = 2;
    OpenReviveOffer();
    c->timerPaused = false;   // e.g. a pause and resume while the offer was up
    Seconds(3.0);
    // The clock notes that time is up but leaves the result to the offer.
    EXPECT_TRUE(c->timeBased);
    EXPECT_FALSE(c->isShowFinal);
    EXPECT_EQ(audio().CountStarts("tick"), 0);   // no tick while the offer is open

    // The offer cannot bring back a run whose time is up: it goes to the result.
    SaveData::Instance().Coins = 500;
    c->Revive(false);
    EXPECT_EQ(SaveData::Instance().Coins, 500);
    EXPECT_TRUE(c->isEnd);
    EXPECT_EQ(crashedText->text, "TIMES UP!");
    EXPECT_FALSE(Active(c->reviveInterstitialPanel));
}

TEST_F(ControllerTimeMode, DeclinedOfferAfterTimeUpShowsTimesUp) {
    c->totalMinutes = 0;
    c->totalSeconds = 1;
    OpenReviveOffer();
    c->timerPaused = false;
    Seconds(1.5);
    ASSERT_TRUE(c->timeBased);
    c->ReviveInterstitialSkipped();
    EXPECT_TRUE(c->isEnd);
    EXPECT_EQ(crashedText->text, "TIMES UP!");
}

} // namespace
} // namespace controller_test
