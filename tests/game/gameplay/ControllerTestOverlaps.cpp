#include "ControllerTestScene.h"

// Pause, crash, revive and end of run meeting one another, with the time mode's clock as the
// witness: after each, the clock must run exactly while the bus is being driven.

namespace controller_test {
namespace {

class ControllerOverlaps : public ControllerScene {
protected:
    void SetUp() override {
        ControllerScene::SetUp();
        GameManager::Instance().Initialized = true;
        GameManager::Instance().selectedMode = 2;
        SaveData::Instance().Coins = 1000;
        Begin();
        c->totalMinutes = 5;   // time enough for every case
        c->totalSeconds = 0;
    }
    // The crash of the last life, with a rewarded video on offer.
    void CrashWithVideo() {
        c->ShowReviveScreen();
        c->StopSequence("DelaySkipPanel");
        c->StartSequence("DelayRevivePanel", c->DelayRevivePanel());
    }
    // Revived with coins after that crash: the safe period begins.
    void Revived() {
        engine::Prefs::SetInt("PoliceChase", 1);
        CrashWithVideo();
        Seconds(1.1);
        c->Revive(false);
    }
    // Whether the clock counts down over `seconds` of real time.
    bool ClockRuns(double seconds = 2.0) {
        const int before = c->totalMinutes * 60 + c->totalSeconds;
        Seconds(seconds);
        return c->totalMinutes * 60 + c->totalSeconds < before;
    }
};

TEST_F(ControllerOverlaps, APauseWhilePausedDoesNotPauseAgain) {
    c->PauseGame();
    c->PauseGame();
    EXPECT_TRUE(log.Has("Pause ignored: the game is not being driven"));
    c->ResumeGame();
    EXPECT_FALSE(c->timerPaused);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
    EXPECT_TRUE(ClockRuns());
}

TEST_F(ControllerOverlaps, PauseAndResumeDuringTheCrashSecondChangeNothing) {
    struct Case {
        const char* name;
        bool pause, resume;
    };
    for (const Case& k : {Case{"pause", true, false}, Case{"resume", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        CrashWithVideo();
        Seconds(0.5);
        if (k.pause) c->PauseGame();
        if (k.resume) c->ResumeGame();
        EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        Seconds(0.6);
        ASSERT_TRUE(Active(c->reviveInterstitialPanel));
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        EXPECT_FALSE(ClockRuns()) << "the clock holds while the offer is open";

        c->Revive(false);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
        EXPECT_TRUE(ClockRuns());
        c->PauseGame();   // a later pause pairs with its resume
        c->ResumeGame();
        EXPECT_TRUE(ClockRuns());
    }
}

TEST_F(ControllerOverlaps, EndScreensTakeOverFromAPause) {
    c->PauseGame();
    c->ShowFinalStats();   // the run ended under the pause
    EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
    c->ResumeGame();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(ControllerOverlaps, TimeUpDuringTheSafePeriodEndsTheRun) {
    Revived();
    c->totalMinutes = 0;
    c->totalSeconds = 2;
    Seconds(2.5);
    EXPECT_TRUE(c->timeBased);
    EXPECT_TRUE(c->isEnd);
    EXPECT_EQ(crashedText->text, "TIMES UP!");
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Seconds(7.0);   // the safe countdown does not run on over the result
    EXPECT_FALSE(c->safeText->gameObject()->activeSelf());
    EXPECT_FALSE(c->policeCar->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(ControllerOverlaps, ARunEndedDuringTheSafePeriodKeepsItsResult) {
    Revived();
    Seconds(2.0);
    ASSERT_TRUE(c->safeText->gameObject()->activeSelf());
    c->ShowFinalStats();   // the bus's end sequence
    EXPECT_FALSE(c->safeText->gameObject()->activeSelf());
    Seconds(8.0);
    EXPECT_TRUE(c->isTrafficHit);
    EXPECT_FALSE(c->IsSequenceRunning("ActivatePoliceCar"));
    EXPECT_FALSE(c->policeCar->activeSelf());
    EXPECT_FALSE(Active(c->chaseText));
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

} // namespace
} // namespace controller_test
