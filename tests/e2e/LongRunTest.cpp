#include "HighwayFixture.h"

#include "engine/physics/Physics.h"
#include "engine/vehicle/VehicleController.h"
#include "game/traffic/TrackSpawner.h"
#include "scenes/ContentData.h"

#include <cmath>

namespace highway_e2e {
namespace {

// A run of any length keeps full float precision: past 200,000 units of road the bus is still
// driving on laid road near the origin, moving by even steps, and the world has come back many
// times without the bus or the road noticing. Traffic is held out of the way so the bus keeps
// going.
TEST_F(HighwayFlow, ARunPastTwoHundredThousandUnitsStaysNearTheOrigin) {
    Start(0);
    Traffic()->gameObject()->SetActive(false);
    auto* car = busObject->GetComponent<engine::VehicleController>();
    auto* track = game::TrackSpawner::Instance();
    ASSERT_TRUE(car && track);
    engine::World& world = runner->world();

    constexpr double kDistance = 200000.0;
    const double start = BusAt().z - world.originShift().z;
    double furthestFromOrigin = 0.0, worstStepError = 0.0;
    int shifts = 0;
    float lastShiftZ = world.originShift().z;
    double covered = 0.0;
    for (int frame = 0; frame < 400000 && covered < kDistance; ++frame) {
        car->input.throttle = 1.0f;
        const Vec3 before = BusAt();
        const float speed = body->velocity().z;
        Frames(1);
        if (world.originShift().z != lastShiftZ) {
            ++shifts;
            lastShiftZ = world.originShift().z;
        } else if (speed > 40.0f) {
            // One fixed step of travel, measured in the same coordinates: no jitter from lost bits.
            const double step = static_cast<double>(BusAt().z) - static_cast<double>(before.z);
            worstStepError = std::max(worstStepError, std::fabs(step - 0.02 * speed));
        }
        covered = BusAt().z - world.originShift().z - start;
        furthestFromOrigin = std::max(furthestFromOrigin, static_cast<double>(std::fabs(BusAt().z)));
        ASSERT_FALSE(bus->isFinished) << "the run ended at " << covered;
    }
    EXPECT_GE(covered, kDistance);
    EXPECT_GE(shifts, 40);
    EXPECT_LT(furthestFromOrigin, track->originShiftDistance + 400.0) << "the world came back each time";
    EXPECT_LT(worstStepError, 0.004) << "float steps stay fine near the origin";
    EXPECT_TRUE(engine::Physics::Raycast(BusAt() + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f))
        << "there is road under the bus";
    EXPECT_GT(track->trackPosition.z, BusAt().z) << "the road goes on ahead";
}

} // namespace
} // namespace highway_e2e

namespace highway_e2e {
namespace {

// A distance objective longer than the stretch after which the world comes back counts the road
// driven, not where the bus happens to stand: it is reached when the bus has covered it.
TEST_F(HighwayFlow, ADistanceObjectiveCountsTheRoadDrivenAcrossOriginShifts) {
    const auto& levels = scenes::ContentData::Shared().levels;
    int level = -1;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].objective == "distance" && levels[i].objectiveTarget > 8000) level = static_cast<int>(i);
    ASSERT_GE(level, 0) << "a level with a long distance objective";
    Start(0, false, level);
    Traffic()->gameObject()->SetActive(false);
    auto* car = busObject->GetComponent<engine::VehicleController>();
    engine::World& world = runner->world();
    const double start = BusAt().z - world.originShift().z;
    double covered = 0.0;
    for (int frame = 0; frame < 100000 && !c->ObjectiveReached(); ++frame) {
        car->input.throttle = 1.0f;
        Frames(1);
        covered = BusAt().z - world.originShift().z - start;
    }
    ASSERT_TRUE(c->ObjectiveReached());
    EXPECT_NE(world.originShift().z, 0.0f) << "the world came back on the way";
    EXPECT_NEAR(covered, levels[static_cast<std::size_t>(level)].objectiveTarget, 100.0);
}

} // namespace
} // namespace highway_e2e
