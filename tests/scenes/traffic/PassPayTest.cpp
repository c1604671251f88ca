#include "engine/ui/Text.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/traffic/TrafficScene.h"

#include <gtest/gtest.h>

namespace traffic_test {
namespace {

// The bus as the highway has it for paying: a floating body rolling at its start speed in lane 0,
// with the behaviour that pays and the scene's controller that books the coins.
struct PayingBus {
    game::Zarn_GameController* controller = nullptr;
    GameObject* bus = nullptr;

    explicit PayingBus(TrafficScene& t) {
        GameObject* controllerObject = t.scene().CreateGameObject("GameController");
        controller = controllerObject->AddComponent<game::Zarn_GameController>();
        controller->livesText = t.scene().CreateGameObject("LivesText")->AddComponent<engine::Text>();
        controller->gameplay_UI.brokenGlass = t.scene().CreateGameObject("BrokenGlass");
        controller->gameplay_UI.brokenGlass->SetActive(false);
        controller->gameplay_UI.controllerButtons = t.scene().CreateGameObject("ControllerButtons");

        bus = t.scene().CreateGameObject("Bus");
        bus->tag = scenes::tags::Player;
        bus->layer = scenes::layers::Player;
        bus->transform().SetPosition(Vec3(scenes::kLaneX[0], 1.5f, 0.0f));
        bus->AddComponent<engine::BoxCollider>(Vec3(2.5f, 2.6f, 11.0f), Vec3(0.0f, 0.5f, 0.0f));
        auto* body = bus->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;
        bus->AddComponent<game::EndlessVehicleControl>()->trafficLayer = engine::LayerMask::Bit(scenes::layers::TrafficCar);
        controller->playerVehicle = bus;
    }
};

TEST(PassingTraffic, EveryCarPassedOnTheRoadPaysWhicheverLaneItIsIn) {
    struct Case {
        float x;    // the car's lateral place; the bus drives in lane 0
        float z;
        bool pays;
    };
    const Case cases[] = {
        {scenes::kLaneX[1], 30.0f, true},    // one lane away
        {scenes::kLaneX[2], 50.0f, true},    // two
        {scenes::kLaneX[3], 70.0f, true},    // three: its pass volume reaches into the off-road volume
        {16.0f, 90.0f, false},               // off the road: it switches itself off and pays nothing
    };
    TrafficScene t;
    t.Lanes();
    std::vector<TrafficVehicle*> cars;
    for (const Case& c : cases) {
        TrafficVehicle* car = t.Car(3, c.z, scenes::TrafficCarKind::BoxTruck);
        car->gameObject()->transform().SetPosition(Vec3(c.x, 0.0f, c.z));
        cars.push_back(car);
    }
    t.Frames(1);
    for (TrafficVehicle* car : cars) car->maximumSpeed = 0.0f;   // parked: the bus does the passing
    PayingBus bus(t);

    int paid = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(t.runner.RunUntil([&] { return Z(bus.bus) > c.z + 12.0f; }, 15.0)) << "the bus stalled";
        EXPECT_EQ(cars[i]->gameObject()->activeSelf(), c.pays) << "car at x " << c.x;
        if (c.pays) ++paid;
        EXPECT_EQ(bus.controller->trafficCount, paid) << "car at x " << c.x;
        EXPECT_EQ(bus.controller->coinCount, 10 * paid) << "car at x " << c.x;
    }
}

// A car that overtakes the bus leaves it behind: the bus leaves the car's volume through its
// front, and that pays nothing.
TEST(PassingTraffic, ACarThatOvertakesTheBusPaysNothing) {
    TrafficScene t;
    t.Lanes();
    TrafficVehicle* car = t.Car(1, -20.0f, scenes::TrafficCarKind::Sedan);
    t.Frames(1);
    PayingBus bus(t);
    car->maximumSpeed = 40.0f;   // far faster than the bus rolling at its start speed
    ASSERT_TRUE(t.runner.RunUntil([&] { return Z(car->gameObject()) > Z(bus.bus) + 30.0f; }, 15.0)) << "it never got past";
    EXPECT_EQ(bus.controller->trafficCount, 0);
    EXPECT_EQ(bus.controller->coinCount, 0);
}

} // namespace
} // namespace traffic_test
