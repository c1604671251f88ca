/*
 * Checks level objectives from the first progress text to the saved reward. Each test picks an
 * objective for the first level, runs the start-up sequence, then passes cars or moves the bus and
 * reads the interface, the save and the session. Unlike the navigation fixture, SetUp() here stops
 * short of Begin(), because the objective must be in place before the controller wakes.
 */
#include "ControllerTestScene.h"

namespace controller_test {
namespace {

using Strings = std::vector<std::string>;

// Three levels of win 50, lose 5; level 1 asks for an objective set by each test.
class ControllerObjective : public ControllerScene {
protected:
    void SetUp() override {
        ControllerScene::SetUp();
        GameManager::Instance().Initialized = true;
        GameManager::Instance().selectedLevel = 0;
        SaveData::Instance().LevelsUnlocked = 1;
        // Waits of 0.6 s in the tests go just past this delay between winning and the result
        // screen.
        c->GameWinDelay = 0.5f;
        objective = Object("ObjectiveText")->AddComponent<engine::Text>();
        progress = Object("ObjectiveProgress")->AddComponent<engine::Text>();
        bar = Object("ObjectiveBar")->AddComponent<engine::Slider>();
        c->gameplay_UI.objectiveText = objective;
        c->gameplay_UI.objectiveProgress = progress;
        c->gameplay_UI.objectiveBar = bar;
    }
    // Writes to level 0, the one SetUp() selects, and has to come before Begin().
    void Aim(const char* kind, int target) {
        c->gameplay_Level_Props[0].objective = kind;
        c->gameplay_Level_Props[0].objectiveTarget = target;
    }
    // Each AddCoins() call counts one car and earns 10 coins, so two calls show as "20 / 50". The
    // frame afterwards lets the controller update its display.
    void Pass(int vehicles) {
        for (int i = 0; i < vehicles; ++i) c->AddCoins();
        runner->RunFrames(1);
    }
    // Moves the bus forward along z in one jump, then runs a frame so the controller can measure
    // the distance.
    void Drive(float metres) {
        engine::Transform& t = c->playerVehicle->transform();
        t.SetPosition(t.position() + Vec3(0.0f, 0.0f, metres));
        runner->RunFrames(1);
    }

    engine::Text* objective = nullptr;
    engine::Text* progress = nullptr;
    engine::Slider* bar = nullptr;
};

TEST_F(ControllerObjective, EachKindCountsItsOwnTallyAndShowsIt) {
    struct Case {
        const char* kind;
        int target;
        const char* goal;
        int passes;
        float metres;
        const char* shown;
        float fill;
    };
    // Every row also feeds a tally it does not aim at: 500 m of driving must not advance a target
    // of 4 cars or 50 coins. Distance counts in whole metres, so 250.5 shows as 250 and fills 250
    // / 1000 = 0.25.
    const Case cases[] = {
        {"passVehicles", 4, "PASS 4 CARS", 3, 500.0f, "3 / 4", 0.75f},
        {"coins", 50, "EARN 50 COINS", 2, 500.0f, "20 / 50", 0.4f},
        {"distance", 1000, "DRIVE 1000 M", 3, 250.5f, "250 / 1000", 0.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        TearDown();
        SetUp();
        Aim(k.kind, k.target);
        Begin();
        EXPECT_EQ(objective->text, k.goal);
        EXPECT_EQ(progress->text, "0 / " + std::to_string(k.target));
        Pass(k.passes);
        Drive(k.metres);
        EXPECT_EQ(progress->text, k.shown);
        EXPECT_FLOAT_EQ(bar->normalizedValue(), k.fill);
        EXPECT_FALSE(c->ObjectiveReached());
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
    }
}

TEST_F(ControllerObjective, ReachingItCompletesTheLevelOnceAndOpensTheNext) {
    Aim("passVehicles", 3);
    SaveData::Instance().Coins = 100;
    Begin();
    log.Clear();
    Pass(3);
    EXPECT_TRUE(c->ObjectiveReached());
    // The win and the run's own coins are booked at once; the bus rolls out in scaled time.
    EXPECT_EQ(SaveData::Instance().Coins, 100 + 50 + 30);
    EXPECT_TRUE(GameManager::Instance().showStats);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(c->isEnd);

    // Nothing else can end or pay for the run meanwhile: not a crash, the end screens, a second win.
    c->ShowReviveScreen();
    c->ShowFinalStats();
    c->GameEndNormal();
    c->LevelComplete();
    Pass(2);
    // Two more cars at 10 coins each would have made this 200, and a second win would have added
    // 50.
    EXPECT_EQ(SaveData::Instance().Coins, 180);
    EXPECT_FALSE(Active(c->gameplay_UI.brokenGlass));

    // The time scale is still 1 here, which the delay needs because it runs in scaled time. The
    // result screen then sets the scale to 0.
    Seconds(0.6);
    EXPECT_TRUE(c->isEnd);
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
    EXPECT_EQ(crashedText->text, "LEVEL COMPLETE!");
    EXPECT_EQ(TextOf(c->gameplay_UI.levelScore), "3");
    EXPECT_EQ(TextOf(c->gameplay_UI.levelCompleteCoins), "80");   // 30 on the road and the win's 50
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoin), "180");
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 2);
    EXPECT_EQ(Events(), (Strings{"gameplay_1_completed=started"}));

    // The blank save makes sure that both values come from storage and not from memory.
    SaveData::Instance() = SaveData{};
    game::Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 2);
    EXPECT_EQ(SaveData::Instance().Coins, 180);
}

TEST_F(ControllerObjective, OnlyDrivingCountsTowardsIt) {
    enum Hold { Paused, ReviveOffer, Ended, SafePeriod };
    struct Case {
        const char* name;
        Hold hold;
        bool completes;
    };
    const Case cases[] = {
        {"paused", Paused, false},
        {"revive offer", ReviveOffer, false},
        {"ended", Ended, false},
        {"safe period", SafePeriod, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        // Pass(2) below meets this target exactly, so the hold alone decides whether the level
        // completes.
        Aim("passVehicles", 2);
        // Revive(false) is the revival bought with coins, so the safe-period case needs some in
        // the save.
        SaveData::Instance().Coins = 500;
        Begin();
        switch (k.hold) {
        case Paused: c->PauseGame(); break;
        case ReviveOffer: OpenReviveOffer(); break;
        case Ended: c->ShowFinalStats(); break;
        case SafePeriod:
            // The revival has to start from an open offer, and it puts the game back into driving,
            // which is why this case completes.
            OpenReviveOffer();
            c->Revive(false);
            break;
        }
        Pass(2);
        EXPECT_EQ(c->ObjectiveReached(), k.completes);
    }
}

TEST_F(ControllerObjective, ALevelWithoutOneShowsNothingAndNeverCompletes) {
    Aim("", 0);
    Begin();
    EXPECT_FALSE(c->Objective());
    EXPECT_FALSE(objective->gameObject()->activeSelf());
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // With no objective, 50 cars against a target of 0 must not count as reaching it.
    Pass(50);
    EXPECT_FALSE(c->ObjectiveReached());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

} // namespace
} // namespace controller_test
