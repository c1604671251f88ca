/*
 * Plays pick-up levels in a headless scene and checks what the player would see, hear and earn. A
 * test lays out levels and sets the store, then calls Begin() to wake the scene, because the
 * controller picks its level as it starts. DriveUntil then presses the control until the bus
 * reaches the moment of interest, and RunUntil or Seconds lets time pass without further presses.
 * Times are simulated seconds in frames of 0.05, so a tolerance of 0.06 allows an event to be
 * noticed one frame late.
 */
#include "engine/services/net/Net.h"
#include "PickupScene.h"

#include "engine/storage/Prefs.h"
#include "game/ads/AdViewState.h"
#include "game/ads/MyAdsManager.h"

#include <cmath>

namespace pickup_test {
namespace {

using LevelTest = PickupScene;

TEST_F(LevelTest, ServingEveryDropStopWinsTheLevelAndPaysByItsNumber) {
    AddPairsLevel();
    AddPairsLevel();
    AddPairsLevel();
    engine::Prefs::SetInt(BusArivalController::kLevelKey, 3);
    game::SaveData::Instance().Coins = 40;
    Begin();
    // The count holds the drop stops still to be served, not stops or passengers: two of the four
    // stops in the usual level are drops.
    EXPECT_EQ(c->totalDropPoints, 2);
    // The stored number counts from 1 and the list from 0, so a stored 3 plays levels[2].
    EXPECT_EQ(c->spawnedLevel.get(), c->levels[2].get());
    EXPECT_FALSE(c->levels[0]->activeSelf());
    EXPECT_EQ(c->UI.LevelNum->text, "LEVEL 3");
    EXPECT_EQ(CountEvents("pick_me_out_started3"), 1);

    ASSERT_TRUE(DriveUntil([&] { return c->totalDropPoints == 1; }));
    EXPECT_FALSE(c->isLevelComplete); // one drop stop is not the level
    ASSERT_TRUE(DriveUntil([&] { return c->isLevelComplete; }));
    EXPECT_TRUE(c->UI.levelComplete->activeSelf());
    // Pay is 100 times the level number in these tests, so level 3 gives 300 and the 40 coins held
    // before become 340.
    EXPECT_EQ(c->coinReward, 300);
    EXPECT_EQ(c->UI.coinsReward->text, "300");
    EXPECT_EQ(game::SaveData::Instance().Coins, 340);
    EXPECT_EQ(LevelNumber(), 1); // after the last level the game goes on with level 1
    EXPECT_EQ(CountEvents("pick_me_out_completed3"), 1);
    EXPECT_TRUE(audio().Played("levelComplete"));
    EXPECT_EQ(c->targetSpeed, 0.0f);

    // The win is saved a moment later.
    Seconds(1.0);
    // Wiping the progress in memory first makes the check depend on the store; otherwise the old
    // 340 would still be there even if nothing had been saved.
    game::SaveData::Instance() = game::SaveData{};
    game::Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(game::SaveData::Instance().Coins, 340);
    c->PointerInput(true);
    EXPECT_EQ(c->targetSpeed, 0.0f); // a won level does not drive on
}

TEST_F(LevelTest, PassengersWalkOnAndOffInOrderWithTheirTimings) {
    Level level = AddLevel({{StopType::Pick, 30, 2}, {StopType::Drop, 90, 3}});
    Begin();
    PickupPoint* pick = level.stops[0];
    PickupPoint* drop = level.stops[1];
    ASSERT_EQ(pick->civillian.size(), 2u);
    ASSERT_EQ(drop->civillian.size(), 3u);
    for (const auto& p : drop->civillian) { // hidden at the door until the bus comes
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->transform().position(), Vec3(1, 0, 90));
    }

    ASSERT_TRUE(DriveUntil([&] { return c->stopBus; }));
    const double arrived = engine::Time::time;
    EXPECT_TRUE(audio().Played("pickup"));
    GameObject* first = pick->civillian[0].get();
    GameObject* second = pick->civillian[1].get();
    ASSERT_TRUE(RunUntil([&] { return Walking(first); }));
    // The first walk starts 0.5 s after arrival and the second 0.5 s later. A walk takes 1.5 s, so
    // the first passenger is aboard at 2.0, and the second is due at 2.5, just when the bus may
    // leave.
    EXPECT_NEAR(engine::Time::time - arrived, 0.5, 0.06);
    EXPECT_FALSE(Walking(second));
    // The voice is drawn at random, but the last of several clips is not drawn, so the single
    // greeting so far is hello1 or hello2.
    EXPECT_EQ(audio().CountStarts("hello1") + audio().CountStarts("hello2"), 1);
    EXPECT_EQ(audio().CountStarts("hello3"), 0);
    ASSERT_TRUE(RunUntil([&] { return Walking(second); }));
    EXPECT_NEAR(engine::Time::time - arrived, 1.0, 0.06);
    ASSERT_TRUE(RunUntil([&] { return !first->activeSelf(); }));
    EXPECT_NEAR(engine::Time::time - arrived, 2.0, 0.06);
    EXPECT_EQ(first->transform().position(), Vec3(1, 0, 30)); // at the door, not turned
    EXPECT_FALSE(Walking(first));
    // The bus stands its 2.5 s and, with the control still held, moves on at once.
    ASSERT_TRUE(RunUntil([&] { return !c->stopBus; }));
    EXPECT_NEAR(engine::Time::time - arrived, 2.5, 0.06);
    EXPECT_TRUE(engineSound->isPlaying());

    ASSERT_TRUE(DriveUntil([&] { return c->stopBus; }));
    const double atDrop = engine::Time::time;
    EXPECT_TRUE(audio().Played("drop"));
    std::vector<double> appeared, arrivedAtDrop;
    // A negative value means not yet reported; zero would not do, as it is a valid time after
    // arrival.
    double reported = -1.0;
    ASSERT_TRUE(RunUntil(
        [&] {
            const double t = engine::Time::time - atDrop;
            for (std::size_t i = 0; i < 3; ++i) {
                GameObject* p = drop->civillian[i].get();
                // The list's size is the index of the next passenger expected, so each one is
                // recorded once and in order.
                if (appeared.size() == i && p->activeSelf()) appeared.push_back(t);
                // A passenger is inactive both before appearing and after arriving, so an arrival
                // counts only once the appearance has been recorded.
                if (arrivedAtDrop.size() == i && appeared.size() > i && !p->activeSelf()) {
                    EXPECT_EQ(p->transform().position(), Vec3(10, 0, 90));
                    arrivedAtDrop.push_back(t);
                }
            }
            // The stop reports before its last passenger has arrived, so the first time is kept
            // while the loop runs on.
            if (reported < 0.0 && c->totalDropPoints == 0) reported = t;
            return arrivedAtDrop.size() == 3;
        },
        10.0));
    // Passengers leave the bus 0.8 s apart, starting at 0.2, and walk 1.5 s each: the third
    // appears at 1.8 and arrives at 3.3.
    const double expected[] = {0.2, 1.0, 1.8};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(appeared[i], expected[i], 0.06) << i;
        EXPECT_NEAR(arrivedAtDrop[i], expected[i] + 1.5, 0.06) << i;
    }
    // The report comes one more 0.8 s interval after the last passenger appears, 1.8 + 0.8 = 2.6,
    // and does not wait for that passenger's walk to end at 3.3.
    EXPECT_NEAR(reported, 2.6, 0.06);
}

TEST_F(LevelTest, AStopIsIgnoredWhileTheDoorsAreOpen) {
    Level level = AddLevel({{StopType::Pick, 30, 1}, {StopType::Drop, 90, 1}});
    Begin();
    bus->OpenDoor();
    // The bus box reaches 2 units each way along the route and the stop volume 1, so contact with
    // the stop at 30 ends near 33 and is well over by 40.
    ASSERT_TRUE(DriveUntil([&] { return busObject->transform().position().z > 40.0f; }));
    EXPECT_FALSE(level.stops[0]->served);
    EXPECT_TRUE(level.stops[0]->civillian[0]->activeSelf());
    EXPECT_FALSE(audio().Played("pickup"));
    // Leaving the stop's volume closes the doors: the next stop counts.
    EXPECT_FALSE(bus->isBusOnStop);
    ASSERT_TRUE(DriveUntil([&] { return c->stopBus; }));
    EXPECT_TRUE(level.stops[1]->served);
    ASSERT_TRUE(RunUntil([&] { return !c->stopBus && c->totalDropPoints == 0; }));
    // A served stop met again (a volume re-entered) is not served twice.
    bus->OnTriggerEnter(*level.stops[1]->gameObject()->GetComponent<engine::BoxCollider>());
    EXPECT_FALSE(c->stopBus);
    EXPECT_EQ(audio().CountStarts("drop"), 1);
    EXPECT_EQ(c->totalDropPoints, 0);
}

TEST_F(LevelTest, ReachingAStopWithTheControlReleasedWaitsForThePlayer) {
    AddPairsLevel();
    Begin();
    ASSERT_TRUE(DriveUntil([&] { return c->stopBus; }));
    c->PointerInput(false);
    c->PointerInput(true); // pressing while held at the stop does nothing
    EXPECT_EQ(c->targetSpeed, 0.0f);
    EXPECT_FALSE(engineSound->isPlaying());
    // Four seconds outlast the 2.5 s stand, so the bus is free again and only the missing press
    // keeps it still.
    Seconds(4.0);
    EXPECT_FALSE(c->stopBus);
    const float z = busObject->transform().position().z;
    Seconds(1.0);
    EXPECT_NEAR(busObject->transform().position().z, z, 1e-3f);
}

TEST_F(LevelTest, TheSpeedEasesUpSlowlyAndDownFourTimesAsFast) {
    // Both stops lie near the end of the 200 unit route, so neither halts the bus while its speed
    // is measured.
    AddLevel({{StopType::Pick, 190, 0}, {StopType::Drop, 195, 0}});
    Begin();
    c->PointerInput(true);
    // Each 0.05 s frame closes a tenth of the gap (2 * 0.05), so after 20 frames 0.9^20, about
    // 0.12 of it, is left: 60 * 0.88 is about 52.7.
    Seconds(1.0);
    // 60 approached at 2 per second: about 52 after one second, not yet 60 after two.
    EXPECT_NEAR(c->currentspeed, 60.0f * (1.0f - std::pow(0.9f, 20.0f)), 0.5f);
    Seconds(1.0);
    EXPECT_LT(c->currentspeed, 59.5f);
    EXPECT_EQ(follower->followSpeed, c->currentspeed);

    // Setting the full speed by hand gives the braking a known start. Each frame now closes 0.4 of
    // the gap (8 * 0.05), and ten frames leave 60 * 0.6^10, about 0.36.
    c->currentspeed = 60.0f;
    c->PointerInput(false);
    Seconds(0.5);
    EXPECT_LT(c->currentspeed, 0.5f); // rate 8 per second: about 0.4 after half a second
    EXPECT_GT(c->currentspeed, 0.0f);

    // Held at a stop the follower stands whatever the smoothed speed says.
    c->currentspeed = 30.0f;
    // The flag is set directly, with no stop involved, to show that it alone halts the follower
    // and freezes the smoothed speed at 30.
    c->stopBus = true;
    Seconds(0.1);
    EXPECT_EQ(follower->followSpeed, 0.0f);
    EXPECT_EQ(c->currentspeed, 30.0f);
}

TEST_F(LevelTest, AStoredLevelOutsideTheLevelsIsClampedWithALogLine) {
    struct Case {
        // In debug mode debugLevel chooses the level and the stored number is ignored: stored 1
        // with debugLevel 5 is clamped to 2, and stored 2 with debugLevel 0 plays 1.
        bool debug;
        int stored, debugLevel, plays;
    } cases[] = {{false, 7, 0, 2}, {false, 0, 0, 1}, {false, -3, 0, 1},
                 {true, 1, 5, 2},  {true, 2, 0, 1},  {false, 2, 0, 2}};
    for (const Case& k : cases) {
        // The framework has already run SetUp once, so that scene is torn down before each case
        // builds its own. SetUp also clears the log, which keeps one case's warning out of the
        // next.
        TearDown();
        SetUp();
        AddPairsLevel();
        AddPairsLevel();
        engine::Prefs::SetInt(BusArivalController::kLevelKey, k.stored);
        c->isDebug = k.debug;
        c->debugLevel = k.debugLevel;
        Begin();
        // The level played is also written back to the store, even when it came from debugLevel.
        EXPECT_EQ(LevelNumber(), k.plays) << k.stored << "/" << k.debugLevel;
        EXPECT_EQ(c->spawnedLevel.get(), c->levels[static_cast<std::size_t>(k.plays - 1)].get());
        const bool outside =
            k.debug ? (k.debugLevel < 1 || k.debugLevel > 2) : (k.stored < 1 || k.stored > 2);
        EXPECT_EQ(log.HasContaining("is outside 1..2"), outside) << k.stored << "/" << k.debugLevel;
    }
}

TEST_F(LevelTest, ALevelWithoutDropStopsCompletesAtTheEndOfItsRoute) {
    AddLevel({{StopType::Pick, 30, 1}});
    Begin();
    EXPECT_EQ(c->totalDropPoints, 0);
    EXPECT_TRUE(log.HasContaining("has no drop stops"));
    // The count of drop stops is zero from the start, so zero alone must not win the level; here
    // the end of the route does.
    ASSERT_TRUE(DriveUntil([&] { return c->isLevelComplete; }, 30.0));
    EXPECT_TRUE(follower->reachedEnd());
    EXPECT_EQ(c->coinReward, 100);
}

TEST_F(LevelTest, EmptyStopsAndVoiceListsNeverStallTheLevel) {
    Level level = AddLevel({{StopType::Pick, 30, 0}, {StopType::Drop, 90, 0}});
    c->civillianPick.clear();
    c->civillianDrop.clear();
    Begin();
    ASSERT_TRUE(DriveUntil([&] { return level.stops[1]->served; }));
    const double arrived = engine::Time::time;
    ASSERT_TRUE(RunUntil([&] { return c->totalDropPoints == 0; }));
    EXPECT_NEAR(engine::Time::time - arrived, 0.2, 0.06); // a drop stop with nobody reports at once
    ASSERT_TRUE(RunUntil([&] { return c->isLevelComplete; }, 5.0));
    // One message comes from each of the two empty stops.
    EXPECT_EQ(log.Count("PickupPoint Stop: no passengers at this stop"), 2);
    EXPECT_TRUE(log.HasContaining("no boarding voices"));
    EXPECT_TRUE(log.HasContaining("no alighting voices"));
}

TEST_F(LevelTest, TheDoubleRewardOfferCountsDownAndDoublesThePay) {
    for (bool rewarded : {false, true}) {
        TearDown();
        SetUp();
        AddLevel({{StopType::Pick, 30, 0}, {StopType::Drop, 60, 0}});
        AddLevel({{StopType::Pick, 30, 0}, {StopType::Drop, 60, 0}});
        // Two levels are laid out so that a stored 2 is in range; with one it would be clamped to
        // 1 and pay only 100.
        engine::Prefs::SetInt(BusArivalController::kLevelKey, 2);
        auto* ads = Object("MyAdsManager")->AddComponent<game::MyAdsManager>();
        // With an ad reported as loaded, the finish goes through the countdown panel before the
        // reward is settled.
        ads->rewardedInterstitialViewState = game::AdViewState::IsLoaded;
        engine::Net::SetOffline(true);
        Begin();
        ASSERT_TRUE(DriveUntil([&] { return c->countDownPanel->activeSelf(); }));
        std::vector<std::string> shown{c->RewardedText->text};
        if (rewarded) {
            c->RewardOnRewardedInterAd(); // as the ad manager calls it once the ad paid
        } else {
            // Offline, the ad cannot be shown: the countdown ends in the plain reward.
            ASSERT_TRUE(RunUntil(
                [&] {
                    // The text is sampled every frame but stored only when it changes, so a
                    // skipped or repeated number would break the comparison below.
                    if (shown.back() != c->RewardedText->text) shown.push_back(c->RewardedText->text);
                    return c->isLevelComplete;
                },
                10.0));
            EXPECT_EQ(shown, (std::vector<std::string>{"03", "02", "01", "00"}));
            EXPECT_FALSE(c->countDownPanel->activeSelf());
        }
        EXPECT_EQ(c->rewardedPanel->activeSelf(), rewarded);
        EXPECT_EQ(c->coinReward, rewarded ? 400 : 200);
        // The balance equals the reward because each round starts with no coins; the first round's
        // 200 must not carry over into the second.
        EXPECT_EQ(game::SaveData::Instance().Coins, rewarded ? 400 : 200);
        c->SkipDoubleReward(); // a late second callback pays nothing more
        EXPECT_EQ(game::SaveData::Instance().Coins, rewarded ? 400 : 200);
    }
}

TEST_F(LevelTest, PauseHoldsTheWalksAndResumeLetsThemFinish) {
    Level level = AddLevel({{StopType::Pick, 30, 1}, {StopType::Drop, 90, 1}});
    Begin();
    ASSERT_TRUE(DriveUntil([&] { return c->stopBus; }));
    GameObject* p = level.stops[0]->civillian[0].get();
    ASSERT_TRUE(RunUntil([&] { return Walking(p); }));
    // Half a second into a 1.5 s walk leaves about 1.0 s to go. The three paused seconds would
    // finish it if the walk ignored the time scale, and the 2 s limit after resuming leaves room
    // for the rest.
    Seconds(0.5);
    c->Pause();
    EXPECT_TRUE(c->UI.pausePanel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause);
    const Vec3 at = p->transform().position();
    Seconds(3.0);
    EXPECT_EQ(p->transform().position(), at);
    EXPECT_TRUE(c->stopBus);
    c->Resume();
    EXPECT_FALSE(c->UI.pausePanel->activeSelf());
    EXPECT_EQ(c->targetSpeed, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return !p->activeSelf(); }, 2.0));
    EXPECT_EQ(p->transform().position(), Vec3(1, 0, 30));
}

} // namespace
} // namespace pickup_test
