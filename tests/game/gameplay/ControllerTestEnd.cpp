/*
 * Follows a run from its end to the result: crash, revive offer, safe period, double-coins offer,
 * level win or loss and the final panel. The coins are the thread through it, since each path has
 * to book the run once however often its calls repeat, and Reload shows what would survive a
 * restart. Delays are checked just before and after they end, with the time scale at 0 where they
 * must count in real time. The level tests use the same fixture and add the reward sums and the
 * unlocking of levels.
 */
#include "ControllerTestScene.h"

#include <limits>

namespace controller_test {
namespace {

using Strings = std::vector<std::string>;

class ControllerEnd : public ControllerScene {
protected:
    void SetUp() override {
        ControllerScene::SetUp();
        GameManager::Instance().Initialized = true;
        // Set before Begin. The event names expected below, twoway mode and city, follow from this
        // pair.
        GameManager::Instance().selectedMode = 1;
        GameManager::Instance().selectedEnv = 2;
        Begin();
        log.Clear();
    }
    // Each vehicle counts one in the score and is worth 10 coins in the result.
    void Pass(int vehicles) {
        for (int i = 0; i < vehicles; ++i) c->AddCoins();
    }
    // What the next start of the game would find.
    static void Reload() {
        // Replacing the progress with defaults first means that a value found after the load must
        // have come from storage and not from memory.
        SaveData::Instance() = SaveData{};
        game::Zarn_SaveLoad::LoadProgress();
    }
};

TEST_F(ControllerEnd, ResultBooksTheRunOnceAndShowsIt) {
    SaveData::Instance().Coins = 100;
    Pass(3);
    c->policeCar->SetActive(true);
    c->GameEndNormal();
    // The second call is logged as well, hence the count of 2, but books nothing: 100 + 3 * 10 =
    // 130 and not 160.
    c->GameEndNormal();
    EXPECT_EQ(log.Count("a3"), 2);
    EXPECT_EQ(SaveData::Instance().Coins, 130);
    EXPECT_EQ(TextOf(c->gameplay_UI.levelScore), "3");
    EXPECT_EQ(TextOf(c->gameplay_UI.levelCompleteCoins), "30");
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "130");
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoin), "130");
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
    EXPECT_EQ(crashedText->text, "CRASHED!");   // why the run ended
    EXPECT_FALSE(c->policeCar->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(log.Has("Instance Not Found!"));   // the interstitial was asked for
    EXPECT_EQ(Events(), (Strings{"gameplay_twoway_mode_completed=completed", "gameplay_city_completed=completed"}));
    Reload();
    EXPECT_EQ(SaveData::Instance().Coins, 130);
}

// Coins near the integer limit (an import may hold them) stay at the limit when a run books
// more, and the result shows them as they are: no wrap to a negative total.
TEST_F(ControllerEnd, CoinsNearTheLimitSaturateWhenARunBooksThem) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Three vehicles bring 30 coins where there is room for 15.
    SaveData::Instance().Coins = kMax - 15;
    Pass(3);
    c->GameEndNormal();
    EXPECT_EQ(SaveData::Instance().Coins, kMax);
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), std::to_string(kMax));
    Reload();
    EXPECT_EQ(SaveData::Instance().Coins, kMax);
}

TEST_F(ControllerEnd, PoliceChaseEndSendsOnlyTheEnvironmentEvent) {
    // This mode has no completion event of its own, so the environment's stands alone.
    GameManager::Instance().selectedMode = 4;
    c->ShowFinalStats();
    EXPECT_EQ(Events(), (Strings{"gameplay_city_completed=completed"}));
}

TEST_F(ControllerEnd, CrashWithoutVideoGoesToTheResultAfterOneRealSecond) {
    Pass(2);
    c->policeCar->SetActive(true);
    c->chaseText->SetActive(true);
    c->soundProps.bgMusic->Play();
    c->ShowReviveScreen();
    EXPECT_TRUE(c->isTrafficHit);
    EXPECT_TRUE(c->timerPaused);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(c->policeCar->activeSelf());
    EXPECT_FALSE(Active(c->chaseText));
    EXPECT_TRUE(Active(c->gameplay_UI.brokenGlass));
    EXPECT_EQ(audio().CountStarts("crash"), 1);
    c->ShowReviveScreen();   // a second crash report changes nothing
    EXPECT_EQ(audio().CountStarts("crash"), 1);

    // The broken glass stays for one second of real time, as the time scale is 0: at 0.9 s there
    // is no result, at 1.1 s it is there.
    Seconds(0.9);
    EXPECT_FALSE(c->isShowFinal);
    Seconds(0.2);
    EXPECT_FALSE(Active(c->gameplay_UI.brokenGlass));
    EXPECT_FALSE(Active(c->reviveInterstitialPanel));   // no revive offered, not even for coins
    EXPECT_TRUE(c->isSkippedRevive);
    EXPECT_FALSE(allAudio->activeSelf());
    EXPECT_FALSE(c->soundProps.bgMusic->isPlaying());
    EXPECT_TRUE(c->isEnd);
    EXPECT_EQ(SaveData::Instance().Coins, 20);
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
}

TEST_F(ControllerEnd, DoubleCoinsOfferNeedsALoadedAdAndCoins) {
    // Without an ad manager, and with one but no coins earned, the result comes at once.
    Pass(1);
    c->ShowFinalStats();
    EXPECT_TRUE(c->isEnd);
    EXPECT_FALSE(Active(c->rewardedInterstitialPanel));

    // Restarts the fixture by hand for a second scene in one test. The order keeps the calls
    // paired, because the framework runs its own SetUp first and its own TearDown last.
    TearDown();
    SetUp();
    // An ad is ready now, but no vehicle was passed, so there is nothing to double.
    LoadedAdManager();
    c->ShowFinalStats();
    EXPECT_TRUE(c->isEnd);
    EXPECT_FALSE(Active(c->rewardedInterstitialPanel));
}

TEST_F(ControllerEnd, DoubleCoinsCountdownRunsInRealTimeAndSkippingBooksOnce) {
    LoadedAdManager();
    SaveData::Instance().Coins = 5;
    Pass(4);
    c->ShowFinalStats();
    // The repeated call must neither close the offer nor book the run.
    c->ShowFinalStats();
    EXPECT_TRUE(Active(c->rewardedInterstitialPanel));
    EXPECT_FALSE(c->isEnd);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // The extra 0.05 s puts this and the next two readings just past a change of the number.
    Seconds(1.05);
    EXPECT_EQ(TextOf(c->rewardedTimer), "3");
    Seconds(1.0);
    EXPECT_EQ(TextOf(c->rewardedTimer), "2");
    Seconds(1.0);
    EXPECT_EQ(TextOf(c->rewardedTimer), "1");
    Seconds(1.5);
    // The ad could not be shown (no network): the offer stays until the player skips it.
    EXPECT_TRUE(Active(c->rewardedInterstitialPanel));
    EXPECT_FALSE(c->isEnd);

    c->RewardInterstitialSkipped();
    EXPECT_TRUE(c->isSkipped);
    EXPECT_FALSE(Active(c->rewardedInterstitialPanel));
    // 5 + 4 * 10 = 45. The second skip below finds the run booked and adds nothing.
    EXPECT_EQ(SaveData::Instance().Coins, 45);
    c->RewardInterstitialSkipped();
    EXPECT_EQ(SaveData::Instance().Coins, 45);
}

TEST_F(ControllerEnd, RewardPaysTheRunTwiceAndNeverMore) {
    struct Case {
        const char* name;
        bool skipFirst;   // the skip button pressed while the reward was on its way
    };
    for (const Case& k : {Case{"reward", false}, Case{"skip, then reward", true}}) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        LoadedAdManager();
        SaveData::Instance().Coins = 5;
        Pass(4);
        c->ShowFinalStats();
        // Skipping books the plain 40 and gives 45; the reward that arrives later may then add
        // just the other 40.
        if (k.skipFirst) c->RewardInterstitialSkipped();
        c->RewardInterstitial();
        // From here on, a repeated reward, a late skip and a direct end of the run must all leave
        // the total at 5 + 2 * 40 = 85.
        c->RewardInterstitial();
        c->RewardInterstitialSkipped();
        c->GameEndNormal();
        EXPECT_EQ(SaveData::Instance().Coins, 85);
        EXPECT_TRUE(Active(c->gameplay_UI.successPanel));
        EXPECT_FALSE(Active(c->rewardedInterstitialPanel));
        EXPECT_EQ(TextOf(c->gameplay_UI.levelCompleteCoins), "80");
        EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "85");
        EXPECT_EQ(engine::Time::timeScale, 0.0f);
        Reload();
        EXPECT_EQ(SaveData::Instance().Coins, 85);
    }
}

TEST_F(ControllerEnd, CoinReviveNeedsMoreThanTwoHundred) {
    struct Case {
        int coins;
        bool revives;
        int coinsAfter;
    };
    // A revive costs 200 but needs more than that: 201 leaves 1, while exactly 200 is refused and
    // kept.
    for (const Case& k : {Case{200, false, 200}, Case{201, true, 1}, Case{0, false, 0}}) {
        SCOPED_TRACE(k.coins);
        TearDown();
        SetUp();
        SaveData::Instance().Coins = k.coins;
        // Stores the starting coins, so the reload at the end has something to find in the rows
        // where the revive is refused.
        game::Zarn_SaveLoad::SaveProgress();
        OpenReviveOffer();
        ASSERT_TRUE(Active(c->reviveInterstitialPanel));
        c->Revive(false);
        EXPECT_EQ(SaveData::Instance().Coins, k.coinsAfter);
        // A refusal keeps the offer open, the game held and the clock paused, so the player can
        // still choose another way out.
        EXPECT_EQ(Active(c->reviveInterstitialPanel), !k.revives);
        EXPECT_EQ(Active(c->notEnoughCoins), !k.revives);
        EXPECT_EQ(engine::Time::timeScale, k.revives ? 1.0f : 0.0f);
        EXPECT_EQ(c->timerPaused, !k.revives);
        Seconds(1.6);   // the notice goes after 1.5 s of real time, at time scale 0 too
        EXPECT_FALSE(Active(c->notEnoughCoins));
        EXPECT_FALSE(c->isShowFinal);
        Reload();
        EXPECT_EQ(SaveData::Instance().Coins, k.coinsAfter);
    }
}

TEST_F(ControllerEnd, SafePeriodCountsDownThenTheChaseStartsAgain) {
    // Needed for the car to come back at the end: with this preference at 0 the chase would not
    // bring it in.
    engine::Prefs::SetInt("PoliceChase", 1);
    SaveData::Instance().Coins = 500;
    c->soundProps.bgMusic->Play();
    OpenReviveOffer();
    EXPECT_FALSE(allAudio->activeSelf());
    c->Revive(false);
    EXPECT_TRUE(allAudio->activeSelf());
    EXPECT_TRUE(c->soundProps.bgMusic->isPlaying());
    EXPECT_FALSE(c->soundProps.bgMusic->mute);

    struct Step {
        // Seconds since the previous step, not since the revive: the readings fall at 0.9, 1.1,
        // 3.1, 4.1 and 5.1 s.
        double after;
        bool shown;
        const char* text;
    };
    const Step steps[] = {{0.9, false, ""},
                          {0.2, true, "YOU'RE SAFE FOR 3"},
                          {2.0, true, "YOU'RE SAFE FOR 2"},
                          {1.0, true, "YOU'RE SAFE FOR 1"},
                          {1.0, true, "YOU'RE ON YOUR OWN!"}};
    for (const Step& s : steps) {
        Seconds(s.after);
        EXPECT_EQ(c->safeText->gameObject()->activeSelf(), s.shown) << s.text;
        EXPECT_EQ(c->safeText->text, s.text);
        // The crash flag stays set through the whole countdown and is cleared when the last text
        // goes, about 6 s after the revive.
        EXPECT_TRUE(c->isTrafficHit);
    }
    Seconds(1.0);
    EXPECT_FALSE(c->safeText->gameObject()->activeSelf());
    EXPECT_FALSE(c->isTrafficHit);
    // The end of the safe period starts the sequence that brings the car back, which takes up to
    // about two seconds more.
    EXPECT_TRUE(c->IsSequenceRunning("ActivatePoliceCar"));
    Seconds(2.1);
    EXPECT_TRUE(c->policeCar->activeSelf());
}

TEST_F(ControllerEnd, SafePeriodEndingUnderAPauseLeavesTheGameHeld) {
    SaveData::Instance().Coins = 500;
    OpenReviveOffer();
    c->Revive(false);
    c->PauseGame();
    Seconds(6.1);   // the safe period counts in real time
    EXPECT_FALSE(c->isTrafficHit);
    // The end of the safe period clears the crash flag but must not start time again under the
    // pause panel; that is left to ResumeGame.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(Active(c->gameplay_UI.pausePanel));

    c->ResumeGame();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(c->timerPaused);
    EXPECT_FALSE(Active(c->gameplay_UI.pausePanel));
    c->ShowReviveScreen();   // driving again: the next crash counts
    EXPECT_TRUE(c->isTrafficHit);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(ControllerEnd, VideoReviveWithoutVideoShowsTheNoticeAndKeepsTheOffer) {
    OpenReviveOffer();
    // True asks for a revive by video. None can be shown here, so the notice appears and goes
    // again while the offer stays.
    c->Revive(true);
    EXPECT_TRUE(Active(c->intenetnotavailable));
    EXPECT_TRUE(Active(c->reviveInterstitialPanel));
    Seconds(1.6);
    EXPECT_FALSE(Active(c->intenetnotavailable));
    EXPECT_TRUE(c->isTrafficHit);
}

TEST_F(ControllerEnd, DeclinedReviveGoesToTheResult) {
    Pass(1);
    OpenReviveOffer();
    // Declining leads straight to the result, which books the one vehicle passed.
    c->ReviveInterstitialSkipped();
    EXPECT_TRUE(c->isSkippedRevive);
    EXPECT_FALSE(Active(c->reviveInterstitialPanel));
    EXPECT_TRUE(c->isEnd);
    EXPECT_EQ(SaveData::Instance().Coins, 10);
}

TEST_F(ControllerEnd, ReviveOutsideTheOfferIsIgnored) {
    // Enough for a revive, so coins left untouched show that the call was ignored and not merely
    // too expensive.
    SaveData::Instance().Coins = 500;
    c->Revive(false);   // no crash yet
    EXPECT_EQ(SaveData::Instance().Coins, 500);
    c->ReviveInterstitial();   // a stray reward
    EXPECT_FALSE(c->IsSequenceRunning("SafeTime"));

    c->ShowFinalStats();   // the run is over: a late reward cannot restart it
    // Set by hand so that a missing crash cannot be the reason for the refusal: the finished run
    // has to be.
    c->isTrafficHit = true;
    c->ReviveInterstitial();
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_FALSE(c->IsSequenceRunning("SafeTime"));
}

TEST_F(ControllerEnd, LivesTextShowsTheBusLives) {
    c->LivesDeduct(2);
    EXPECT_EQ(TextOf(c->livesText), "2");
}

// Level results laid out in the scene: three levels of win 50, lose 5.
class ControllerLevels : public ControllerEnd {};

TEST_F(ControllerLevels, RewardFormula) {
    struct Case {
        const char* name;
        int minutes, seconds;
        bool timed;
        int timeInSeconds, timeReward;
        int kills, perKill;
        int objectives, perObjective;
        int coinsAdded;
        const char* text;
    };
    // The text is the win reward of 50 plus the extras: 50 + 73 = 123, and for kills and
    // objectives 2 * 5 + 3 * 4 = 22 gives 72. CalculateRewardAmount adds just the extras to the
    // coins, so a row without them leaves the 1000 as they are.
    const Case cases[] = {
        {"45 s left of 60", 0, 45, true, 60, 100, 0, 0, 0, 0, 73, "123"},
        {"kills and objectives", 0, 0, false, 60, 100, 2, 5, 3, 4, 22, "72"},
        {"not timed", 0, 45, false, 60, 100, 0, 0, 0, 0, 0, "50"},
        {"no level time", 0, 45, true, 0, 100, 0, 0, 0, 0, 0, "50"},
        // No time left is no bonus rather than a fine.
        {"time up", 0, 0, true, 60, 100, 0, 0, 0, 0, 0, "50"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& level = c->gameplay_Level_Props[0];
        level.isTimeBased = k.timed;
        level.timeInSeconds = k.timeInSeconds;
        level.timeReward = k.timeReward;
        // A count of 0 also switches its reward off, so the timed rows are not mixed with kills or
        // objectives.
        level.isKillingIncluded = k.kills > 0;
        level.perKillReward = k.perKill;
        level.isObjecttiveIncluded = k.objectives > 0;
        level.perObjectiveReward = k.perObjective;
        GameManager::Instance().totalKills = k.kills;
        GameManager::Instance().objectivesAchieved = k.objectives;
        c->totalMinutes = k.minutes;
        c->totalSeconds = k.seconds;
        c->currentLevel = 0;
        // The rows share one controller, so the sum of the row before has to be cleared.
        c->totalReward = 0;
        SaveData::Instance().Coins = 1000;
        c->CalculateRewardAmount();
        EXPECT_EQ(SaveData::Instance().Coins, 1000 + k.coinsAdded);
        EXPECT_EQ(c->totalReward, k.coinsAdded);
        EXPECT_EQ(TextOf(c->gameplay_UI.levelCompleteCoins), k.text);
        EXPECT_EQ(TextOf(c->gameplay_UI.gameCompleteCoins), k.text);
    }
}

TEST_F(ControllerLevels, LevelCompleteUnlocksTheNextAfterTheScaledDelay) {
    c->GameWinDelay = 1.0f;
    c->soundProps.bgMusic->Play();
    GameManager::Instance().selectedLevel = 0;
    SaveData::Instance().LevelsUnlocked = 1;
    SaveData::Instance().Coins = 10;
    c->currentLevel = 0;
    c->LevelComplete();
    // The win reward is booked at once, before the delay: 10 + 50 = 60.
    EXPECT_EQ(SaveData::Instance().Coins, 60);
    EXPECT_EQ(c->totalReward, 50);
    // The delay counts game time. Two real seconds at time scale 0 do not move it, and the panel
    // comes only once the scale is back at 1.
    engine::Time::timeScale = 0.0f;
    Seconds(2.0);
    EXPECT_FALSE(Active(c->gameplay_UI.levelCompletePanel));
    engine::Time::timeScale = 1.0f;
    Seconds(1.1);
    EXPECT_TRUE(Active(c->gameplay_UI.levelCompletePanel));
    // Winning the first level, index 0, opens the second. The event counts from 1 and so names
    // level 1.
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 2);
    EXPECT_FALSE(c->soundProps.bgMusic->isPlaying());
    EXPECT_EQ(audio().CountStarts("win"), 1);
    EXPECT_EQ(Events(), (Strings{"gameplay_1_completed=started"}));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Reload();
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 2);
    EXPECT_EQ(SaveData::Instance().Coins, 60);
}

TEST_F(ControllerLevels, LastLevelShowsTheGameCompletePanel) {
    // The last index of three levels. There is no fourth to open, so the unlocked count stays at
    // 3.
    c->currentLevel = 2;
    GameManager::Instance().selectedLevel = 2;
    SaveData::Instance().LevelsUnlocked = 3;
    c->LevelComplete();
    Seconds(0.1);
    EXPECT_TRUE(Active(c->gameplay_UI.gameCompletePanel));
    EXPECT_FALSE(Active(c->gameplay_UI.levelCompletePanel));
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 3);
    EXPECT_EQ(Events(), (Strings{"gameplay_completed=started"}));
}

TEST_F(ControllerLevels, LevelFailedBooksAndKeepsTheLoseReward) {
    c->GameLooseDelay = 0.5f;
    c->currentLevel = 1;
    auto& level = c->gameplay_Level_Props[1];
    // Values other than 0, so that the check below can see LevelFailed clear all three.
    level.timeReward = 7;
    level.perKillReward = 8;
    level.perObjectiveReward = 9;
    SaveData::Instance().Coins = 10;
    c->LevelFailed();
    EXPECT_EQ(level.timeReward + level.perKillReward + level.perObjectiveReward, 0);
    // Reloaded before the 0.5 s delay is over: the 10 + 5 coins must be stored by LevelFailed
    // itself and not when the panel opens.
    Reload();   // closing the game on the fail panel keeps the lose reward
    EXPECT_EQ(SaveData::Instance().Coins, 15);
    Seconds(0.6);
    EXPECT_TRUE(Active(c->gameplay_UI.levelFailPanel));
    EXPECT_EQ(audio().CountStarts("lose"), 1);
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "15");
    EXPECT_EQ(Events(), (Strings{"gameplay_2_failed=completed"}));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(ControllerLevels, LevelOutsideTheListPaysNothing) {
    // Past the end of the list. The log counts levels from 1 and so calls it level 10.
    c->currentLevel = 9;
    SaveData::Instance().Coins = 10;
    c->LevelComplete();
    c->LevelFailed();
    EXPECT_EQ(SaveData::Instance().Coins, 10);
    EXPECT_TRUE(log.HasContaining("No level 10 among 3 levels"));
}

// The result says why the run ended and how it went, and keeps the best run of the mode and
// environment under keys of its own.
TEST_F(ControllerEnd, ResultSaysWhyTheRunEndedHowFarHowLongAndTheBestRun) {
    using Ending = Zarn_GameController::RunEnding;
    EXPECT_STREQ(Zarn_GameController::EndingHeadline(Ending::OffRoad), "OFF ROAD");
    EXPECT_STREQ(Zarn_GameController::EndingHeadline(Ending::TimeUp), "TIMES UP!");
    EXPECT_STREQ(Zarn_GameController::EndingHeadline(Ending::CaughtByPolice), "CAUGHT BY THE POLICE!");
    // The key is made from mode 1 and environment 2, the pair set in SetUp, so other pairs keep
    // their own best.
    const std::string carsKey = Zarn_GameController::BestRunKey(1, 2, "Cars");

    struct Run {
        int passes;
        float metres;
        bool newBest;
        const char* best;
    };
    // Measured against a stored best of 2 cars and 900 m. Three cars win although the road was
    // shorter, and one car loses in spite of 5000 m, so cars count before metres. A new best
    // replaces both numbers together.
    for (const Run& r : {Run{3, 120.5f, true, "3 CARS, 120 M"}, Run{1, 5000.0f, false, "2 CARS, 900 M"}}) {
        SCOPED_TRACE(r.passes);
        TearDown();
        SetUp();
        engine::Prefs::SetInt(carsKey, 2);
        engine::Prefs::SetInt(Zarn_GameController::BestRunKey(1, 2, "Metres"), 900);
        auto& ui = c->gameplay_UI;
        ui.runDistance = Label("RunDistance", ui.levelCompletePanel);
        ui.runTime = Label("RunTime", ui.levelCompletePanel);
        ui.bestRun = Label("BestRun", ui.levelCompletePanel);
        ui.newBest = Object("NewBest", ui.levelCompletePanel, false);
        ui.nextLevelButtons = {Object("NextBtn", ui.levelCompletePanel)};
        Pass(r.passes);
        Seconds(2.0);
        // The world moves back toward the origin under the bus: the road driven still counts.
        c->OnOriginShift(Vec3(0.0f, 0.0f, -1000.0f));
        engine::Transform& bus = c->playerVehicle->transform();
        // The bus really moves by 120.5 - 1000 = -879.5 in the first run. With the 1000 of the
        // shift added back, the road is 120.5 m, shown as 120 because the fraction is dropped.
        bus.SetPosition(bus.position() + Vec3(0.0f, 0.0f, r.metres - 1000.0f));
        c->GameEndNormal();
        EXPECT_EQ(crashedText->text, "CRASHED!");
        EXPECT_EQ(TextOf(ui.runDistance), std::to_string(static_cast<int>(r.metres)) + " M");
        EXPECT_EQ(TextOf(ui.runTime), "0:02");
        EXPECT_EQ(TextOf(ui.bestRun), r.best);
        EXPECT_EQ(Active(ui.newBest), r.newBest);
        EXPECT_FALSE(Active(ui.nextLevelButtons[0])) << "level 2 is not open yet";
        // The best run lives in the preferences under its own keys, apart from the saved progress.
        EXPECT_EQ(SaveData::Instance().ToJson().dump().find("BestRun"), std::string::npos) << "not in the progress";
        EXPECT_EQ(engine::Prefs::GetInt(carsKey), r.newBest ? 3 : 2);
    }
}

TEST_F(ControllerEnd, CoinCounterGrowsWithTheRunAndNextIsOfferedWhenTheNextLevelIsOpen) {
    SaveData::Instance().Coins = 100;
    SaveData::Instance().LevelsUnlocked = 2;
    c->gameplay_UI.nextLevelButtons = {Object("NextBtn", c->gameplay_UI.levelCompletePanel, false)};
    Pass(2);
    runner->RunFrames(1);
    // During the run the counter already shows the stored coins plus those earned so far: 100 + 2
    // * 10.
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "120");
    c->GameEndNormal();
    // Booking moves the 20 into the stored coins. The same text before and after shows that they
    // are not counted twice.
    EXPECT_EQ(TextOf(c->gameplay_UI.totalCoins), "120");
    // The button was created hidden, so it is the result that shows it, now that two levels are
    // unlocked.
    EXPECT_TRUE(Active(c->gameplay_UI.nextLevelButtons[0]));
}

} // namespace
} // namespace controller_test
