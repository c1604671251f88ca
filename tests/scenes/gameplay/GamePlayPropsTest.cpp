#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/traffic/PoliceCarChase.h"
#include "scenes/ContentData.h"
#include "scenes/props/BusProps.h"
#include "scenes/props/ClockPickupProps.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PoliceCarProps.h"
#include "scenes/props/RoadSegmentProps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using engine::GameObject;
using engine::Vec3;

class GamePlayProps : public ::testing::Test {
protected:
    GamePlayProps() : runner(Desc()) {
        scenes::DefineGameLayers();
        engine::Instantiate(scenes::RoadSegmentPrefab(0));
    }
    static engine::HeadlessDesc Desc() {
        engine::HeadlessDesc desc;
        desc.frameSeconds = 0.02f;
        return desc;
    }
    engine::HeadlessRunner runner;
};

// Every catalogue bus, whatever its length, height and mass, stands on its four wheels at the
// ride height and rolls off down the road.
TEST_F(GamePlayProps, EveryCatalogueBusDrivesLevelOnTheRoad) {
    for (const scenes::VehicleEntry& entry : scenes::ContentData::Shared().vehicles) {
        SCOPED_TRACE(entry.id);
        const Vec3 spawn(2.0f, scenes::bus::kRideHeight + 0.05f, 20.0f);
        GameObject* bus = engine::Instantiate(scenes::BusPrefab(entry), spawn, engine::Quat(1, 0, 0, 0));
        runner.RunFor(1.5);

        int solid = 0;
        for (engine::Collider* c : bus->GetComponentsInChildren<engine::Collider>(true)) solid += c->isTrigger ? 0 : 1;
        EXPECT_EQ(solid, 1);
        EXPECT_EQ(bus->tag, scenes::tags::Player);

        auto* car = bus->GetComponent<engine::VehicleController>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->groundedWheelCount(), 4);
        EXPECT_GT(bus->transform().up().y, 0.99f);
        EXPECT_NEAR(bus->transform().position().y, scenes::bus::kRideHeight, 0.2f);
        EXPECT_NEAR(bus->transform().position().x, spawn.x, 0.3f);
        EXPECT_GT(bus->transform().position().z, spawn.z + 10.0f);

        bool painted = false;
        for (engine::MeshRenderer* r : bus->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->material.name.find("_Body") != std::string::npos) painted = r->material.texture == entry.paintTextures.front();
        EXPECT_TRUE(painted);

        engine::Destroy(bus);
        runner.RunFrames(1);
    }
}

// The chase start puts the police car's pivot 4.5 below the road; the car itself must still be
// on the road, and catch up.
TEST_F(GamePlayProps, PoliceCarFromTheChaseHeightDrivesOnTheRoad) {
    GameObject* target = runner.world().activeScene().CreateGameObject("Target");
    target->transform().SetPosition(Vec3(2.0f, scenes::bus::kRideHeight, 60.0f));

    GameObject* police = engine::Instantiate(scenes::PoliceCarPrefab());
    police->SetActive(false);
    auto* chase = police->GetComponent<game::PoliceCarChase>();
    chase->playerCar = target;
    police->transform().SetPosition(Vec3(2.0f, -scenes::policecar::kPivotBelowRoad, 40.0f));
    police->SetActive(true);
    chase->chaseSpeed = 30.0f;
    runner.RunFor(1.0);

    EXPECT_EQ(police->tag, scenes::tags::Police);
    EXPECT_NEAR(police->transform().position().y, -scenes::policecar::kPivotBelowRoad, 1e-3f);
    const GameObject* chassis = police->transform().Find("Chassis")->gameObject();
    EXPECT_NEAR(chassis->transform().position().y, 0.0f, 1e-3f);
    EXPECT_GT(police->transform().position().z, 50.0f);
    EXPECT_GT(police->transform().up().y, 0.999f);
}

} // namespace

namespace {

// The time mode's pickup reads as a clock from the bus: a round rim and dial facing down the road,
// ticks round the dial and two hands, with the trigger it always had.
TEST_F(GamePlayProps, ClockPickupIsARoundClockFacingTheBus) {
    GameObject* clock = engine::Instantiate(scenes::ClockPickupPrefab(), Vec3(0, 0, 50), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->CompareTag(scenes::tags::Timer));
    EXPECT_EQ(clock->layer, scenes::layers::Timer);
    auto* volume = clock->GetComponent<engine::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    EXPECT_EQ(volume->size, Vec3(3.0f, 4.0f, 2.0f));
    EXPECT_EQ(volume->center, Vec3(0.0f, 2.0f, 0.0f));

    std::map<std::string, std::vector<GameObject*>> parts;
    for (engine::Transform* c : clock->transform().children()) parts[c->gameObject()->name].push_back(c->gameObject());
    for (const char* round : {"Rim", "Dial"}) {
        ASSERT_EQ(parts[round].size(), 1u) << round;
        GameObject* part = parts[round][0];
        auto* r = part->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // A many-sided disc: its face (y and z of the mesh) as wide as it is tall...
        const Vec3 lo = r->mesh->BoundsMin(), hi = r->mesh->BoundsMax();
        EXPECT_GE(r->mesh->vertices.size(), 48u) << round;
        EXPECT_NEAR(hi.y - lo.y, hi.z - lo.z, 1e-3f) << round;
        EXPECT_LT(hi.x - lo.x, 0.5f * (hi.y - lo.y)) << round;
        // ...turned so its axis runs down the road.
        const Vec3 axis = part->transform().rotation() * Vec3(1, 0, 0);
        EXPECT_NEAR(std::fabs(axis.z), 1.0f, 1e-3f) << round;
    }
    // The dial, ticks and hands stand out of the rim towards the oncoming bus (-z).
    const float rimZ = parts["Rim"][0]->transform().localPosition.z;
    EXPECT_LT(parts["Dial"][0]->transform().localPosition.z, rimZ);
    EXPECT_EQ(parts["Tick"].size(), 12u);
    for (GameObject* tick : parts["Tick"]) EXPECT_LT(tick->transform().localPosition.z, rimZ);
    ASSERT_EQ(parts["MinuteHand"].size(), 1u);
    ASSERT_EQ(parts["HourHand"].size(), 1u);
    EXPECT_GT(parts["MinuteHand"][0]->transform().localScale.y, parts["HourHand"][0]->transform().localScale.y);
}

} // namespace
