#include "app/SimCommand.h"
#include "engine/storage/Json.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "scenes/SceneCatalog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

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
    EXPECT_EQ(r["coinsAfter"].get<int>() - r["coinsBefore"].get<int>(), r["coinsEarned"].get<int>());
    for (const char* key : {"wallMs", "simToWallRatio", "crashes", "livesLeft", "chaseStarted", "ending"})
        EXPECT_TRUE(r.contains(key)) << key;
}

TEST(SimTest, SameSeedSameRun) {
    app::SimOptions o;
    o.mode = 0;
    o.seconds = 20.0;
    o.seed = 11;
    engine::Json a = RunJson(o), b = RunJson(o);
    for (auto* j : {&a, &b}) {
        j->erase("wallMs");
        j->erase("simToWallRatio");
    }
    EXPECT_EQ(a, b);
}

TEST(SimTest, BadArgumentsExitWithTwo) {
    for (auto mutate : {+[](app::SimOptions& o) { o.mode = 9; }, +[](app::SimOptions& o) { o.env = -1; },
                        +[](app::SimOptions& o) { o.vehicle = 999; }, +[](app::SimOptions& o) { o.level = 999; },
                        +[](app::SimOptions& o) { o.seconds = 0.0; }, +[](app::SimOptions& o) { o.mode = 3; }}) {
        app::SimOptions o;
        mutate(o);
        int rc = -1;
        RunJson(o, &rc);
        EXPECT_EQ(rc, 2);
    }
}

TEST(SimTest, EveryCarTheBusGoesPastIsPaidFor) {
    app::SimOptions o;
    o.mode = 1, o.env = 2, o.seconds = 120.0, o.seed = 1;
    engine::Json r = RunJson(o);
    ASSERT_TRUE(r.is_object());
    ASSERT_TRUE(r.contains("vehiclesOvertaken")) << r.dump();
    EXPECT_GT(r["vehiclesOvertaken"].get<int>(), 20) << r.dump();
    EXPECT_EQ(r["vehiclesPassed"], r["vehiclesOvertaken"]) << r.dump();
    EXPECT_EQ(r["carsPastRoadEnd"], 0) << r.dump();
    EXPECT_EQ(r["slowCarsPlaced"], 0) << r.dump();
}
