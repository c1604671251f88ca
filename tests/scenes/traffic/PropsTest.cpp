/*
 * Checks the road and traffic pieces as they are built, before play depends on them: road
 * segments, lane markers, traffic cars, painted lines and the spawners' setup. Most tests
 * instantiate a prefab and walk its whole tree, finding parts by tag, name or component. The
 * expected measures come largely from the scene constants, so the tests hold the pieces to each
 * other, such as a car's pass volume to the road's dead zones. Raycasts confirm where the solid
 * road begins and ends.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/WheelRotation.h"
#include "scenes/traffic/TrafficScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace traffic_test {
namespace {

// Breadth first, with the root at the front. The list grows while it is walked, so the outer loop
// goes by index and reads the size afresh; push_back may move the storage and would invalidate
// iterators.
std::vector<GameObject*> Subtree(GameObject* root) {
    std::vector<GameObject*> out{root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (engine::Transform* c : out[i]->transform().children()) out.push_back(c->gameObject());
    return out;
}

// The whole name must match, and the root itself counts.
bool HasNamed(GameObject* root, const std::string& name) {
    for (GameObject* g : Subtree(root))
        if (g->name == name) return true;
    return false;
}

TEST(RoadSegmentProps, EachEnvironmentIsOneSolidTwoHundredUnitStretchWithDeadZonesBeside) {
    struct Case {
        int env;
        const char* root;
        const char* landmark;   // scenery only this environment has
    };
    const Case cases[] = {{0, "RoadSegment_Greenland", "Tree"},
                          {1, "RoadSegment_Snow", "SnowPine"},
                          {2, "RoadSegment_City", "Building"},
                          {3, "RoadSegment_Desert", "Cactus"}};
    // All four landmarks are gathered first, so each segment can be checked for its own and for
    // the absence of the other three.
    std::set<std::string> landmarks;
    for (const Case& c : cases) landmarks.insert(c.landmark);
    for (const Case& c : cases) {
        // A new scene for each environment, as the segments all stand at the same place and a ray
        // could otherwise hit another one's road.
        TrafficScene t;
        GameObject* segment = engine::Instantiate(scenes::RoadSegmentPrefab(c.env), Vec3(0, 0, 1000),
                                                  engine::Quat(1, 0, 0, 0));
        EXPECT_EQ(segment->name, c.root);
        for (const std::string& other : landmarks)
            EXPECT_EQ(HasNamed(segment, other), other == c.landmark) << c.root << " / " << other;
        int deadZones = 0;
        for (GameObject* g : Subtree(segment)) {
            if (!g->CompareTag(scenes::tags::DeadZone)) continue;
            ++deadZones;
            auto* box = g->GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
            // The inner edge is the centre's distance from the middle less half the width: a box
            // centred at 20 and 10 wide would begin at 15. It may not reach onto the road or its
            // shoulder.
            EXPECT_GE(std::fabs(box->center.x) - box->size.x * 0.5f, scenes::road::kRoadHalfWidth + scenes::road::kShoulderWidth);
        }
        EXPECT_EQ(deadZones, 2);
        t.Frames(1);
        // The solid road covers z 1000..1200 of the world exactly, its top at y = 0, every lane.
        for (float x : scenes::kLaneX) {
            // Each ray starts at y = 2 and reaches down to -3. A tenth of a unit inside either end
            // must hit and a tenth outside must miss, so stretches laid every 200 units meet
            // without a gap or an overlap.
            engine::RaycastHit hit;
            EXPECT_TRUE(engine::Physics::Raycast(Vec3(x, 2, 1000.1f), engine::Vec::down, 5, ~0, hit)) << c.root;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
            EXPECT_TRUE(engine::Physics::Raycast(Vec3(x, 2, 1199.9f), engine::Vec::down, 5, ~0, hit)) << c.root;
            EXPECT_FALSE(engine::Physics::Raycast(Vec3(x, 2, 999.9f), engine::Vec::down, 5, ~0, hit)) << c.root;
            EXPECT_FALSE(engine::Physics::Raycast(Vec3(x, 2, 1200.1f), engine::Vec::down, 5, ~0, hit)) << c.root;
        }
    }
}

TEST(LaneMarkers, FourMarkersLeftToRightOnTheRoad) {
    TrafficScene t;
    auto lanes = scenes::BuildLaneMarkers(t.scene());
    ASSERT_EQ(lanes.size(), 4u);
    // Four units apart and even about the middle of the road; the index in the name follows the
    // same order.
    const float x[] = {-6, -2, 2, 6};
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        EXPECT_EQ(lanes[i]->name, "Lane" + std::to_string(i));
        EXPECT_EQ(lanes[i]->transform().position(), Vec3(x[i], 0, 0));
    }
}

TEST(TrafficCarProps, EveryKindIsACompleteTrafficCar) {
    TrafficScene t;
    // Sets drop duplicates, so their sizes at the end count different values: every kind needs a
    // speed of its own, while some may share a length as long as there are five.
    std::set<float> speeds, lengths;
    for (int k = 0; k < scenes::kTrafficCarKindCount; ++k) {
        auto kind = static_cast<scenes::TrafficCarKind>(k);
        // Set 20 units apart so that the cars stand clear of each other, with kind 3 at x = 60.
        GameObject* car = engine::Instantiate(scenes::TrafficCarPrefab(kind), Vec3(20.0f * static_cast<float>(k), 0, 0),
                                              engine::Quat(1, 0, 0, 0));
        const std::string name = scenes::TrafficCarName(kind);
        EXPECT_EQ(car->tag, scenes::tags::TrafficCar) << name;
        ASSERT_NE(car->GetComponent<engine::Rigidbody>(), nullptr) << name;
        auto* solid = car->GetComponent<engine::BoxCollider>();
        ASSERT_NE(solid, nullptr) << name;
        EXPECT_FALSE(solid->isTrigger) << "the player's probe must find the collider on the TrafficVehicle's object";
        auto* vehicle = car->GetComponent<TrafficVehicle>();
        ASSERT_NE(vehicle, nullptr) << name;
        speeds.insert(vehicle->maximumSpeed);
        lengths.insert(solid->size.z);
        // Longer vehicles may have more than four wheels, but each wheel model needs its rotation
        // component, which the count further down compares.
        EXPECT_GE(vehicle->wheelModels.size(), 4u);
        EXPECT_EQ(vehicle->steeringWheels.size(), 2u);
        EXPECT_EQ(vehicle->headLights.size(), 2u);
        EXPECT_EQ(vehicle->brakeLights.size(), 2u);
        EXPECT_EQ(vehicle->signalLights.size(), 4u);
        EXPECT_EQ(car->GetComponentsInChildren<game::WheelRotation>().size(), vehicle->wheelModels.size());
        // The probes must start inside the car's own box, above the road.
        EXPECT_GT(vehicle->probeHeight, solid->center.y - solid->size.y * 0.5f);
        EXPECT_LT(vehicle->probeHeight, solid->center.y + solid->size.y * 0.5f);

        // The z of the solid box's rear face, as the car points along +z: a box centred at 0 and 4
        // long ends at -2.
        const float tail = solid->center.z - solid->size.z * 0.5f;
        bool pass = false, horn = false;
        for (GameObject* g : Subtree(car)) {
            auto* box = g->GetComponent<engine::BoxCollider>();
            if (!box || !box->isTrigger) continue;
            if (g->CompareTag(scenes::tags::TrafficCar)) {
                // The car's root has the same tag, but its box is solid and was skipped above, so
                // this is the pass volume. With a half width of 20, a car in the outer lane at x =
                // 6 would reach to x = -14 on the far side.
                pass = true;
                // From an outer lane, across the whole road to the off-road volumes on the far side.
                EXPECT_GE(box->size.x * 0.5f - scenes::kLaneX[3], scenes::road::kDeadZoneInnerX) << name;
                // The object's offset and the box's own centre must cancel out, so the volume
                // reaches equally far to the left and right.
                EXPECT_NEAR(g->transform().localPosition.x + box->center.x, 0.0f, 1e-4f) << name;
            }
            if (g->CompareTag(scenes::tags::Horn)) {
                horn = true;
                EXPECT_LE(box->center.z + box->size.z * 0.5f, tail + 1e-3f) << "horn volume must lie behind";
            }
        }
        EXPECT_TRUE(pass) << name;
        EXPECT_TRUE(horn) << name;
    }
    EXPECT_EQ(speeds.size(), static_cast<std::size_t>(scenes::kTrafficCarKindCount));
    EXPECT_GE(lengths.size(), 5u);
    t.Frames(1);
    // Every object in the tree is checked, not just the root, because a layer belongs to a single
    // object and a child could keep another one.
    for (auto* v : t.runner.world().FindObjectsOfType<TrafficVehicle>())
        for (GameObject* g : Subtree(v->gameObject())) EXPECT_EQ(g->layer, scenes::layers::TrafficCar) << g->name;
}

TEST(HighwayRoad, MarkingsShowWhichWayTheLanesRun) {
    // Painted lines lying on the road between its edges, by their x across the road.
    struct Line {
        float x;
        bool yellow, dashed;
    };
    // Picks the lines by a mesh renderer and "Line" in the name, so a painted line with another
    // name would not be counted.
    auto LinesOf = [](GameObject* segment) {
        std::vector<Line> lines;
        for (GameObject* g : Subtree(segment)) {
            auto* r = g->GetComponent<engine::MeshRenderer>();
            const float x = g->transform().localPosition.x;
            if (!r || g->name.find("Line") == std::string::npos) continue;
            if (std::fabs(x) > scenes::road::kRoadHalfWidth - 0.5f) continue;   // edge lines
            const engine::Vec4 c = r->material.color;
            // Yellow is judged by strong red, fair green and little blue; white has the first two
            // but fails on blue.
            lines.push_back({x, c.x > 0.8f && c.y > 0.6f && c.z < 0.4f, r->material.texture == "lane_dashed"});
        }
        return lines;
    };
    for (auto lanes : {TrafficSpawner::LaneType::OneWay, TrafficSpawner::LaneType::TwoWays}) {
        const bool twoWay = lanes == TrafficSpawner::LaneType::TwoWays;
        TrafficScene t;
        // Built without starting, so the patches can be examined with no spawned road or traffic.
        auto road = t.Highway({.laneType = lanes, .start = false});
        for (std::size_t env = 0; env < road.track->patches.size(); ++env) {
            GameObject* segment = engine::Instantiate(road.track->patches[env], Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0));
            int yellow = 0, dashedBetweenLanes = 0;
            for (const Line& l : LinesOf(segment)) {
                yellow += l.yellow;
                // The three borders between four lanes: -4, 0 and 4 for lanes four units wide.
                // One-way roads have a dashed white line on each; on two-way roads the middle one
                // gives way to the yellow pair, leaving two.
                for (float between : {-scenes::road::kLaneWidth, 0.0f, scenes::road::kLaneWidth})
                    if (std::fabs(l.x - between) < 0.01f && l.dashed && !l.yellow) ++dashedBetweenLanes;
            }
            SCOPED_TRACE(std::string(twoWay ? "two-way " : "one-way ") + segment->name);
            EXPECT_EQ(yellow, twoWay ? 2 : 0);
            EXPECT_EQ(dashedBetweenLanes, twoWay ? 2 : 3);
        }
    }
}

TEST(HighwayRoad, BuilderSizesThePoolsAndWiresTheSpawners) {
    TrafficScene t;
    auto road = t.Highway({.laneType = TrafficSpawner::LaneType::TwoWays, .start = false});
    // Building the highway also makes its spawners the current instances, which other code reaches
    // through Instance().
    EXPECT_EQ(game::TrackSpawner::Instance(), road.track);
    EXPECT_EQ(TrafficSpawner::Instance(), road.traffic);
    EXPECT_EQ(road.track->trackTemplates.size(), 4u);
    EXPECT_EQ(road.track->patches.size(), 4u);
    // 4 x 3 + 4 = 16 entries in the traffic pool, against four road templates.
    EXPECT_EQ(road.traffic->AI_VehicleTemplates.size(), 4u * 3u + 4u);
    EXPECT_EQ(road.traffic->laneType, TrafficSpawner::LaneType::TwoWays);
    EXPECT_EQ(road.traffic->trafficLanes.size(), 4u);
    // Both spawners must follow the same target, or road and traffic would be laid out around
    // different places.
    EXPECT_EQ(road.track->_Target.get(), road.target);
    EXPECT_EQ(road.traffic->_Target.get(), road.target);
    // The builder was told not to start, so the pools are sized but nothing has been spawned.
    EXPECT_TRUE(road.track->trackSpawned.empty());
    EXPECT_TRUE(road.traffic->vehicleSpawned.empty());
}

} // namespace
} // namespace traffic_test
