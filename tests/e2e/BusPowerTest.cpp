#include "HighwayFixture.h"

#include "engine/vehicle/VehicleController.h"
#include "scenes/ContentData.h"

namespace highway_e2e {
namespace {

// The bus gains power once it runs faster than its minimum speed. Every bus in the garage must
// get there with the throttle held on an open road, or that part of the game never happens
// for it. Traffic is held out of the way so nothing but the bus's own tuning is measured.
TEST_F(HighwayFlow, EveryGarageBusOutrunsTheSpeedWherePowerGrows) {
    const std::size_t buses = scenes::ContentData::Shared().vehicles.size();
    ASSERT_GE(buses, 1u);
    for (std::size_t i = 0; i < buses; ++i) {
        SCOPED_TRACE("bus " + std::to_string(i));
        if (i > 0) Restart(false);
        GameManager::Instance().selectedPlayer = static_cast<int>(i);
        Start(0);
        Traffic()->gameObject()->SetActive(false);
        auto* car = busObject->GetComponent<engine::VehicleController>();
        ASSERT_NE(car, nullptr);
        float top = 0.0f;
        const bool grew = Until(
            [&] {
                car->input.throttle = 1.0f;
                top = std::max(top, glm::length(body->velocity()));
                return bus->speedMultiplayer > 0.0f;
            },
            60.0);
        EXPECT_TRUE(grew) << "top speed " << top << " of the " << bus->minimumSpeed << " where power grows";
    }
}

} // namespace
} // namespace highway_e2e
