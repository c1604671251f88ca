#include "scenes/traffic/TrafficScene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace traffic_test {
namespace {

using LaneType = TrafficSpawner::LaneType;

// Listed vehicles grouped by row z, each row's lanes in listing order.
std::map<float, std::vector<int>> Rows(const TrafficSpawner& traffic) {
    std::map<float, std::vector<int>> rows;
    for (auto& v : traffic.vehicleSpawned) rows[Z(v.get())].push_back(LaneOf(X(v.get())));
    return rows;
}

// Places the first wave as if the target stood kFirstRowAhead short of `firstRowZ`, then puts the
// target back at the origin, so the rows stand at firstRowZ, +100, ... with the player far behind.
void SpawnWithFirstRowAt(scenes::HighwayRoad& road, float firstRowZ) {
    road.target->transform().SetPosition(Vec3(0, 0, firstRowZ - TrafficSpawner::kFirstRowAhead));
    road.traffic->InitializeSpawning();
    road.target->transform().SetPosition(Vec3(0.0f));
}

TEST(TrafficSpawner, FirstWaveStandsJustAheadOfTheTargetOnDistinctLanes) {
    const float ahead = TrafficSpawner::kFirstRowAhead;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Close enough that a run meets its first car within seconds.
        ASSERT_LE(ahead, 150.0f);
        TrafficScene t(seed);
        const float targetZ = seed % 2 ? 0.0f : 260.0f;
        auto road = t.Highway({.start = false});
        road.track->SpawnInitialTracks();
        road.target->transform().SetPosition(Vec3(2.0f, 0.0f, targetZ));
        road.traffic->InitializeSpawning();
        const TrafficSpawner& traffic = *road.traffic;
        auto rows = Rows(traffic);
        std::vector<float> zs;
        for (auto& [z, lanes] : rows) zs.push_back(z);
        const float first = targetZ + ahead;
        EXPECT_EQ(zs, (std::vector<float>{first, first + 100, first + 200, first + 300})) << "seed " << seed;
        ASSERT_EQ(traffic.vehiclesInRow.size(), 4u);
        int row = 0;
        for (auto& [z, lanes] : rows) {
            EXPECT_EQ(static_cast<int>(lanes.size()), traffic.vehiclesInRow[static_cast<std::size_t>(row++)]);
            EXPECT_GE(lanes.size(), 1u);
            EXPECT_LE(lanes.size(), 3u);
            std::set<int> distinct(lanes.begin(), lanes.end());
            EXPECT_EQ(distinct.size(), lanes.size()) << "seed " << seed << " row " << z;
            EXPECT_FALSE(distinct.count(-1)) << "a car off the lane centres";
        }
        std::set<GameObject*> objects;
        for (auto& v : traffic.vehicleSpawned) {
            EXPECT_TRUE(v->activeSelf());
            objects.insert(v.get());
        }
        EXPECT_EQ(objects.size(), traffic.vehicleSpawned.size()) << "a vehicle listed twice";
    }
}

TEST(TrafficSpawner, LeavesAVehicleUntilItIsFiftyBehind) {
    TrafficScene t;
    auto road = t.Highway({.start = false});
    road.track->SpawnInitialTracks();
    SpawnWithFirstRowAt(road, 500.0f);
    TrafficScene::Hold();
    const std::size_t firstRow = Rows(*road.traffic).begin()->second.size();
    road.target->transform().SetPosition(Vec3(0, 0, 500.0f + 49.9f));
    t.Frames(3);
    ASSERT_EQ(Rows(*road.traffic).count(500.0f), 1u);
    EXPECT_EQ(Rows(*road.traffic)[500.0f].size(), firstRow);
    road.target->transform().SetPosition(Vec3(0, 0, 500.0f + 50.0f));
    t.Frames(4);
    // Gone from z = 500 (a freed car may come straight back in the new row far ahead).
    EXPECT_EQ(Rows(*road.traffic).count(500.0f), 0u);
    for (auto& v : road.traffic->vehicleSpawned) EXPECT_GE(Z(v.get()), 600.0f);
}

TEST(TrafficSpawner, PassedVehiclesOfAnyRowBuyRowsThroughTheQueue) {
    TrafficScene t;
    auto road = t.Highway({.start = false});
    TrafficSpawner& traffic = *road.traffic;
    traffic.minSpawnCointInRow = 2;   // every row exactly two cars
    traffic.maxSpawnCointInRow = 3;
    traffic.initialSpawnCount = 3;
    SpawnWithFirstRowAt(road, 500.0f);
    TrafficScene::Hold();
    traffic.vehiclesInRow = {2, 3, 1};

    struct Step {
        float targetZ;
        std::vector<int> queue;
        int passed;
        std::vector<float> rowZ;
    };
    const Step steps[] = {
        // Two passed: the oldest queued size (2) is reached, one row comes at the front.
        {550, {3, 1, 2}, 0, {600, 700, 800}},
        // Two more: 2 < 3, nothing new.
        {650, {3, 1, 2}, 2, {700, 800}},
        // The third buys a row (3), the fourth another (1).
        {750, {2, 2, 2}, 0, {800, 900, 1000}},
    };
    for (const Step& s : steps) {
        road.target->transform().SetPosition(Vec3(0, 0, s.targetZ));
        t.Frames(4);   // the entry that slides into a removed place waits a frame
        EXPECT_EQ(traffic.vehiclesInRow, s.queue) << "target " << s.targetZ;
        EXPECT_EQ(traffic.vehiclesPassed, s.passed) << "target " << s.targetZ;
        std::vector<float> zs;
        for (auto& [z, lanes] : Rows(traffic)) zs.push_back(z);
        EXPECT_EQ(zs, s.rowZ) << "target " << s.targetZ;
    }
}

TEST(TrafficSpawner, TwoWayRoadTurnsTheLeftLanesIntoOncomingTraffic) {
    bool sawOncoming = false, sawSameWay = false;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        TrafficScene t(seed);
        auto road = t.Highway({.laneType = LaneType::TwoWays, .start = false});
        road.track->SpawnInitialTracks();
        SpawnWithFirstRowAt(road, 500.0f);
        // The flag is first worked out in the frame's update, after one physics step has run.
        t.Frames(1);
        std::map<GameObject*, float> startZ;
        for (auto& v : road.traffic->vehicleSpawned) {
            auto* car = v->GetComponent<TrafficVehicle>();
            int lane = LaneOf(X(v.get()));
            ASSERT_GE(lane, 0);
            EXPECT_EQ(car->currentLine, lane);
            bool oncoming = lane < 2;
            (oncoming ? sawOncoming : sawSameWay) = true;
            EXPECT_EQ(car->laneType, oncoming ? TrafficVehicle::LaneType::NotSwitchable
                                              : TrafficVehicle::LaneType::Switchable);
            EXPECT_EQ(car->isReversed, oncoming);
            EXPECT_NEAR(v->transform().forward().z, oncoming ? -1.0f : 1.0f, 1e-4f);
            startZ[v.get()] = Z(v.get());
        }
        // The player is far behind: same-direction traffic waits, oncoming traffic comes.
        t.Seconds(2.0);
        EXPECT_TRUE(road.traffic->stopAllVevhicles);
        for (auto& [car, z] : startZ) {
            if (LaneOf(X(car)) < 2) {
                EXPECT_LT(Z(car), z - 5.0f) << "oncoming car did not move";
            } else {
                EXPECT_NEAR(Z(car), z, 1e-3f) << "same-direction car moved while stopped";
            }
        }
    }
    EXPECT_TRUE(sawOncoming);
    EXPECT_TRUE(sawSameWay);
}

TEST(TrafficSpawner, StopFlagFollowsTheThreeHundredFiftyUnitRule) {
    struct Case {
        LaneType lanes;
        float gap;
        bool stopped;
    };
    const Case cases[] = {
        {LaneType::OneWay, 350.0f, true},  {LaneType::OneWay, 349.9f, false},
        {LaneType::OneWay, 500.0f, true},  {LaneType::TwoWays, 350.0f, true},
        {LaneType::TwoWays, 349.9f, false}, {LaneType::TwoWays, 10.0f, false},
    };
    for (const Case& c : cases) {
        TrafficScene t;
        auto road = t.Highway({.laneType = c.lanes});
        TrafficSpawner& traffic = *road.traffic;
        TrafficScene::Hold();
        // One-way play measures from the oldest listed car, two-way from the rearmost same-way car.
        int ref = c.lanes == LaneType::OneWay ? 0 : traffic.FirstVehicleIndex();
        GameObject* car = traffic.vehicleSpawned[static_cast<std::size_t>(ref)].get();
        if (c.lanes == LaneType::TwoWays) {
            ASSERT_EQ(car->GetComponent<TrafficVehicle>()->laneType, TrafficVehicle::LaneType::Switchable);
        }
        traffic.stopAllVevhicles = !c.stopped;
        road.target->transform().SetPosition(car->transform().position() - Vec3(0, 0, c.gap));
        t.Frames(1);
        EXPECT_EQ(traffic.stopAllVevhicles, c.stopped)
            << (c.lanes == LaneType::OneWay ? "one-way" : "two-way") << " gap " << c.gap;
    }
}

TEST(TrafficSpawner, OneWayTrafficWaitsUntilThePlayerComesNear) {
    TrafficScene t;
    auto road = t.Highway({.start = false});
    road.track->SpawnInitialTracks();
    SpawnWithFirstRowAt(road, 500.0f);
    GameObject* first = road.traffic->vehicleSpawned.front().get();
    t.Frames(1);   // one physics step runs before the first update raises the flag
    const float start = Z(first);
    EXPECT_NEAR(start, 500.0f, 0.02f);
    t.Seconds(1.0);
    EXPECT_TRUE(road.traffic->stopAllVevhicles);
    EXPECT_FLOAT_EQ(Z(first), start);
    road.target->transform().SetPosition(Vec3(0, 0, 200));
    t.Seconds(1.0);
    EXPECT_FALSE(road.traffic->stopAllVevhicles);
    EXPECT_GT(Z(first), 505.0f);
}

TEST(TrafficSpawner, ExhaustedPoolSkipsCarsInsteadOfMovingOnesInPlay) {
    testing_support::LogCapture log;
    TrafficScene t;
    auto road = t.Highway({.start = false});
    TrafficSpawner& traffic = *road.traffic;
    traffic.AI_VehicleTemplates.resize(3);
    traffic.minSpawnCointInRow = 3;
    traffic.maxSpawnCointInRow = 4;
    SpawnWithFirstRowAt(road, 500.0f);
    traffic.SpawnVehicels();
    traffic.SpawnVehicels();

    const std::string message =
        "TrafficSpawner: no free vehicle in the pool of 3; skipping cars until one is free (add AI_VehicleTemplates)";
    EXPECT_EQ(log.Count(message), 1);
    ASSERT_EQ(traffic.vehicleSpawned.size(), 3u);
    std::set<GameObject*> distinct;
    for (auto& v : traffic.vehicleSpawned) {
        distinct.insert(v.get());
        EXPECT_FLOAT_EQ(Z(v.get()), 500.0f) << "a car in play was moved";
    }
    EXPECT_EQ(distinct.size(), 3u);
    // Only the row that got cars waits for passes, and for as many as it got.
    EXPECT_EQ(traffic.vehiclesInRow, (std::vector<int>{3}));
}

TEST(TrafficSpawner, ASmallPoolKeepsBuyingRowsAsItsCarsArePassed) {
    TrafficScene t;
    auto road = t.Highway({.start = false});
    TrafficSpawner& traffic = *road.traffic;
    traffic.AI_VehicleTemplates.resize(2);   // rows ask for three cars and get at most two
    traffic.minSpawnCointInRow = 3;
    traffic.maxSpawnCointInRow = 4;
    road.track->SpawnInitialTracks();
    traffic.InitializeSpawning();
    TrafficScene::Hold();
    std::set<float> rows;
    for (float z = 0.0f; z < 3000.0f; z += 10.0f) {   // past every car in turn; the road follows
        road.target->transform().SetPosition(Vec3(0.0f, 0.0f, z));
        t.Frames(1);
        for (auto& v : traffic.vehicleSpawned) rows.insert(Z(v.get()));
    }
    // The spawner never stops buying rows: with two cars a row, one row at a time, 500 apart.
    EXPECT_GE(rows.size(), 5u);
}

TEST(TrafficSpawner, RowsBeyondTheEndOfTheRoadWaitForTheRoad) {
    TrafficScene t;
    auto road = t.Highway({.start = false});
    TrafficSpawner& traffic = *road.traffic;
    traffic.initialSpawnCount = 6;   // rows at 500 to 1000 on a road that ends at 800
    road.track->SpawnInitialTracks();
    SpawnWithFirstRowAt(road, 500.0f);
    TrafficScene::Hold();
    std::vector<float> zs;
    for (auto& [z, lanes] : Rows(traffic)) zs.push_back(z);
    EXPECT_EQ(zs, (std::vector<float>{500, 600, 700, 800}));
    EXPECT_EQ(traffic.vehiclesInRow.size(), 4u);
    // The road grows by a segment: one more row fits, then the last.
    road.target->transform().SetPosition(Vec3(0.0f, 0.0f, 420.0f));
    t.Frames(3);
    zs.clear();
    for (auto& [z, lanes] : Rows(traffic)) zs.push_back(z);
    EXPECT_EQ(zs, (std::vector<float>{500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(traffic.vehiclesInRow.size(), 6u);
}

TEST(TrafficSpawner, RowWiderThanTheRoadIsCutToTheLanes) {
    testing_support::LogCapture log;
    TrafficScene t;
    auto road = t.Highway({.start = false});
    road.traffic->minSpawnCointInRow = 6;
    road.traffic->maxSpawnCointInRow = 7;
    road.traffic->InitializeSpawning();
    for (auto& [z, lanes] : Rows(*road.traffic)) EXPECT_EQ(lanes.size(), 4u) << z;
    EXPECT_EQ(road.traffic->vehiclesInRow, (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(log.Count("TrafficSpawner: a row of 6 vehicles does not fit on 4 lanes; rows are cut to the "
                        "lane count (lower maxSpawnCointInRow)"),
              1);
}

TEST(TrafficSpawner, MovingTargetKeepsAFullRoadAheadOfIt) {
    testing_support::LogCapture log;
    TrafficScene t(7);
    auto road = t.Highway({.laneType = LaneType::TwoWays});
    const TrafficSpawner& traffic = *road.traffic;
    int placed = 0, initial = 0;
    std::map<GameObject*, float> lastZ;
    float z = 0.0f;
    for (int frame = 0; frame < 2500; ++frame) {   // 50 s at 45 units per second, faster than traffic
        z += 45.0f * 0.02f;
        road.target->transform().SetPosition(Vec3(2.0f, 0.0f, z));
        t.Frames(1);
        ASSERT_FALSE(traffic.vehicleSpawned.empty());
        std::map<GameObject*, float> nowZ;
        for (auto& v : traffic.vehicleSpawned) {
            if (!v->activeSelf()) continue;
            ASSERT_TRUE(nowZ.emplace(v.get(), Z(v.get())).second) << "an active car is listed twice";
            auto before = lastZ.find(v.get());
            if (before == lastZ.end() || Z(v.get()) > before->second + 30.0f) ++placed;
            // Left behind means taken away within a frame or two (one removal per slot per frame).
            ASSERT_GT(Z(v.get()), z - 50.0f - 3.0f);
        }
        lastZ = std::move(nowZ);
        if (frame == 0) initial = placed;
        const auto& laid = road.track->trackSpawned;
        ASSERT_EQ(laid.size(), 4u);
        ASSERT_LE(Z(laid.front().get()), z);
        ASSERT_GE(Z(laid.back().get()) + 200.0f, z + 400.0f);
    }
    EXPECT_GT(placed - initial, 10) << "too few new cars while driving";
    EXPECT_FALSE(log.HasContaining("no free vehicle")) << "the builder's pool ran dry";
}

// The world comes back toward the origin every few kilometres, lane markers and all. Rows placed
// after that stand ahead of the target as before, not where the shift left the markers (which
// once put every later row kilometres behind, taken away at once and placed again, every frame).
TEST(TrafficSpawner, RowsStayAheadOfTheTargetAcrossOriginShifts) {
    TrafficScene t(7);
    auto road = t.Highway({.laneType = LaneType::TwoWays});
    const TrafficSpawner& traffic = *road.traffic;
    const engine::World& world = t.runner.world();
    int shifts = 0, placedSinceShift = 0, framesSinceShift = 0;
    std::map<GameObject*, float> lastZ;
    for (int frame = 0; frame < 14000 && (shifts < 2 || framesSinceShift < 1500); ++frame, ++framesSinceShift) {
        road.target->transform().SetPosition(Vec3(2.0f, 0.0f, Z(road.target) + 45.0f * 0.02f));
        const float shiftBefore = world.originShift().z;
        t.Frames(1);
        if (world.originShift().z != shiftBefore) {
            ++shifts;
            placedSinceShift = framesSinceShift = 0;
            lastZ.clear();
            continue;
        }
        const float z = Z(road.target);
        std::map<GameObject*, float> nowZ;
        for (auto& v : traffic.vehicleSpawned) {
            if (!v->activeSelf()) continue;
            ASSERT_GT(Z(v.get()), z - 53.0f) << "after " << shifts << " shifts, frame " << frame;
            nowZ.emplace(v.get(), Z(v.get()));
            auto before = lastZ.find(v.get());
            if (before == lastZ.end() || Z(v.get()) > before->second + 30.0f) ++placedSinceShift;
        }
        lastZ = std::move(nowZ);
    }
    ASSERT_EQ(shifts, 2);
    EXPECT_GT(placedSinceShift, 5) << "traffic keeps coming in the 30 s after a shift";
    EXPECT_LT(placedSinceShift, 200) << "and is not placed over and over";
}

} // namespace
} // namespace traffic_test
