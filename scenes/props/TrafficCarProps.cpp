/*
 * Builds traffic cars in code from a table of shapes, one row for each kind. A prefab call looks
 * up the row, makes the meshes that fit it and returns a function that holds them, so a car comes
 * into being later, whenever that function is called with a scene. The function makes the root
 * with its physics first, then hangs body, wheels, lamps and trigger volumes under it and hands
 * the wheels and lamps to the TrafficVehicle on the root. Parts are placed from half the length
 * and width, with y = 0 at the road and +z ahead.
 */
#include "scenes/props/TrafficCarProps.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "game/traffic/TrafficVehicle.h"
#include "game/traffic/WheelRotation.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PropParts.h"

#include <memory>
#include <string>

namespace scenes {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Quat;
using engine::Scene;
using engine::Vec3;

namespace {

// Height is the full height above the road, while bodyHeight counts from kClearance: a sedan's
// lower body runs from 0.25 to 0.80 and its cabin fills the rest up to 1.45.
struct CarShape {
    const char* name;
    float width, height, length;
    float wheelRadius;
    float mass;
    float topSpeed;
    Vec3 paint;
    float bodyHeight;       // lower body, from the underbody up
    float cabinLength;      // fraction of the length
    float cabinOffset;      // cabin centre along z, fraction of the length
    bool cargoBox;          // a tall box behind the cab (box truck)
    bool openBed;           // a low bed behind the cab (pickup)
    bool sixWheels;
};

const CarShape& ShapeOf(TrafficCarKind kind) {
    // Rows are found by position, so they must stand in the order of TrafficCarKind. A new kind
    // needs an enumerator, a higher kTrafficCarKindCount and a row; a row left out would have a
    // null name and no size.
    static const CarShape shapes[kTrafficCarKindCount] = {
        {"Sedan", 1.9f, 1.45f, 4.6f, 0.34f, 1300.0f, 60.0f, {0.70f, 0.12f, 0.12f}, 0.55f, 0.50f, -0.05f, false, false, false},
        {"Hatchback", 1.75f, 1.5f, 3.9f, 0.32f, 1050.0f, 55.0f, {0.15f, 0.40f, 0.75f}, 0.55f, 0.60f, -0.10f, false, false, false},
        {"Van", 2.05f, 2.3f, 5.2f, 0.38f, 2300.0f, 48.0f, {0.92f, 0.92f, 0.90f}, 0.85f, 0.80f, -0.05f, false, false, false},
        {"BoxTruck", 2.5f, 3.5f, 8.0f, 0.50f, 7500.0f, 40.0f, {0.95f, 0.70f, 0.15f}, 0.90f, 0.22f, 0.36f, true, false, true},
        {"SportsCar", 1.95f, 1.15f, 4.4f, 0.33f, 1350.0f, 70.0f, {0.98f, 0.82f, 0.10f}, 0.40f, 0.38f, -0.08f, false, false, false},
        {"Pickup", 2.0f, 1.85f, 5.4f, 0.40f, 2000.0f, 52.0f, {0.25f, 0.45f, 0.30f}, 0.65f, 0.32f, 0.12f, false, true, false},
    };
    int i = static_cast<int>(kind);
    // A number outside the table gets the sedan.
    return shapes[i >= 0 && i < kTrafficCarKindCount ? i : 0];
}

constexpr float kClearance = 0.25f;   // visible body starts here
constexpr float kUnderbody = 0.1f;    // solid box starts here: clear of the road, so no friction

// Shared by the cars of one prefab. The box is a unit cube that each body part stretches through
// its scale, while the wheel is cut to the kind's radius, which ties a kit to one kind.
struct CarKit {
    CarShape shape;
    std::shared_ptr<const Mesh> unitBox, wheel, lamp;
};

engine::Light* AddLamp(Scene& s, engine::Transform& root, const CarKit& kit, const char* name, const Vec3& at,
                       engine::LightType type, const Vec3& color, float range, const Quat& facing) {
    Material lens = Material::Colored(name, color);
    lens.emission = color * 0.5f;
    GameObject* g = AddVisual(s, root, name, kit.lamp, lens, at, facing);
    auto* light = g->AddComponent<engine::Light>();
    light->type = type;
    light->color = color;
    // Built dark: the lamp gives no light until something raises the intensity, though its lens
    // keeps a glow of half the colour.
    light->intensity = 0.0f;
    light->range = range;
    return light;
}

void AddWheel(Scene& s, engine::Transform& root, const CarKit& kit, game::TrafficVehicle& vehicle,
              const std::string& id, const Vec3& at, bool steers) {
    // The hub spins (and steers); the visible wheel follows it through WheelRotation.
    engine::Transform* hubParent = &root;
    // A steered wheel has two turning objects, so that steering and spinning stay separate
    // rotations. The pivot already sits at the wheel's place, so the hub inside it needs a zero
    // offset or the place would count twice.
    if (steers) {
        GameObject* pivot = s.CreateGameObject("SteerPivot" + id, &root);
        pivot->transform().localPosition = at;
        vehicle.steeringWheels.emplace_back(pivot);
        hubParent = &pivot->transform();
    }
    GameObject* hub = s.CreateGameObject("WheelHub" + id, hubParent);
    hub->transform().localPosition = steers ? Vec3(0.0f) : at;
    vehicle.wheelModels.emplace_back(hub);

    // The visible wheel hangs from the root and not from the hub, so without _targetWheel it would
    // stay still while the hub turns.
    GameObject* wheel = AddVisual(s, root, "Wheel" + id, kit.wheel, Material::Colored("tyre", {0.08f, 0.08f, 0.09f}), at);
    wheel->AddComponent<game::WheelRotation>()->_targetWheel = hub;
}

GameObject* BuildCar(Scene& s, const CarKit& kit) {
    const CarShape& c = kit.shape;
    const float w = c.width, h = c.height, l = c.length;

    GameObject* root = s.CreateGameObject(std::string("TrafficCar_") + c.name);
    root->tag = tags::TrafficCar;
    root->layer = layers::TrafficCar;
    engine::Transform& t = root->transform();

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass = c.mass;
    // The car rides its lane on a fixed height; gravity would only press it into road friction
    // that the speed law then has to fight.
    body->useGravity = false;
    // One box covers the car from kUnderbody to its full height: for the sedan 1.35 high around y
    // = 0.775, so from 0.1 to 1.45. The space above a pickup's bed is therefore solid too.
    root->AddComponent<engine::BoxCollider>(Vec3(w, h - kUnderbody, l), Vec3(0.0f, kUnderbody + (h - kUnderbody) * 0.5f, 0.0f));

    auto* vehicle = root->AddComponent<game::TrafficVehicle>();
    vehicle->maximumSpeed = c.topSpeed;
    // Cars brake for, and will not change lanes into, any vehicle: the bus and the police car too.
    vehicle->trafficLayer = engine::LayerMask::Bit(layers::TrafficCar) | engine::LayerMask::Bit(layers::Player) |
                            engine::LayerMask::Bit(layers::Police);
    vehicle->probeHeight = trafficcar::kProbeHeight;

    // Body, cab and load.
    const Material paint = Material::Colored("paint", c.paint);
    const Material glass = Material::Colored("glass", {0.20f, 0.28f, 0.35f}, "windows");
    const float bodyTop = kClearance + c.bodyHeight;
    GameObject* shell = AddVisual(s, t, "Body", kit.unitBox, paint, Vec3(0, kClearance + c.bodyHeight * 0.5f, 0));
    shell->transform().localScale = Vec3(w, c.bodyHeight, l);
    // Only the box truck's cab is lower than the vehicle: 3.5 * 0.85 = 2.975. The pickup's factor
    // is 1, so it ends up like the closed cars.
    const float cabinTop = (c.cargoBox || c.openBed) ? h * (c.cargoBox ? 0.85f : 1.0f) : h;
    GameObject* cabin = AddVisual(s, t, "Cabin", kit.unitBox, glass, Vec3(0, (bodyTop + cabinTop) * 0.5f, c.cabinOffset * l));
    cabin->transform().localScale = Vec3(w * 0.92f, cabinTop - bodyTop, c.cabinLength * l);
    if (c.cargoBox) {
        // On the 8.0 long truck the box is 5.44 long and starts 0.1 ahead of the tail, so z runs
        // from -3.9 to 1.54. The cab begins at 2.0, which leaves a gap of 0.46.
        const float boxLength = l * 0.68f;
        GameObject* cargo = AddVisual(s, t, "CargoBox", kit.unitBox, Material::Colored("cargo", {0.92f, 0.92f, 0.92f}),
                                      Vec3(0, (bodyTop + h) * 0.5f, -l * 0.5f + boxLength * 0.5f + 0.1f));
        cargo->transform().localScale = Vec3(w, h - bodyTop, boxLength);
    }
    if (c.openBed) {
        // On the 5.4 long pickup the rails run from z = -2.65 to about -0.38, just short of the
        // cab's back at about -0.22.
        const float bedLength = l * 0.42f;
        GameObject* bed = AddVisual(s, t, "BedRails", kit.unitBox, paint,
                                    Vec3(0, bodyTop + 0.2f, -l * 0.5f + bedLength * 0.5f + 0.05f));
        bed->transform().localScale = Vec3(w, 0.4f, bedLength);
    }

    // Wheels: the front axle steers.
    const float wx = w * 0.5f - 0.12f;
    // Keeps 0.35 of body ahead of the tyre: 2.3 - 0.34 - 0.35 = 1.61 for the sedan. The rear axle
    // mirrors it, and a centre at height r rests the tyre on y = 0.
    const float front = l * 0.5f - c.wheelRadius - 0.35f;
    const float rear = -front;
    const float r = c.wheelRadius;
    AddWheel(s, t, kit, *vehicle, "FL", Vec3(-wx, r, front), true);
    AddWheel(s, t, kit, *vehicle, "FR", Vec3(wx, r, front), true);
    AddWheel(s, t, kit, *vehicle, "RL", Vec3(-wx, r, rear), false);
    AddWheel(s, t, kit, *vehicle, "RR", Vec3(wx, r, rear), false);
    if (c.sixWheels) {
        // With r = 0.5 the middle axle stands 1.2 ahead of the rear one, at -3.15 + 1.2 = -1.95,
        // which leaves 0.2 between the tyres.
        AddWheel(s, t, kit, *vehicle, "ML", Vec3(-wx, r, rear + 2.2f * r + 0.1f), false);
        AddWheel(s, t, kit, *vehicle, "MR", Vec3(wx, r, rear + 2.2f * r + 0.1f), false);
    }

    // Lights: a signal's side is the sign of its local x.
    const Quat ahead(1, 0, 0, 0), behind = engine::Euler(0, 180.0f, 0);
    const float lampY = kClearance + c.bodyHeight * 0.6f;
    const Vec3 white{1.0f, 0.96f, 0.85f}, red{0.9f, 0.05f, 0.05f}, amber{1.0f, 0.6f, 0.05f};
    for (float side : {-1.0f, 1.0f}) {
        const char* sideName = side < 0 ? "L" : "R";
        // The name is a temporary string that lives until this statement ends, so its pointer is
        // good for the AddLamp call but must not be kept after it.
        vehicle->headLights.emplace_back(AddLamp(s, t, kit, (std::string("HeadLight") + sideName).c_str(),
                                                 Vec3(side * w * 0.32f, lampY, l * 0.5f + 0.02f),
                                                 engine::LightType::Spot, white, 30.0f, ahead));
        vehicle->brakeLights.emplace_back(AddLamp(s, t, kit, (std::string("BrakeLight") + sideName).c_str(),
                                                  Vec3(side * w * 0.35f, lampY, -l * 0.5f - 0.02f),
                                                  engine::LightType::Point, red, 5.0f, behind));
        // The lens is 0.3 wide and centred 0.04 inside the body's side, so 0.11 of it sticks out.
        // The list fills as front left, rear left, front right, rear right.
        vehicle->signalLights.emplace_back(AddLamp(s, t, kit, (std::string("SignalFront") + sideName).c_str(),
                                                   Vec3(side * (w * 0.5f - 0.04f), lampY, l * 0.5f - 0.1f),
                                                   engine::LightType::Point, amber, 4.0f, ahead));
        vehicle->signalLights.emplace_back(AddLamp(s, t, kit, (std::string("SignalRear") + sideName).c_str(),
                                                   Vec3(side * (w * 0.5f - 0.04f), lampY, -l * 0.5f + 0.1f),
                                                   engine::LightType::Point, amber, 4.0f, behind));
    }

    // Volumes for the bus: leaving the pass volume counts a passed car; the horn works behind it.
    // Both start above the road so they never touch its slab.
    AddBoxVolume(s, t, "PassVolume", Vec3(2.0f * trafficcar::kPassHalfWidth, 3.0f, l), Vec3(0, 1.7f, 0), true,
                 tags::TrafficCar);
    // Begins at the tail and reaches back, for the sedan from z = -2.3 to -22.3; its height runs
    // from 0.2 to 3.2.
    AddBoxVolume(s, t, "HornVolume", Vec3(2.0f * trafficcar::kHornHalfWidth, 3.0f, trafficcar::kHornReach),
                 Vec3(0, 1.7f, -l * 0.5f - trafficcar::kHornReach * 0.5f), true, tags::Horn);
    return root;
}

} // namespace

const char* TrafficCarName(TrafficCarKind kind) { return ShapeOf(kind).name; }

engine::Prefab TrafficCarPrefab(TrafficCarKind kind) {
    auto kit = std::make_shared<CarKit>();
    kit->shape = ShapeOf(kind);
    kit->unitBox = Mesh::Share(Mesh::Box(Vec3(1.0f)));
    kit->wheel = Mesh::Share(Mesh::Cylinder(kit->shape.wheelRadius, 0.3f, 14));
    kit->lamp = Mesh::Share(Mesh::Box(Vec3(0.3f, 0.15f, 0.05f)));
    std::shared_ptr<const CarKit> shared = kit;
    // The capture keeps the kit alive as long as any copy of the function, and const keeps one car
    // from changing the next.
    return [shared](Scene& s) { return BuildCar(s, *shared); };
}

std::vector<engine::Prefab> TrafficCarPrefabs() {
    std::vector<engine::Prefab> all;
    // A prefab's index is its kind's number, which needs the enum to run from 0 without gaps.
    for (int i = 0; i < kTrafficCarKindCount; ++i) all.push_back(TrafficCarPrefab(static_cast<TrafficCarKind>(i)));
    return all;
}

} // namespace scenes
