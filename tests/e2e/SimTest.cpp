/*
 * Plays whole simulated runs through app::RunSim and checks the JSON report, the exit status and
 * what remains in the data folder. Tests fill in a SimOptions and pass it to RunJson, which
 * returns the parsed report. Seeds are fixed, and several expectations, such as an ending or a
 * number of revives, hold for those seeds, so a change to the game's rules or random draws can
 * call for new ones. Tests that look at saved state give the run a folder from SimDataDir and open
 * a HeadlessRunner over it once the run has returned.
 */
#include "app/SimCommand.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/analytics/AnalyticsService.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "scenes/ContentData.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The options are a copy, so switching on JSON output does not reach the caller. If the output
// does not parse, the result is a null Json, so check the status or is_object before relying on
// its members. The text written to err is dropped.
engine::Json RunJson(app::SimOptions o, int* status = nullptr) {
    scenes::RegisterAllScenes();
    o.json = true;
    std::ostringstream out, err;
    int rc = app::RunSim(o, out, err);
    if (status) *status = rc;
    auto parsed = engine::JsonParse(out.str());
    return parsed ? *parsed : engine::Json();
}

} // namespace

TEST(SimTest, AHighwayRunDrivesPassesTrafficAndReportsIt) {
    app::SimOptions o;
    o.mode = 1;
    o.env = 2;
    o.seconds = 40.0;
    o.seed = 3;
    int rc = -1;
    engine::Json r = RunJson(o, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["mode"], 1);
    EXPECT_EQ(r["environment"], 2);
    EXPECT_GT(r["frames"].get<int>(), 0);
    EXPECT_GT(r["vehiclesPassed"].get<int>(), 0) << r.dump();
    // Compares a difference and not a fixed total, because the run may start from coins that are
    // already saved.
    EXPECT_EQ(r["coinsAfter"].get<int>() - r["coinsBefore"].get<int>(), r["coinsEarned"].get<int>());
    for (const char* key : {"wallMs", "simToWallRatio", "crashes", "livesLeft", "chaseStarted", "ending"})
        EXPECT_TRUE(r.contains(key)) << key;
}

// A run meets traffic within its first seconds, on either kind of road and in the time mode.
TEST(SimTest, TheFirstCarComesNearTheBusWithinSeconds) {
    struct Case {
        int mode;
        std::uint32_t seed;
    };
    for (const Case c : {Case{0, 1}, Case{0, 4}, Case{1, 2}, Case{2, 3}}) {
        app::SimOptions o;
        o.mode = c.mode;
        o.seed = c.seed;
        o.seconds = 12.0;
        engine::Json r = RunJson(o);
        ASSERT_TRUE(r.contains("firstCarSeconds")) << r.dump();
        const double first = r["firstCarSeconds"].get<double>();
        EXPECT_GT(first, 0.0) << "mode " << c.mode << " seed " << c.seed;
        // The bound lies well inside the 12 simulated seconds, so a car that turns up just before
        // the end does not pass.
        EXPECT_LT(first, 8.0) << "mode " << c.mode << " seed " << c.seed;
    }
}

TEST(SimTest, SameSeedSameRun) {
    app::SimOptions o;
    o.mode = 0;
    o.seconds = 20.0;
    o.seed = 11;
    engine::Json a = RunJson(o), b = RunJson(o);
    // Both fields depend on how fast the machine ran, so they differ between equal runs and have
    // to go before the reports are compared.
    for (auto* j : {&a, &b}) {
        j->erase("wallMs");
        j->erase("simToWallRatio");
    }
    EXPECT_EQ(a, b);
}

TEST(SimTest, BadArgumentsExitWithTwo) {
    // The unary plus turns each lambda into a plain function pointer. Without it each would have
    // its own type, and the braced list would have no common element type to loop over.
    for (auto mutate : {+[](app::SimOptions& o) { o.mode = 9; }, +[](app::SimOptions& o) { o.env = -1; },
                        +[](app::SimOptions& o) { o.vehicle = 999; }, +[](app::SimOptions& o) { o.level = 999; },
                        +[](app::SimOptions& o) { o.seconds = 0.0; }, +[](app::SimOptions& o) {
                            o.mode = 3;   // the pick-up mode has fewer levels than the highway
                            // Levels are numbered from 0, so the size is the first index past the
                            // end: with 10 levels, 0 to 9 exist and 10 is refused.
                            o.level = static_cast<int>(scenes::ContentData::BuiltIn().pickupLevels.size());
                        }}) {
        app::SimOptions o;
        mutate(o);
        // Starts at a value the test does not expect, so the 2 has to come from RunSim.
        int rc = -1;
        RunJson(o, &rc);
        EXPECT_EQ(rc, 2);
    }
}

TEST(SimTest, EveryCarTheBusGoesPastIsPaidFor) {
    app::SimOptions o;
    o.mode = 1, o.env = 2, o.seconds = 120.0, o.seed = 1;
    o.level = 11;   // a long distance objective: the run is not over before the count is
    engine::Json r = RunJson(o);
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(r.contains("vehiclesOvertaken")) << r.dump();
    // Requires a real number of overtaken cars first; otherwise the equality below would also hold
    // for two zeros.
    EXPECT_GT(r["vehiclesOvertaken"].get<int>(), 20) << r.dump();
    EXPECT_EQ(r["vehiclesPassed"], r["vehiclesOvertaken"]) << r.dump();
    EXPECT_EQ(r["carsPastRoadEnd"], 0) << r.dump();
    EXPECT_EQ(r["slowCarsPlaced"], 0) << r.dump();
}

namespace {

// Declare it before any runner that uses the folder: locals are destroyed in reverse order, so the
// runner closes its store before the folder is removed.
struct SimDataDir {
    std::filesystem::path path = engine::DataDir::MakeTemp("busrun-sim-test-");
    ~SimDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

TEST(SimTest, ARefusedArgumentWritesNothing) {
    SimDataDir dir;
    {
        // The inner block closes this runner before RunSim works on the same folder. It stores an
        // EnvironmentMode of 1, which differs from the 3 requested below, so that a write would be
        // noticed.
        engine::HeadlessDesc desc;
        desc.dataDir = dir.path;
        engine::HeadlessRunner runner(desc);
        game::Zarn_SaveLoad::LoadProgress();
        game::SaveData::Instance().EnvironmentMode = 1;
        game::Zarn_SaveLoad::SaveProgress();
        engine::Prefs::SetInt("PoliceChase", 0);
        engine::Prefs::Save();
    }
    // Mode and environment are set as for a real run and a single later option is out of range. If
    // options were stored one at a time while being checked, the environment would already have
    // changed to 3.
    for (auto mutate : {+[](app::SimOptions& o) { o.vehicle = 999; }, +[](app::SimOptions& o) { o.level = 999; }}) {
        app::SimOptions o;
        o.mode = 4;
        o.env = 3;
        o.dataDir = dir.path.string();
        mutate(o);
        int rc = -1;
        RunJson(o, &rc);
        EXPECT_EQ(rc, 2);
    }
    engine::HeadlessDesc desc;
    desc.dataDir = dir.path;
    engine::HeadlessRunner runner(desc);
    EXPECT_EQ(engine::JsonParse(engine::Prefs::GetString("Json", ""))->at("EnvironmentMode"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("PoliceChase", -1), 0);
}

TEST(SimTest, TheRunsCompletionEventsReachTheAnalyticsFile) {
    SimDataDir dir;
    app::SimOptions o;
    o.mode = 2;   // the clock ends this run well within the time given (after a revive by video)
    o.level = 3;
    o.seed = 1;
    o.seconds = 300.0;
    o.dataDir = dir.path.string();
    int rc = -1;
    engine::Json r = RunJson(o, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(r["ending"], "clock") << r.dump();
    // Read as soon as RunSim has returned, so the events must have been written out by then and
    // not be waiting for a later flush.
    std::ifstream in(dir.path / engine::AnalyticsService::kEventsFileName);
    std::ostringstream events;
    events << in.rdbuf();
    EXPECT_NE(events.str().find("\"name\":\"gameplay_time_mode_completed\""), std::string::npos) << events.str();
    EXPECT_NE(events.str().find("\"name\":\"gameplay_greenland_completed\""), std::string::npos) << events.str();
}

// Called off one car short of its objective, a run must not go on to win while its last events
// are delivered: the report's coins are the saved coins.
TEST(SimTest, ARunCalledOffByTheClockBooksNothingAfterItsReport) {
    SimDataDir dir;
    app::SimOptions o;
    o.mode = 0, o.env = 2, o.seconds = 60.0, o.seed = 236714;
    o.dataDir = dir.path.string();
    engine::Json r = RunJson(o);
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["ending"], "time limit") << r.dump();
    // Confirms that this seed still stops exactly one short of the target. Without this check the
    // test could pass on a run that never came close to winning.
    ASSERT_EQ(r["objectiveProgress"].get<int>() + 1, r["objectiveTarget"].get<int>()) << r.dump();
    engine::HeadlessDesc desc;
    desc.dataDir = dir.path;
    engine::HeadlessRunner runner(desc);
    // The simulation ran in this same process, so SaveData may still hold its coins. Clearing it
    // first makes the load show what was really stored.
    game::SaveData::Instance() = game::SaveData{};
    game::Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(game::SaveData::Instance().Coins, r["coinsAfter"].get<int>()) << r.dump();
    EXPECT_EQ(r["coinsEarned"], 0) << r.dump();
}

// The autopilot watches the videos the game offers: a revive after the last life and the doubled
// coins at the end. Offline there is none to watch; either way the report is the same every time.
TEST(SimTest, TheReportCountsRevivesAndDoubledRewardsByVideo) {
    struct Case {
        std::uint32_t seed;
        bool offline;
        int revives;
        int doubled;
    };
    // Online, seed 1 leads to one revive and seed 2 to one doubled reward, so each of those rows
    // expects rewardsPaid to be 1. The same seeds offline expect 0 for all three counts.
    const Case cases[] = {{1, false, 1, 0}, {2, false, 0, 1}, {1, true, 0, 0}, {2, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.offline ? " offline" : " online"));
        app::SimOptions o;
        o.mode = 2;
        o.seed = c.seed;
        o.seconds = 300.0;
        o.offline = c.offline;
        int rc = -1;
        engine::Json first = RunJson(o, &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(first["revives"], c.revives) << first.dump();
        EXPECT_EQ(first["doubledRewards"], c.doubled) << first.dump();
        EXPECT_EQ(first["rewardsPaid"], c.revives + c.doubled) << "one reward per video watched";
        engine::Json second = RunJson(o);
        // Compares chosen fields and not whole reports, since timings and the starting coins may
        // differ between two runs in one process.
        for (const char* key : {"simulatedSeconds", "crashes", "revives", "doubledRewards", "coinsEarned", "ending"})
            EXPECT_EQ(first[key], second[key]) << key;
    }
}

// The pick-up autopilot plays every level to its end: each stop served, every passenger set
// down, no crash into the crossing traffic, and the level's coins paid.
TEST(SimTest, ThePickUpAutopilotServesEveryStopOfEveryLevel) {
    const auto& levels = scenes::ContentData::BuiltIn().pickupLevels;
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        app::SimOptions o;
        o.mode = 3;
        o.level = static_cast<int>(i);
        o.seconds = 400.0;
        o.seed = 2;
        // Offline there are no videos to double the coins, so the exact pay for the level can be
        // checked.
        o.offline = true;
        int rc = -1;
        engine::Json r = RunJson(o, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(r.is_object());
        int drops = 0, carried = 0;
        // The expected totals come from the level data itself, so they follow when a level is
        // edited. Passengers are counted at drop stops alone; adding other stops could count the
        // same people twice.
        for (const scenes::PickupStopEntry& stop : levels[i].stops)
            if (stop.kind == game::StopType::Drop) ++drops, carried += stop.passengers;
        EXPECT_EQ(r["ending"], "complete") << r.dump();
        // The option counts levels from 0 and the report from 1, so index 0 is reported as level 1
        // and pays 100 coins, while index 4 is level 5 and pays 500.
        EXPECT_EQ(r["levelNumber"].get<int>(), static_cast<int>(i) + 1);
        EXPECT_EQ(r["stopsServed"].get<int>(), static_cast<int>(levels[i].stops.size()));
        EXPECT_EQ(r["dropStopsServed"].get<int>(), drops);
        EXPECT_EQ(r["passengersCarried"].get<int>(), carried);
        EXPECT_EQ(r["crashes"].get<int>(), 0);
        EXPECT_EQ(r["coinsEarned"].get<int>(), 100 * (static_cast<int>(i) + 1));
    }
}

TEST(SimTest, APickUpRunIsTheSameTwice) {
    app::SimOptions o;
    o.mode = 3;
    o.level = 5;   // crossing traffic to wait for
    o.seed = 9;
    o.offline = true;
    engine::Json a = RunJson(o), b = RunJson(o);
    ASSERT_TRUE(a.is_object() && b.is_object());
    // Makes sure the bus really had to wait, so that the comparison covers the crossing traffic
    // and not just an empty road.
    EXPECT_GT(a["framesWaitedForTraffic"].get<int>(), 0);
    for (engine::Json* r : {&a, &b}) {
        r->erase("wallMs");
        r->erase("coinsBefore");   // the save carries over between runs in one process
        r->erase("coinsAfter");
    }
    EXPECT_EQ(a, b);
}
