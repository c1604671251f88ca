/*
 * Drives TimeManager, which puts clock pickups on the traffic lanes ahead of the player's bus.
 * SpawnTimers fills timerList with six inactive pickups made from the template. After that a pass,
 * due every ten seconds or forced with PoolNow, moves one or two of them to lane markers 200 ahead
 * of the bus and activates them, going round the list by way of timerCount. Lanes and template
 * must be set before SpawnTimers, which is why the Pickups helper does the whole setup in that
 * order.
 */
#include "BusScene.h"

#include "game/gameplay/TimeManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace bus_test {
namespace {

using game::TimeManager;

// Four entries, so Pickups must not be asked for more than four lanes. The values are whole
// numbers that a float holds exactly, which lets the tests compare x with ==.
constexpr float kLaneX[] = {-6.0f, -2.0f, 2.0f, 6.0f};
constexpr float kLaneY = 1.0f;
constexpr float kLaneZ = 5.0f;

engine::Prefab ClockPickup() {
    // A prefab here is a function that builds a new object in the given scene at each call, so the
    // pickups made from it are separate objects.
    return [](engine::Scene& scene) {
        GameObject* g = scene.CreateGameObject("ClockPickup");
        g->tag = "Timer";
        g->AddComponent<engine::BoxCollider>(Vec3(2.0f))->isTrigger = true;
        return g;
    };
}

// The time mode's pickup placer with `lanes` lane markers and a player vehicle driving.
TimeManager* Pickups(BusScene& s, int lanes, bool withTemplate = true) {
    s.RealBus();
    GameObject* placer = s.scene().CreateGameObject("TimeManager");
    auto* pickups = placer->AddComponent<TimeManager>();
    for (int i = 0; i < lanes; ++i) {
        GameObject* marker = s.scene().CreateGameObject("Lane" + std::to_string(i));
        marker->transform().SetPosition(Vec3(kLaneX[i], kLaneY, kLaneZ));
        pickups->trafficLanes.emplace_back(marker);
    }
    if (withTemplate) pickups->timerTemplate = ClockPickup();
    // Gives the bus and the placer their first frames before the pickups are spawned.
    s.Frames(2);
    pickups->SpawnTimers();
    return pickups;
}

// The pickups in play, meaning the active ones. The pointers are borrowed from timerList and are
// valid only while those objects live.
std::vector<GameObject*> Out(const TimeManager* pickups) {
    std::vector<GameObject*> out;
    for (const auto& timer : pickups->timerList)
        if (timer && timer->activeSelf()) out.push_back(timer.get());
    return out;
}

TEST(BusClock, EveryTenSecondsOneOrTwoPickupsLandOnDistinctLanes200Ahead) {
    // Collects how many pickups a pass placed, over all seeds. The last check wants both 1 and 2
    // to have occurred, which a single seed might not show.
    std::set<std::size_t> counts;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        BusScene s(seed);
        TimeManager* pickups = Pickups(s, 4);
        ASSERT_EQ(pickups->timerList.size(), 6u);
        EXPECT_TRUE(pickups->startPooling);
        for (const auto& timer : pickups->timerList) EXPECT_EQ(timer->transform().parent(), &pickups->transform());
        EXPECT_TRUE(Out(pickups).empty());

        s.Seconds(9.9);
        EXPECT_TRUE(Out(pickups).empty()) << "seed " << seed;
        // Together with the 9.9 seconds before, this confines the first pass to between 9.9 and
        // 10.2 seconds.
        ASSERT_TRUE(s.Until([&] { return !Out(pickups).empty(); }, 0.3)) << "seed " << seed;
        // Read in the frame the pickups appear. A few frames later the bus would have moved on and
        // the tolerance of 0.001 would no longer hold.
        const float busZ = s.bus->transform().position().z;
        const std::vector<GameObject*> out = Out(pickups);
        counts.insert(out.size());
        ASSERT_LE(out.size(), 2u);
        std::set<float> lanes;
        for (GameObject* timer : out) {
            const Vec3 p = timer->transform().position();
            lanes.insert(p.x);
            EXPECT_TRUE(p.x == kLaneX[0] || p.x == kLaneX[1] || p.x == kLaneX[2] || p.x == kLaneX[3]) << p.x;
            EXPECT_FLOAT_EQ(p.y, kLaneY);
            EXPECT_NEAR(p.z, kLaneZ + busZ + 200.0f, 1e-3f);
        }
        EXPECT_EQ(lanes.size(), out.size()) << "never two on one lane";

        // Many more passes: each one's pickups stand on distinct lanes.
        for (int pass = 0; pass < 30; ++pass) {
            // Has to be read before PoolNow, which advances it: it is the list index of the pass's
            // first pickup. With 5 here and two placed, the pass used entries 5 and 0. randomCount
            // holds the number placed less one.
            const int first = pickups->timerCount;
            pickups->PoolNow();
            const int placed = pickups->randomCount + 1;
            ASSERT_LE(placed, 2);
            counts.insert(static_cast<std::size_t>(placed));
            std::set<float> passLanes;
            for (int k = 0; k < placed; ++k)
                passLanes.insert(pickups->timerList[static_cast<std::size_t>((first + k) % 6)]->transform().position().x);
            EXPECT_EQ(passLanes.size(), static_cast<std::size_t>(placed)) << "seed " << seed << " pass " << pass;
        }
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{1, 2}));
}

TEST(BusClock, SixPickupsAreReusedInTurn) {
    BusScene s;
    TimeManager* pickups = Pickups(s, 1);   // one lane: one pickup per pass
    std::vector<float> placedAt;
    // Passes 0 to 5 use the six entries once. Pass 6 takes entry 0 again and pass 7 entry 1, while
    // entry 2 keeps its place from pass 2.
    for (int pass = 0; pass < 8; ++pass) {
        s.Frames(5);   // the bus moves on between passes
        pickups->PoolNow();
        placedAt.push_back(kLaneZ + s.bus->transform().position().z + 200.0f);
        EXPECT_EQ(pickups->timerCount, (pass + 1) % 6);
    }
    ASSERT_EQ(pickups->timerList.size(), 6u);
    EXPECT_NEAR(pickups->timerList[0]->transform().position().z, placedAt[6], 1e-3f) << "the seventh moved the first";
    EXPECT_NEAR(pickups->timerList[1]->transform().position().z, placedAt[7], 1e-3f);
    EXPECT_NEAR(pickups->timerList[2]->transform().position().z, placedAt[2], 1e-3f);
    EXPECT_EQ(Out(pickups).size(), 6u);
}

// The world coming back toward the origin moves the lane markers with everything else; the
// pickups still land 200 ahead of the bus, not kilometres behind it.
TEST(BusClock, PickupsLandAheadOfTheBusAfterTheWorldComesBack) {
    BusScene s;
    TimeManager* pickups = Pickups(s, 1);
    for (int shift = 1; shift <= 2; ++shift) {
        // Takes the lane marker's z from 5 to -3995, and to -7995 on the second round. The
        // expected z still starts from the original 5, so a placer using the marker's current z
        // would miss by thousands.
        s.runner.world().ShiftOrigin(Vec3(0.0f, 0.0f, -4000.0f));
        s.Frames(1);
        pickups->PoolNow();
        // Each round makes one pass with one lane, so the first round used entry 0 and the second
        // entry 1.
        const GameObject* placed = pickups->timerList[static_cast<std::size_t>(shift - 1)].get();
        EXPECT_FLOAT_EQ(placed->transform().position().x, kLaneX[0]);
        EXPECT_NEAR(placed->transform().position().z, kLaneZ + s.bus->transform().position().z + 200.0f, 1e-2f)
            << "after shift " << shift;
    }
}

TEST(BusClock, NothingIsPlacedWhilePausedOrWithoutLanesOrTemplate) {
    {
        BusScene s;
        TimeManager* pickups = Pickups(s, 4);
        engine::Time::timeScale = 0.0f;
        // Long enough for two passes if the timer ran on. poolDelay still at zero shows that it
        // doesn't advance while time is stopped.
        s.Seconds(25.0);
        EXPECT_TRUE(Out(pickups).empty());
        EXPECT_EQ(pickups->poolDelay, 0.0f);
    }
    {
        BusScene s;
        testing_support::LogCapture log;
        TimeManager* pickups = Pickups(s, 0);
        // Covers two due passes, at 10 and 20 seconds, yet the warning may appear only once.
        s.Seconds(21.0);
        EXPECT_TRUE(Out(pickups).empty());
        EXPECT_EQ(log.Count("TimeManager: no lane markers; clock pickups are not placed"), 1);
    }
    {
        BusScene s;
        // The capture must exist before Pickups runs, because the missing template is reported
        // during that setup.
        testing_support::LogCapture log;
        TimeManager* pickups = Pickups(s, 4, false);
        EXPECT_TRUE(pickups->timerList.empty());
        EXPECT_TRUE(log.Has("TimeManager: no clock pickup template; the time mode has no pickups"));
        // Passes the ten second mark with an empty list; timerCount staying at 0 shows that no
        // pass went through it.
        s.Seconds(11.0);
        EXPECT_EQ(pickups->timerCount, 0);
    }
}

} // namespace
} // namespace bus_test
