/*
 * Drives the target along z one frame at a time and checks which road segments the spawner has
 * laid, where, and in what order. Each test builds a road through TrafficScene, moves the target
 * by hand, steps frames and reads the spawner's public lists: racingTracks is the pool,
 * trackSpawned the laid segments from oldest to newest, and trackPosition.z the place where the
 * next segment will go. Segments are 200 units long, and four laid ones cover 800. With .start =
 * false the settings must be changed before SpawnInitialTracks is called, since that call lays the
 * first segments.
 */
#include "scenes/traffic/TrafficScene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace traffic_test {
namespace {

// Keeps the order of trackSpawned, so comparing the result with a list checks the laying order as
// well as the positions.
std::vector<float> LaidZ(const game::TrackSpawner& track) {
    std::vector<float> z;
    for (auto& s : track.trackSpawned) z.push_back(Z(s.get()));
    return z;
}

TEST(TrackSpawner, LaysFourSegmentsAndRecyclesTheOldestFourHundredUnitsBehind) {
    TrafficScene t;
    auto road = t.Highway();
    game::TrackSpawner& track = *road.track;
    ASSERT_EQ(track.racingTracks.size(), 4u);
    EXPECT_EQ(LaidZ(track), (std::vector<float>{0, 200, 400, 600}));
    EXPECT_FLOAT_EQ(track.trackPosition.z, 800.0f);

    struct Case {
        float targetZ;
        std::vector<float> laid;
        std::vector<int> poolOrder;   // racingTracks index of each laid segment, oldest first
    };
    // The rows share one scene and build on each other, so their order matters. At 1000 the oldest
    // segment stands at 400, 600 behind, and is recycled; the next, at 600, is also 400 behind but
    // stays, because one frame recycles one segment.
    const Case cases[] = {
        {399.9f, {0, 200, 400, 600}, {0, 1, 2, 3}},
        {400.0f, {200, 400, 600, 800}, {1, 2, 3, 0}},
        {599.9f, {200, 400, 600, 800}, {1, 2, 3, 0}},
        {600.0f, {400, 600, 800, 1000}, {2, 3, 0, 1}},
        {1000.0f, {600, 800, 1000, 1200}, {3, 0, 1, 2}},
        {1200.0f, {800, 1000, 1200, 1400}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        road.target->transform().SetPosition(Vec3(0, 0, c.targetZ));
        t.Frames(1);
        EXPECT_EQ(LaidZ(track), c.laid) << "target at " << c.targetZ;
        std::vector<int> order;
        for (auto& s : track.trackSpawned)
            for (std::size_t i = 0; i < track.racingTracks.size(); ++i)
                if (track.racingTracks[i] == s) order.push_back(static_cast<int>(i));
        EXPECT_EQ(order, c.poolOrder) << "target at " << c.targetZ;
        for (auto& s : track.racingTracks) {
            bool laid = std::find(track.trackSpawned.begin(), track.trackSpawned.end(), s) != track.trackSpawned.end();
            EXPECT_EQ(s->activeSelf(), laid);
        }
    }
}

TEST(TrackSpawner, TeleportedTargetRecyclesOneSegmentPerFrameUntilInRange) {
    TrafficScene t;
    auto road = t.Highway();
    road.target->transform().SetPosition(Vec3(0, 0, 1500));
    // Oldest at 0, 200, 400, 600, 800, 1000 are each 400 or more away; 1200 is not.
    for (int frame = 1; frame <= 6; ++frame) {
        // The first frame takes the segment at 0 and lays it at 800, which moves the next free
        // place to 1000.
        t.Frames(1);
        EXPECT_FLOAT_EQ(road.track->trackPosition.z, 800.0f + 200.0f * static_cast<float>(frame)) << frame;
    }
    // Further frames must change nothing: the oldest segment is now at 1200, only 300 behind the
    // target.
    t.Frames(3);
    EXPECT_FLOAT_EQ(road.track->trackPosition.z, 2000.0f);
    EXPECT_EQ(LaidZ(*road.track), (std::vector<float>{1200, 1400, 1600, 1800}));
}

TEST(TrackSpawner, RandomModeLaysOnlyFreeSegments) {
    TrafficScene t;
    auto road = t.Highway({.trackSlots = 6, .start = false});
    road.track->spawnType = game::TrackSpawner::SpawnType::Random;
    road.track->originShiftDistance = 0.0f;   // the target is placed by absolute positions below
    road.track->SpawnInitialTracks();
    for (int step = 1; step <= 40; ++step) {
        // Each step puts the target 600 past the oldest segment, so exactly one is recycled: step
        // 1 stands at 600 with the oldest at 0, step 40 at 8400 with the oldest at 7800.
        road.target->transform().SetPosition(Vec3(0, 0, 400.0f + 200.0f * static_cast<float>(step)));
        t.Frames(1);
        // Six slots with four laid leave free ones to draw from; drawing a laid segment would list
        // it twice and shrink this set below four.
        std::set<GameObject*> distinct;
        for (auto& s : road.track->trackSpawned) distinct.insert(s.get());
        ASSERT_EQ(distinct.size(), 4u) << "step " << step;
    }
    EXPECT_EQ(LaidZ(*road.track), (std::vector<float>{8000, 8200, 8400, 8600}));
}

TEST(TrackSpawner, InitialCountAboveThePoolLaysThePoolOnceAndSaysSo) {
    testing_support::LogCapture log;
    TrafficScene t;
    auto road = t.Highway({.start = false});
    road.track->initialSpawnCount = 6;
    road.track->SpawnInitialTracks();
    EXPECT_EQ(log.Count("TrackSpawner: initialSpawnCount 6 is larger than the pool of 4 road segments; "
                        "laying 4 (add trackTemplates slots)"),
              1);
    EXPECT_EQ(LaidZ(*road.track), (std::vector<float>{0, 200, 400, 600}));
    std::set<GameObject*> distinct;
    for (auto& s : road.track->trackSpawned) distinct.insert(s.get());
    EXPECT_EQ(distinct.size(), 4u);
    // Recycling goes on normally from there.
    road.target->transform().SetPosition(Vec3(0, 0, 400));
    t.Frames(1);
    EXPECT_EQ(LaidZ(*road.track), (std::vector<float>{200, 400, 600, 800}));
}

TEST(TrackSpawner, PicksTheSavedEnvironmentAndSurvivesABadOne) {
    struct Case {
        int saved;
        const char* segment;
        bool warns;
    };
    const Case cases[] = {{0, "RoadSegment_Greenland", false}, {1, "RoadSegment_Snow", false},
                          {2, "RoadSegment_City", false},      {3, "RoadSegment_Desert", false},
                          {9, "RoadSegment_Greenland", true}};
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        TrafficScene t;
        game::SaveData::Instance().EnvironmentMode = c.saved;
        // Calls the builder directly because Highway() replaces a negative environment with 0. The
        // saved mode has to be set before this, as the road is laid during the call.
        auto road = scenes::BuildHighwayRoad(t.scene(), {});
        ASSERT_EQ(road.track->trackSpawned.size(), 4u);
        EXPECT_EQ(road.track->trackSpawned.front()->name, c.segment) << c.saved;
        EXPECT_EQ(log.HasContaining("no road segment for environment"), c.warns) << c.saved;
    }
}

} // namespace
} // namespace traffic_test
