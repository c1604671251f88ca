/*
 * Plays whole runs of the highway game without a window and checks what the player sees against
 * what is booked, saved and logged. Each test starts a run through the fixture, which fills in the
 * controller, bus and body pointers, then presses buttons by name or moves cars and bodies to set
 * up one moment. Waiting goes through the fixture's frame, second and condition helpers on the
 * engine's own clock. Game time stops when the time scale is 0 while real time goes on, so each
 * measured delay must be read from the clock it runs on. The small helpers first turn labels,
 * stored progress and the events file into plain values.
 */
#include "e2e/HighwayFixture.h"

#include "app/Autopilot.h"
#include "engine/storage/Json.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/ads/MyAdsManager.h"
#include "game/ads/Zarn_AdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/gameplay/TimeManager.h"
#include "game/traffic/PoliceCarChase.h"

#include <fstream>
#include <string>
#include <vector>

namespace highway_e2e {
namespace {

using game::AnalyticsEvents;

// An empty reference gives a marker text, so the comparison fails with a readable message instead
// of a null dereference.
std::string Shown(const engine::Ref<engine::Text>& label) { return label ? label->text : "<no label>"; }

// Looks the object up by name on each call, so it keeps working after a scene reload has replaced
// the labels. A missing object or text component gives a marker that names it.
std::string TextOf(const char* objectName) {
    GameObject* g = UiInput::Find(objectName);
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no text " + std::string(objectName) + ">";
}

// The saved progress as the settings store holds it.
engine::Json SavedProgress() {
    // Reads the stored string and not SaveData in memory, so a check on it proves that progress
    // was really written out. A missing or unparsable entry gives a default Json.
    auto parsed = engine::JsonParse(engine::Prefs::GetString(game::Zarn_SaveLoad::kPrefsKey, ""));
    return parsed ? *parsed : engine::Json();
}

// Names of the events written to analytics.jsonl with the value they carry under their own name.
std::vector<std::pair<std::string, std::string>> WrittenEvents(const std::filesystem::path& file) {
    // The file is read afresh on each call, one JSON object per line. A file that does not exist
    // yet gives an empty list, which lets a test check that nothing has been written so far.
    std::vector<std::pair<std::string, std::string>> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = engine::JsonParse(line);
        // Lines that do not parse or carry no name are skipped, so a half-written line does not
        // stop the read.
        if (!j || !j->contains("name")) continue;
        const std::string name = (*j)["name"].get<std::string>();
        std::string value;
        // The value sits in params under the event's own name; without such an entry it stays
        // empty and the event is still listed.
        if (j->contains("params") && (*j)["params"].contains(name)) value = (*j)["params"][name].get<std::string>();
        events.emplace_back(name, value);
    }
    return events;
}

// Name and value must both match exactly.
bool Written(const std::filesystem::path& file, const std::string& name, const std::string& value) {
    for (const auto& [n, v] : WrittenEvents(file))
        if (n == name && v == value) return true;
    return false;
}

// The pop-up's text for an amount: 30 gives "+30".
std::string Plus(int coins) {
    std::string text(1, '+');
    text += std::to_string(coins);
    return text;
}

// Heading in degrees, 0 along +z and positive towards +x: a forward of (0.5, 0, 0.866) gives about
// 30.
float Yaw(const GameObject* g) {
    const Vec3 f = g->transform().forward();
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

// ---------------------------------------------------------------------------------------------

TEST_F(HighwayFlow, OneWayRunBooksTenCoinsPerPassAndWritesItsCompletionEventsLater) {
    // A returning player with coins in the save.
    SaveData::Instance().Coins = 50;
    // The 50 goes to the store and memory is then cleared, so finding 50 after start-up can only
    // come from loading it.
    game::Zarn_SaveLoad::SaveProgress();
    SaveData::Instance().Coins = 0;

    Start(0);
    ASSERT_TRUE(WaitForAnalytics()) << "the analytics check never answered";
    EXPECT_EQ(SaveData::Instance().Coins, 50) << "start-up loads the saved progress";
    app::Autopilot pilot(*c);

    // Every coin pop-up shows what the passes since the last one earned, 0.2 s after the first.
    int pending = 0, popups = 0, summed = 0;
    double firstPassAt = 0.0;
    int lastCount = 0;
    // Drives until there are 8 passes and at least one pop-up shared by several, or until 90 s
    // have gone by. The checks after the loop tell which of these ended it.
    while (engine::Time::realtimeSinceStartup < 90.0 && (c->trafficCount < 8 || summed == 0)) {
        pilot.Step();
        Frames(1);
        if (c->trafficCount > lastCount) {
            // Only the first unpaid pass starts the stopwatch; later ones join the same pop-up
            // without restarting its delay.
            if (pending == 0) firstPassAt = engine::Time::time;
            pending += c->trafficCount - lastCount;
            lastCount = c->trafficCount;
        }
        // canUpdate being false while passes are pending is taken as the moment the pop-up has
        // come out. Three pending passes must then show "+30", and the count starts again from
        // zero.
        if (pending > 0 && !c->canUpdate) {
            ++popups;
            if (pending > 1) ++summed;
            EXPECT_EQ(Shown(c->gameplay_UI.plusCoins), Plus(10 * pending));
            const double waited = engine::Time::time - firstPassAt;
            // The pass and the pop-up are both seen only at frame ends, so one frame of 0.02 s is
            // allowed either way: 0.18 to 0.22 s for a delay of 0.2 s.
            EXPECT_GE(waited, Zarn_GameController::kCoinPopupDelay - kFrame - 1e-4);
            EXPECT_LE(waited, Zarn_GameController::kCoinPopupDelay + kFrame + 1e-4);
            pending = 0;
        }
    }
    ASSERT_GE(c->trafficCount, 5) << "the autopilot passes traffic";
    EXPECT_GT(popups, 0);
    EXPECT_GT(summed, 0) << "passes within 0.2 s of each other share one pop-up";
    EXPECT_EQ(c->coinCount, 10 * c->trafficCount);
    EXPECT_EQ(SaveData::Instance().Coins, 50) << "coins are booked at the end of the run, not while driving";

    // Off the road: the run ends and is booked.
    body->SetPosition(Vec3(17.5f, BusAt().y, BusAt().z));
    ASSERT_TRUE(Until([&] { return c->isEnd; }, 4.0));
    // Read again after the end, because another pass may have counted since the loop stopped. All
    // the sums below use this final number.
    const int passes = c->trafficCount;
    EXPECT_EQ(c->coinCount, 10 * passes);
    EXPECT_EQ(SaveData::Instance().Coins, 50 + 10 * passes);
    EXPECT_EQ(SavedProgress().value("Coins", -1), 50 + 10 * passes);
    EXPECT_TRUE(c->gameplay_UI.levelCompletePanel->activeSelf());
    EXPECT_EQ(Shown(c->gameplay_UI.levelScore), std::to_string(passes));
    EXPECT_EQ(Shown(c->gameplay_UI.levelCompleteCoins), std::to_string(10 * passes));
    EXPECT_EQ(Shown(c->gameplay_UI.totalCoin), std::to_string(50 + 10 * passes));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);

    // The bridge holds every event 0.6 s of real time before it reaches the file.
    const auto file = runner->dataDir() / engine::AnalyticsService::kEventsFileName;
    const std::string mode = *AnalyticsEvents::GameplayMode(0, AnalyticsEvents::Phase::Completed);
    const std::string env = *AnalyticsEvents::GameplayEnvironment(0, AnalyticsEvents::Phase::Completed);
    // The two looks at the file, at about 0.5 s and 0.7 s after the end, bracket the 0.6 s hold.
    // Game time is stopped by now, so the hold has to run on real time.
    Seconds(0.5);
    EXPECT_FALSE(Written(file, mode, "completed"));
    Seconds(0.2);
    EXPECT_TRUE(Written(file, mode, "completed")) << mode;
    EXPECT_TRUE(Written(file, env, "completed")) << env;

    // Nothing more is booked while the result stands.
    Seconds(2.0);
    EXPECT_EQ(SaveData::Instance().Coins, 50 + 10 * passes);
}

// Runs the same approach twice, once with the button held and once with it let go early, to show
// that a waiting tap lives only as long as the finger is down.
TEST_F(HighwayFlow, LaneChangeTapWaitsForAVehicleWithinFortyWhileTheFingerIsDown) {
    struct Case {
        const char* what;
        bool liftEarly;
    };
    for (const Case& k : {Case{"finger kept down", false}, Case{"finger lifted before", true}}) {
        SCOPED_TRACE(k.what);
        // Each case gets a new game and data folder. The fixture's pointers belong to the old run
        // until Start sets them again.
        Restart(false);
        Start(0);
        // The gap is measured from the bus's nose, so the tail starts more than 48 units from its
        // pivot, out of reach of the rays.
        TrafficVehicle* car = CarAhead(48.0f, 11.0f);
        ASSERT_NE(car, nullptr);
        Frames(2);

        ASSERT_TRUE(UiInput::Hold("LaneChangeBtn"));
        Frames(10);
        EXPECT_TRUE(GameManager::Instance().isPointerDown) << "nobody within 40: the tap waits";
        EXPECT_FALSE(car->canChangeLane);
        if (k.liftEarly) {
            ASSERT_TRUE(UiInput::Release("LaneChangeBtn"));
        }

        // The result is kept and not asserted, since for the lifted finger running into the 6 s
        // limit is the expected outcome.
        const bool fired = Until([&] { return car->canChangeLane; }, 6.0);
        if (k.liftEarly) {
            EXPECT_FALSE(fired);
            EXPECT_FALSE(GameManager::Instance().isPointerDown);
            continue;
        }
        ASSERT_TRUE(fired);
        EXPECT_FALSE(GameManager::Instance().isPointerDown) << "one tap, one lane change";
        // The rays start at the bus's pivot and reach 40 units.
        const float reach = car->transform().position().z - HalfLength(car->gameObject()) - BusAt().z;
        // Pivot to tail must lie just inside the limit. With the bus at 0, a car centred at 42 and
        // 2.5 half its length, the reach is 39.5, which fits between 39 and 40. The lower bound
        // shows that the change came as soon as the car was in reach.
        EXPECT_LE(reach, game::EndlessVehicleControl::kRayLength);
        EXPECT_GT(reach, game::EndlessVehicleControl::kRayLength - 1.0f);
        EXPECT_NE(car->changingLines, TrafficVehicle::ChangingLines::Straight);
        ASSERT_TRUE(UiInput::Release("LaneChangeBtn"));

        // The car was put down at the bus's x, so the bus marks the lane it leaves. The distance
        // is taken without its sign because the car may move to either side.
        const float laneX = BusAt().x;
        ASSERT_TRUE(Until([&] { return !car->canChangeLane; }, 8.0));
        EXPECT_NEAR(std::fabs(car->transform().position().x - laneX), 4.0f, 0.3f) << "the car moved one lane over";
        EXPECT_EQ(bus->lives, 3) << "the lane is clear before the bus arrives";
    }
}

TEST_F(HighwayFlow, CrashesCostLivesOutsideTheCoolDownAndTheFourthEndsTheRunWithoutAds) {
    Start(0);
    // A precondition: with a video on offer, the last crash could lead to a revive panel instead
    // of the result.
    ASSERT_FALSE(game::Zarn_AdsManager::IsVideoAvailable()) << "offline, no video can be offered";
    EXPECT_EQ(TextOf("LivesText"), "3");

    // One crash from start to finish: a standing car is put 0.3 in front of the nose, and its
    // object going inactive is taken as the hit. The extra frame lets the lives label catch up.
    // EXPECT_NE does not stop the lambda, so the wait checks the car for null itself.
    auto crash = [&] {
        TrafficVehicle* car = CrashIntoCar();
        EXPECT_NE(car, nullptr);
        const bool met = car && Until([&] { return !car->gameObject()->activeSelf(); }, 2.0);
        EXPECT_TRUE(met) << "the bus never met the car put in front of it";
        Frames(1);
    };

    crash();
    EXPECT_EQ(bus->lives, 2);
    EXPECT_EQ(TextOf("LivesText"), "2");
    EXPECT_TRUE(bus->isCool);
    const double firstAt = engine::Time::time;

    // Inside the 3 s cool-down a crash costs nothing.
    Seconds(1.0);
    crash();
    EXPECT_EQ(bus->lives, 2);
    ASSERT_TRUE(Until([&] { return !bus->isCool; }, 3.0));
    // Measured from the first crash, which also shows that the ignored one did not restart the
    // cool-down; that would have put its end more than a second later.
    EXPECT_NEAR(engine::Time::time - firstAt, game::EndlessVehicleControl::kCoolDown, 0.1);

    for (int expected : {1, 0}) {
        crash();
        EXPECT_EQ(bus->lives, expected);
        EXPECT_EQ(TextOf("LivesText"), std::to_string(expected));
        // The cool-down must be over before the next crash, or that one would cost nothing and the
        // count would be off.
        ASSERT_TRUE(Until([&] { return !bus->isCool; }, 4.0));
    }
    // Having 0 lives is not yet the end: the run goes on until another counted crash.
    EXPECT_FALSE(c->isTrafficHit);
    EXPECT_FALSE(c->isEnd);

    // The fourth counted crash: no life left, no video to revive with, straight to the result.
    const int coinsBefore = SaveData::Instance().Coins;
    crash();
    EXPECT_EQ(bus->lives, 0);
    bool offerSeen = false;
    const bool ended = Until(
        [&] {
            // The flag stays set once an offer panel has been seen, so a panel that opens and
            // closes again before the result is not missed.
            offerSeen = offerSeen || c->reviveInterstitialPanel->activeSelf() || c->rewardedInterstitialPanel->activeSelf();
            return c->isEnd;
        },
        4.0);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(offerSeen);
    EXPECT_TRUE(c->gameplay_UI.levelCompletePanel->activeSelf());
    EXPECT_FALSE(c->gameplay_UI.brokenGlass->activeSelf());
    EXPECT_EQ(TextOf("CrashedText"), "CRASHED!");
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // The run's own coins are read after the end and added to the earlier total, so the check
    // holds whatever number of passes the run made.
    EXPECT_EQ(SaveData::Instance().Coins, coinsBefore + c->coinCount);
    EXPECT_EQ(SavedProgress().value("Coins", -1), coinsBefore + c->coinCount);
}

TEST_F(HighwayFlow, SteeringOffTheRoadIntoTheDeadZoneEndsTheRun) {
    Start(0);
    // The touch buttons, chosen in the pause menu's settings.
    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    // The settings lie behind the pause, so they are closed first and the pause second; the run
    // must be going again before any steering.
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    ASSERT_TRUE(UiInput::Click("TouchControlBtn"));
    ASSERT_TRUE(UiInput::Click("CloseSettingsBtn"));
    ASSERT_TRUE(UiInput::Click("ResumeBtn"));
    ASSERT_EQ(SaveData::Instance().ControlMode, 0);
    Frames(1);   // the scheme's buttons show with the next frame

    // Head off to the right, then let go and run on.
    ASSERT_TRUE(UiInput::Hold("SteerRightBtn"));
    // The wait also ends if the bus is already finished, in case it leaves the road before its
    // heading reaches 25 degrees.
    ASSERT_TRUE(Until([&] { return Yaw(busObject) > 25.0f || bus->isFinished; }, 5.0));
    ASSERT_TRUE(UiInput::Release("SteerRightBtn"));
    ASSERT_TRUE(Until([&] { return bus->isFinished; }, 5.0)) << "bus at x " << BusAt().x;

    EXPECT_GT(BusAt().x, 6.0f) << "well right of its lane at x 2";
    EXPECT_TRUE(GameManager::Instance().showStats);
    // A kinematic body no longer answers to forces, and control is off as well, so the bus stays
    // out of play while the end delay runs.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(busObject->GetComponent<engine::VehicleController>()->canControl);
    // Leaving the road ends the run without costing a life.
    EXPECT_EQ(bus->lives, 3);
    Frames(1);
    EXPECT_TRUE(UiInput::Find("OffRoadText")->activeInHierarchy()) << "told at once, lives or not";
    // Taken a frame after the finish was seen, so the measured delay comes out about 0.02 s short;
    // the tolerance of 0.05 covers that.
    const double at = engine::Time::time;

    ASSERT_TRUE(Until([&] { return c->isEnd; }, 3.0));
    EXPECT_NEAR(engine::Time::time - at, game::EndlessVehicleControl::kEndDelay, 0.05);
    EXPECT_TRUE(c->gameplay_UI.levelCompletePanel->activeSelf());
    EXPECT_EQ(TextOf("CrashedText"), "OFF ROAD");
    EXPECT_EQ(SavedProgress().value("ControlMode", -1), 0);
}

// Lets the countdown run out while counting every pickup the bus takes, then compares the length
// of the run with the seconds those pickups bought.
TEST_F(HighwayFlow, TimeModeEndsAtZeroWithTimesUpAndAPickupBuysTenSeconds) {
    Start(2);
    game::TimeManager* clocks = c->timeManager.get();
    ASSERT_NE(clocks, nullptr);
    EXPECT_TRUE(UiInput::Find("TimerDisplay")->activeSelf());
    const double startedAt = engine::Time::realtimeSinceStartup;

    // With about half the minute left, a pickup on the bus's path.
    ASSERT_TRUE(Until([&] { return c->totalMinutes == 0 && c->totalSeconds <= 30; }, 40.0));
    // The label pads to two digits and this expected text does not, which matches only because the
    // wait ends with the seconds still at two digits.
    EXPECT_EQ(TextOf("LevelTimeText"), "00 : " + std::to_string(c->totalSeconds));
    ASSERT_FALSE(clocks->timerList.empty());
    // An existing pickup is moved and switched on, so the manager's list keeps its size and the
    // indexes used below stay valid.
    GameObject* pickup = clocks->timerList.back().get();
    pickup->transform().SetPosition(Vec3(BusAt().x, 0.0f, BusAt().z + 30.0f));
    pickup->SetActive(true);
    const double placedAt = engine::Time::realtimeSinceStartup;

    // Every pickup the bus takes, the one put in its path and any it meets on its own lane,
    // buys ten seconds.
    auto left = [&] { return c->totalMinutes * 60 + c->totalSeconds; };
    // Holds which pickups were active before each frame. One that was active and is inactive
    // afterwards counts as taken; the list is refreshed every frame, so a pickup that comes back
    // can count again.
    std::vector<bool> wasActive(clocks->timerList.size());
    int taken = 0;
    bool placedTaken = false;
    // The 300 s limit ends the loop if pickups keep the clock from ever reaching zero, and the
    // assertion after it then fails.
    while (!c->isEnd && engine::Time::realtimeSinceStartup - startedAt < 300.0) {
        for (std::size_t i = 0; i < wasActive.size(); ++i) wasActive[i] = clocks->timerList[i]->activeSelf();
        const int before = left();
        Frames(1);
        int now = 0;
        for (std::size_t i = 0; i < wasActive.size(); ++i)
            if (wasActive[i] && !clocks->timerList[i]->activeSelf()) ++now;
        if (now == 0) continue;
        taken += now;
        // The clock may tick down within the same frame, so one second less is allowed: 25 left
        // and one pickup must give 34 or 35.
        EXPECT_GE(left(), before + 10 * now - 1) << "at " << engine::Time::realtimeSinceStartup;
        EXPECT_LE(left(), before + 10 * now);
        if (!placedTaken && !pickup->activeSelf()) {
            placedTaken = true;
            EXPECT_LT(engine::Time::realtimeSinceStartup - placedAt, 4.0);
        }
    }
    ASSERT_TRUE(c->isEnd);
    EXPECT_TRUE(placedTaken) << "the bus never reached the pickup put in its path";
    const double lasted = engine::Time::realtimeSinceStartup - startedAt;
    // One minute plus ten seconds a pickup: two pickups mean about 80 s. The 1.5 s of slack takes
    // in the start-up time before the stopwatch began.
    EXPECT_NEAR(lasted, 60.0 + 10.0 * taken, 1.5) << taken << " pickups";
    EXPECT_EQ(TextOf("LevelTimeText"), "00 : 00");
    EXPECT_TRUE(c->timeBased);
    EXPECT_TRUE(c->gameplay_UI.levelCompletePanel->activeSelf());
    EXPECT_EQ(TextOf("CrashedText"), "TIMES UP!");
    // The save is new, so its total must equal this run's coins alone.
    EXPECT_EQ(SavedProgress().value("Coins", -1), c->coinCount);
}

TEST_F(HighwayFlow, PauseAndResumeInvertTheClocksPauseFlag) {
    Start(2);
    Seconds(3.0);
    EXPECT_FALSE(c->timerPaused);
    const std::string shown = TextOf("LevelTimeText");
    const Vec3 held = BusAt();

    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    EXPECT_TRUE(c->timerPaused);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // Five seconds are run with the time scale at 0, long enough for a clock that ignored the
    // pause to show another number.
    Seconds(5.0);
    EXPECT_EQ(TextOf("LevelTimeText"), shown) << "the clock holds while paused";
    EXPECT_LT(engine::Distance(BusAt(), held), 0.5f);

    ASSERT_TRUE(UiInput::Click("ResumeBtn"));
    EXPECT_FALSE(c->timerPaused);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    const int left = c->totalMinutes * 60 + c->totalSeconds;
    // The extra 0.05 s lets the third tick land before the clock is read: from 55 it must show 52.
    Seconds(3.05);
    EXPECT_EQ(c->totalMinutes * 60 + c->totalSeconds, left - 3);
}

// Runs below and above the speed limit, first with the chase off and then with it on, so the same
// speed is seen both without and with a police car.
TEST_F(HighwayFlow, PoliceJoinAboveSpeedThirtyOnlyWhenTheChaseIsOn) {
    for (bool chase : {false, true}) {
        SCOPED_TRACE(chase ? "chase on" : "chase off");
        Restart(false);
        Start(chase ? 4 : 0, chase);
        GameObject* police = c->policeCar.get();
        ASSERT_NE(police, nullptr);

        // Below 30 nothing comes.
        body->SetVelocity(Vec3(0.0f, 0.0f, 20.0f));
        Seconds(4.0);
        EXPECT_FALSE(c->isChasing);
        EXPECT_FALSE(police->activeSelf());

        body->SetVelocity(Vec3(0.0f, 0.0f, 35.0f));
        Frames(2);
        // isChasing turns true in both cases, even with the chase off, so it only tells that the
        // speed was reached. Whether the police come shows in the car's active state.
        EXPECT_TRUE(c->isChasing);
        const double at = engine::Time::realtimeSinceStartup;
        // Four seconds is twice the expected delay of 2 s, so with the chase off a timeout is good
        // evidence that no car is coming.
        const bool joined = Until([&] { return police->activeSelf(); }, 4.0);
        EXPECT_EQ(joined, chase);
        if (!chase) continue;
        EXPECT_NEAR(engine::Time::realtimeSinceStartup - at, 2.0, 0.1);
        EXPECT_TRUE(c->chaseText->activeSelf());
        EXPECT_LT(police->transform().position().z, BusAt().z);
        ASSERT_NE(game::PoliceCarChase::Instance(), nullptr);
        EXPECT_EQ(game::PoliceCarChase::Instance()->chaseSpeed, 30.0f);
        // The chaser gets one frame after it appears before its target is read.
        Frames(1);
        EXPECT_EQ(game::PoliceCarChase::Instance()->playerCar.get(), busObject) << "the chaser follows the run's bus";
    }
}

TEST_F(HighwayFlow, PoliceContactCostsALifeAndHoldsTheChaserForFiveRealSeconds) {
    Start(4, true);
    GameObject* police = c->policeCar.get();
    body->SetVelocity(Vec3(0.0f, 0.0f, 35.0f));
    ASSERT_TRUE(Until([&] { return police->activeSelf(); }, 4.0));
    game::PoliceCarChase* chaser = game::PoliceCarChase::Instance();
    ASSERT_NE(chaser, nullptr);
    Frames(5);

    // The police car rams the bus from behind.
    auto* policeBody = police->GetComponent<engine::Rigidbody>();
    // The centres are set 0.4 closer than the two half lengths together, so the boxes overlap at
    // once: with halves of 6 and 2.5, the police car sits 8.1 behind the bus's centre.
    policeBody->SetPosition(Vec3(BusAt().x, police->transform().position().y,
                                 BusAt().z - HalfLength(busObject) - HalfLength(police) + 0.4f));
    // The start of the bus's cool-down is the sign of contact, and the five seconds are counted
    // from here.
    ASSERT_TRUE(Until([&] { return bus->isCool; }, 1.0)) << "no contact";
    const double at = engine::Time::realtimeSinceStartup;
    EXPECT_EQ(bus->lives, 2);
    EXPECT_EQ(chaser->chaseSpeed, 0.0f);

    // Seconds spent on the pause panel count for the chaser, not for the bus's cool-down.
    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    Seconds(2.5);
    ASSERT_TRUE(UiInput::Click("ResumeBtn"));
    // Waits only for what is left up to 4.9 s after the contact, whatever the pause took. This
    // look and the one 0.2 s later, at 5.1 s, bracket the five-second hold.
    Seconds(4.9 - (engine::Time::realtimeSinceStartup - at));
    EXPECT_EQ(chaser->chaseSpeed, 0.0f);
    Seconds(0.2);
    EXPECT_EQ(chaser->chaseSpeed, 30.0f);
    // About 2.5 of the 5.1 s were spent paused, so only some 2.6 s of the 3 s cool-down have
    // passed in game time.
    EXPECT_TRUE(bus->isCool) << "the cool-down runs in game time and is not over yet";
}

TEST_F(HighwayFlow, RetryReplaysTheLevelAndNextLevelMovesOn) {
    // Captures by reference, so after a reload it acts on the new body and controller. A failed
    // ASSERT in here leaves only the lambda, not the test.
    auto endRun = [&] {
        body->SetPosition(Vec3(17.5f, BusAt().y, BusAt().z));
        ASSERT_TRUE(Until([&] { return c->isEnd; }, 4.0));
    };
    Start(0);
    Seconds(1.0);
    endRun();
    EXPECT_FALSE(UiInput::Find("NextLevelBtn")->activeSelf()) << "level 2 is not open";
    EXPECT_EQ(TextOf("CrashedText"), "OFF ROAD");
    const int booked = SaveData::Instance().Coins;
    // Set in memory between the first result and the retry, so the next result can offer the
    // button that was hidden here.
    SaveData::Instance().LevelsUnlocked = 2;   // as a win of level 1 would have left it

    struct Step {
        const char* button;
        int level;   // selectedLevel after the press
    };
    // The order matters: retry must keep level 0 before the next button moves on to 1. Each round
    // ends its run again to bring back the result panel, where the following button is.
    for (const Step& s : {Step{"CompleteRetryBtn", 0}, Step{"NextLevelBtn", 1}}) {
        SCOPED_TRACE(s.button);
        // A plain pointer could not tell when its controller is gone. The reference turns empty
        // once the old scene is destroyed, so the wait below cannot take the old controller for
        // the new one.
        const engine::Ref<Zarn_GameController> old(c);
        ASSERT_TRUE(UiInput::Click(s.button));
        EXPECT_TRUE(c->gameplay_UI.loadingPanel->activeSelf());
        ASSERT_TRUE(Until([&] { return !old && Controller(); }, 5.0));
        ASSERT_TRUE(AwaitBus(5.0));
        // The pointers are fetched anew as Start does it, but without calling Start, which would
        // set the level and load the scene itself and so hide what the button did.
        c = Controller();
        busObject = c->playerVehicle.get();
        bus = busObject->GetComponent<EndlessVehicleControl>();
        body = busObject->GetComponent<engine::Rigidbody>();
        Seconds(0.6);

        EXPECT_EQ(GameManager::Instance().selectedLevel, s.level);
        EXPECT_EQ(c->currentLevel, s.level);
        EXPECT_EQ(TextOf("LevelText"), std::to_string(s.level + 1));
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_FALSE(c->gameplay_UI.levelCompletePanel->activeSelf());
        EXPECT_EQ(bus->lives, 3);
        EXPECT_EQ(c->coinCount, 0);
        // The expected sum is from the first run and is not updated, so it also relies on the
        // retried run ending before it earns a coin.
        EXPECT_EQ(SaveData::Instance().Coins, booked) << "the save survives the reload";
        const Vec3 spawn = c->gameplay_Level_Props[static_cast<std::size_t>(s.level)].spawnPoint->transform().position();
        EXPECT_NEAR(BusAt().x, spawn.x, 0.5f);
        // The bus has been driving for a moment since it appeared, so it must be ahead of its
        // spawn point, but by less than 30.
        EXPECT_GT(BusAt().z, spawn.z);
        EXPECT_LT(BusAt().z, spawn.z + 30.0f);
        endRun();
    }
    EXPECT_TRUE(log.HasContaining(*AnalyticsEvents::GameplayMode(0, AnalyticsEvents::Phase::Replay)));
    EXPECT_TRUE(log.HasContaining(AnalyticsEvents::kGameplayToNextLevel));
}

// Presses the switcher through a full round, checking memory, save, input mode, icon and marks
// after each press, then starts the game again on the same data folder.
TEST_F(HighwayFlow, ControlSwitcherCyclesTheSchemesAndTheSaveKeepsTheChoice) {
    Start(0);
    ASSERT_EQ(SaveData::Instance().ControlMode, 2) << "a new player starts on tilt";
    struct Expect {
        int mode;
        engine::MobileInputMode input;
        // A pointer to a member names the sprite field, and the sprite itself is read from the
        // current controller when it is compared.
        std::string Zarn_GameController::*icon;
    };
    // The first press leads from 2 to 0, and the fourth shows the cycle closing. It ends on 0 on
    // purpose: a new player starts on 2, so after the restart 0 can only be the saved choice.
    const Expect cycle[] = {{0, engine::MobileInputMode::TouchButtons, &Zarn_GameController::touchSprite},
                            {1, engine::MobileInputMode::SteeringWheel, &Zarn_GameController::steeringSprite},
                            {2, engine::MobileInputMode::Tilt, &Zarn_GameController::tiltSprite},
                            {0, engine::MobileInputMode::TouchButtons, &Zarn_GameController::touchSprite}};
    for (const Expect& e : cycle) {
        ASSERT_TRUE(UiInput::Click("ControlSwitcher"));
        EXPECT_EQ(SaveData::Instance().ControlMode, e.mode);
        EXPECT_EQ(SavedProgress().value("ControlMode", -1), e.mode);
        EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, e.input);
        EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, c->*e.icon);
        // The first child of each control button is its mark, and only the one whose index equals
        // the mode may be showing.
        for (std::size_t i = 0; i < c->controlBtns.size(); ++i)
            EXPECT_EQ(c->controlBtns[i]->transform().GetChild(0)->gameObject()->activeSelf(),
                      static_cast<int>(i) == e.mode)
                << e.mode << " mark " << i;
    }

    // The next run of the game starts with the saved choice.
    Restart(true);
    Start(0);
    // The choice must reach the save data, the vehicle input and the icon; loading the number
    // alone would leave the controls on another scheme.
    EXPECT_EQ(SaveData::Instance().ControlMode, 0);
    EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, engine::MobileInputMode::TouchButtons);
    EXPECT_EQ(c->gameplay_UI.controlSwitcher->sprite, c->touchSprite);
}

} // namespace
} // namespace highway_e2e
