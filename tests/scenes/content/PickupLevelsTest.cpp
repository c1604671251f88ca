/*
 * Checks the reader of pick-up levels on a minimal level written out here, so the cases do not
 * depend on the shipped file. The level is first read whole and compared field by field, then
 * spoiled in one place per table row and refused with the place and the reason. The last test
 * turns to the built-in levels and compares each with the one before it. The small level must
 * itself stay valid, and the distances in the table are worked out against its 300 m route, so a
 * change to it can change what the rows mean.
 */
#include "ContentChecks.h"

#include "scenes/ContentData.h"
#include "scenes/PickupLevelEntry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace content_test;
using engine::Vec3;
using scenes::PickupLevelEntry;
using scenes::PickupStopEntry;
using scenes::PickupTrafficEntry;

// A level as small as the rules allow: a straight 300 m route up +z, one stop pair, four
// waypoints, a car crossing at z 120 and a field.
constexpr const char* kSmallLevel = R"({"pickupLevels": [{
    "name": "Test Lane", "setting": "countryside",
    "route": [[0, 0, 0], [0, 0, 100], [0, 0, 200], [0, 0, 300]],
    "stops": [
        {"kind": "pick", "at": 50, "side": "left", "passengers": 2, "door": [-1.5, 0.5, 2]},
        {"kind": "drop", "at": 200, "side": "right", "passengers": 2, "door": [1.2, 0, -1], "dropPoint": [8, 0, 3]}],
    "waypoints": [0, 20, 45, 70],
    "traffic": [{"drive": "backAndForth", "path": [[-20, 0, 120], [20, 0, 120]], "speed": 7,
                 "sensor": {"ahead": 4, "size": [2, 1.5, 3]}}],
    "scenery": [{"kind": "field", "position": [30, 0, 100], "size": [40, 0.1, 40], "yaw": 10}]
}]})";

TEST(PickupLevels, EveryMemberLandsInItsField) {
    LogCapture log;
    auto levels = ContentData::ParsePickupLevels(kSmallLevel, "pickup_levels.json");
    ASSERT_TRUE(levels);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    // Stops the test unless there is exactly one level, since front() is used for all the checks
    // that follow.
    ASSERT_EQ(levels->size(), 1u);
    const PickupLevelEntry& l = levels->front();
    EXPECT_EQ(l.name, "Test Lane");
    EXPECT_EQ(l.setting, "countryside");
    EXPECT_EQ(l.route.back(), Vec3(0, 0, 300));
    // Three straight steps of 100 along z make 300.
    EXPECT_FLOAT_EQ(l.RouteLength(), 300.0f);
    // The pick-up stop has no drop point in the text, so the expected value is whatever a default
    // entry holds. Taking it from the type keeps the test right if that default changes.
    const PickupStopEntry pick{game::StopType::Pick, 50, PickupStopEntry::Side::Left, 2, Vec3(-1.5f, 0.5f, 2),
                               PickupStopEntry{}.dropPoint};
    const PickupStopEntry drop{game::StopType::Drop, 200, PickupStopEntry::Side::Right, 2, Vec3(1.2f, 0, -1),
                               Vec3(8, 0, 3)};
    EXPECT_EQ(l.stops, (std::vector<PickupStopEntry>{pick, drop}));
    EXPECT_EQ(l.waypoints, (std::vector<float>{0, 20, 45, 70}));
    // Filled by position: after the speed of 7 come the two parts of the sensor, 4 for how far
    // ahead and then its size.
    const PickupTrafficEntry car{PickupTrafficEntry::Drive::BackAndForth, {Vec3(-20, 0, 120), Vec3(20, 0, 120)}, 7, 4,
                                 Vec3(2, 1.5f, 3)};
    EXPECT_EQ(l.traffic, std::vector<PickupTrafficEntry>{car});
    ASSERT_EQ(l.scenery.size(), 1u);
    EXPECT_EQ(l.scenery[0], (scenes::PickupSceneryEntry{"field", Vec3(30, 0, 100), Vec3(40, 0.1f, 40), 10}));
}

// One edit to the small level and what the log must say about it. There is no file name, as each
// row works on the same text.
struct BadLevel {
    const char* pointer;   // JSON pointer of the member to change, within the level
    const char* value;     // JSON text of its new value; empty: remove it
    std::vector<std::string> expected;   // fragments of one error line
};

// Runs the test below once for each row of the table.
class PickupLevelFault : public ::testing::TestWithParam<BadLevel> {};

// Each row must give an empty result and one error line that holds the level's place as well as
// the row's own fragments.
TEST_P(PickupLevelFault, IsRefusedWithItsPlaceAndReason) {
    const BadLevel& bad = GetParam();
    // Parsed anew for every row, so edits do not add up.
    Json doc = Json::parse(kSmallLevel);
    // Pointers in the table start at the level: "/route/2" becomes "/pickupLevels/0/route/2".
    Edit(doc, std::string("/pickupLevels/0") + bad.pointer, bad.value);
    LogCapture log;
    EXPECT_FALSE(ContentData::ParsePickupLevels(doc.dump(), "data/pickup_levels.json"));
    std::vector<std::string> parts = bad.expected;
    // The level is named twice over, by its index from 0 and by its number from 1.
    parts.push_back("data/pickup_levels.json: pickupLevels[0] (level 1)");
    EXPECT_TRUE(ErrorWithAll(log, parts)) << (log.Lines().empty() ? "no log" : log.Lines().front().text);
}

// The numbers follow from the small level. A stop may lie from 30 to 280 on the 300 m route, so
// 290 is refused; moving the drop to 80 puts it 30 after the pick-up at 50, where 60 is the least.
// Two passengers board, so dropping 3 fails. Waypoint 140 comes 95 after 45, and 345 lies past the
// route's end. A car path at z 320 misses a route that stops at z 300. The left door sits at x
// -1.5, so x 1.5 is on the wrong side of the bus.
INSTANTIATE_TEST_SUITE_P(
    Members, PickupLevelFault,
    ::testing::Values(
        BadLevel{"/setting", "\"moon\"", {"\"setting\"", "\"town\" or \"countryside\"", "\"moon\""}},
        BadLevel{"/route/2", "[0, \"up\", 200]", {"route[2]", "coordinate 1 must be a number", "the text \"up\""}},
        // The same point twice gives the curve's knots nothing to divide by.
        BadLevel{"/route/3", "[0, 0, 200]", {"route", "points 2 and 3 are 0 apart"}},
        BadLevel{"/route/3", "[0, 30, 300]", {"route", "points 2 to 3 climb", "too steep"}},
        BadLevel{"/route/3", "[-30, 0, 150]", {"route", "turns", "at point 2"}},
        BadLevel{"/route", "[[0, 0, 0], [0, 0, 100], [0, 0, 200]]", {"\"route\" must hold 4 to 64 entries, not 3"}},
        BadLevel{"/route/3", "[0, 0, 9000]", {"route[3]", "outside the level"}},
        // Stops come in pairs; a level that cannot count its drops right is refused.
        BadLevel{"/stops", "[{\"kind\": \"pick\", \"at\": 50, \"side\": \"right\", \"passengers\": 1, \"door\": [1.5, 0, 2]},"
                          " {\"kind\": \"pick\", \"at\": 150, \"side\": \"right\", \"passengers\": 1, \"door\": [1.5, 0, 2]}]",
                 {"has no drop stop, so it can never be won"}},
        BadLevel{"/stops", "[{\"kind\": \"pick\", \"at\": 50, \"side\": \"right\", \"passengers\": 1, \"door\": [1.5, 0, 2]},"
                          " {\"kind\": \"pick\", \"at\": 120, \"side\": \"right\", \"passengers\": 1, \"door\": [1.5, 0, 2]},"
                          " {\"kind\": \"drop\", \"at\": 200, \"side\": \"right\", \"passengers\": 1, \"door\": [1.5, 0, 2],"
                          " \"dropPoint\": [7, 0, 0]}]",
                 {"has 2 pick-up stops and 1 drop stops", "counts its drops wrong"}},
        BadLevel{"/stops/0", "{\"kind\": \"drop\", \"at\": 50, \"side\": \"right\", \"passengers\": 0, \"door\": [1.5, 0, 2],"
                         " \"dropPoint\": [7, 0, 0]}",
                 {"stops[0]", "a drop stop needs a pick-up stop before it"}},
        BadLevel{"/stops/1/passengers", "3", {"stops[1]", "drops 3 passengers but only 2 are on board"}},
        BadLevel{"/stops/0/passengers", "7", {"stops[0]", "\"passengers\" must be from 0 to 6, not 7"}},
        BadLevel{"/stops/1/at", "290", {"stops[1]", "\"at\" 290 must be from 30 to 280"}},
        BadLevel{"/stops/1/at", "80", {"stops[1]", "less than 60 after the stop before it"}},
        BadLevel{"/stops/0/door", "[1.5, 0, 2]", {"stops[0]", "\"door\" must lie beside the halted bus on the stop's side (left)"}},
        BadLevel{"/stops/1/dropPoint", "[0.5, 0, 3]", {"stops[1]", "\"dropPoint\" must lie beyond the door"}},
        BadLevel{"/stops/1/dropPoint", "", {"stops[1]", "\"dropPoint\" is missing"}},
        BadLevel{"/stops/1/kind", "\"board\"", {"stops[1]", "\"kind\" must be \"pick\" or \"drop\", not \"board\""}},
        BadLevel{"/waypoints/0", "5", {"\"waypoints\" must start with 0, the placeholder"}},
        BadLevel{"/waypoints/3", "140", {"\"waypoints\": entry 3 (140) is 95 after the one before"}},
        BadLevel{"/waypoints", "[0, 60, 120, 180, 240, 300, 345]", {"the last (345) is beyond the route's end"}},
        BadLevel{"/waypoints", "[0, \"far\"]", {"waypoints[1]", "must be a number of metres"}},
        BadLevel{"/traffic/0/path", "[[-20, 0, 320], [20, 0, 320]]", {"traffic[0]", "its path never crosses the route"}},
        BadLevel{"/traffic/0/path", "[[-20, 0, 120], [0, 0, 121], [20, 0, 120]]", {"traffic[0]", "\"path\" must hold 2 to 2 entries"}},
        BadLevel{"/traffic/0/speed", "0", {"traffic[0]", "\"speed\""}},
        BadLevel{"/traffic/0/sensor/size", "[2, 0, 3]", {"traffic[0] sensor", "\"size\" must be 0.5 to 12 on every side"}},
        BadLevel{"/scenery/0/kind", "\"castle\"", {"scenery[0]", "\"kind\" must be \"house\", \"shop\"", "\"castle\""}},
        BadLevel{"/scenery/0", "{\"kind\": \"house\", \"position\": [3, 0, 150], \"size\": [8, 6, 8], \"yaw\": 0}",
                 {"scenery[0]", "a house stands on the road"}},
        BadLevel{"/scenery/0", "{\"kind\": \"tree\", \"position\": [30, 0, 150], \"size\": [1, 40, 1], \"yaw\": 0}",
                 {"scenery[0]", "a tree must measure"}}));

TEST(PickupLevels, UnknownMembersArePointedOutAndTheLevelStillLoads) {
    Json doc = Json::parse(kSmallLevel);
    // Well formed, and right for a drop stop, but a pick-up stop has no such member. It is
    // reported as unknown and does not make the level invalid.
    doc["pickupLevels"][0]["stops"][0]["dropPoint"] = Json::parse("[-7, 0, 0]");   // a pick-up stop has none
    LogCapture log;
    EXPECT_TRUE(ContentData::ParsePickupLevels(doc.dump(), "pickup_levels.json"));
    // Errors alone are ruled out, since the notice checked next is expected in the log.
    EXPECT_FALSE(AnyError(log));
    EXPECT_TRUE(log.HasContaining("pickupLevels[0] (level 1) stops[0]: unknown member \"dropPoint\""));
}

// The shipped levels get harder in order: longer routes, more stops, more crossing traffic.
TEST(PickupLevels, ShippedLevelsAreDistinctRoutesOfRisingDifficulty) {
    // Taken from the built-in content, so this test reads no file and needs no log.
    const std::vector<PickupLevelEntry>& levels = ContentData::BuiltIn().pickupLevels;
    // Must hold before front() and back() are used below.
    ASSERT_GE(levels.size(), 8u);
    // A set drops duplicates, so its size equals the number of levels only if every name, and
    // likewise every route, is different.
    std::set<std::string> names;
    std::set<std::vector<float>> routes;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const PickupLevelEntry& l = levels[i];
        SCOPED_TRACE(l.name);
        names.insert(l.name);
        // A std::set needs an ordering, which a vector of floats has. The route is therefore
        // flattened to x, y, z, x, y, z and so on; two levels clash only if all their points are
        // equal.
        std::vector<float> route;
        for (const Vec3& p : l.route) route.insert(route.end(), {p.x, p.y, p.z});
        routes.insert(route);
        EXPECT_FALSE(l.scenery.empty());
        // The first level has nothing before it to compare with. The skip comes after the inserts
        // so that its name and route still count.
        if (i == 0) continue;
        const PickupLevelEntry& before = levels[i - 1];
        // Neighbours may tie in length, stops or traffic, but none may go down.
        EXPECT_GE(l.RouteLength(), before.RouteLength());
        EXPECT_GE(l.stops.size(), before.stops.size());
        EXPECT_GE(l.traffic.size(), before.traffic.size());
    }
    EXPECT_EQ(names.size(), levels.size());
    EXPECT_EQ(routes.size(), levels.size());
    // The steps above would also accept levels that are all alike, so the last must really exceed
    // the first: more than twice the length, with more stops and more traffic.
    EXPECT_GT(levels.back().RouteLength(), 2.0f * levels.front().RouteLength());
    EXPECT_GT(levels.back().stops.size(), levels.front().stops.size());
    EXPECT_GT(levels.back().traffic.size(), levels.front().traffic.size());
}

} // namespace
