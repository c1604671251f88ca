/*
 * Builds the police car from a few shared meshes: a physics root with the body, collider and chase
 * behaviour, and a chassis child that carries the visible parts. The root's pivot lies well below
 * the road, so both the collider and the chassis are raised by the same offset and must stay in
 * step. PoliceCarPrefab makes the meshes once, and each call of the prefab builds a new car from
 * them.
 */
#include "scenes/props/PoliceCarProps.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/FlashingLights.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/PoliceCarChase.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PropParts.h"

#include <memory>

namespace scenes {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Scene;
using engine::Vec3;

namespace {

constexpr float kUnderbody = 0.1f;   // the box starts this far above the road: no road friction
constexpr float kWheelRadius = 0.36f;

struct PoliceKit {
    std::shared_ptr<const Mesh> unitBox, wheel, lamp;
};

// The mesh is a unit cube, so the local scale is the part's size in world units.
GameObject* Box(Scene& s, engine::Transform& parent, const PoliceKit& kit, const char* name, const Material& m,
                const Vec3& center, const Vec3& size) {
    GameObject* g = AddVisual(s, parent, name, kit.unitBox, m, center);
    g->transform().localScale = size;
    return g;
}

GameObject* BuildPoliceCar(Scene& s, const PoliceKit& kit) {
    using namespace policecar;
    GameObject* root = s.CreateGameObject("PoliceCar");
    root->tag = tags::Police;
    root->layer = layers::Police;

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass = 1600.0f;
    body->useGravity = false;
    // With height and rotation frozen, a collision can shift the car only along x and z and cannot
    // tip it over.
    body->constraints = engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY;
    // The box is 1.5 - 0.1 = 1.4 high and centred 4.5 + 0.1 + 0.7 = 5.3 above the pivot. It
    // therefore spans 4.6 to 6.0, which is 0.1 to 1.5 above the road.
    root->AddComponent<engine::BoxCollider>(Vec3(kWidth, kHeight - kUnderbody, kLength),
                                            Vec3(0.0f, kPivotBelowRoad + kUnderbody + (kHeight - kUnderbody) * 0.5f, 0.0f));
    root->AddComponent<game::PoliceCarChase>();

    // Everything visible hangs from a chassis at road level.
    GameObject* chassis = s.CreateGameObject("Chassis", &root->transform());
    // Cancels the pivot's depth, so the part heights below are measured from the road.
    chassis->transform().localPosition = Vec3(0.0f, kPivotBelowRoad, 0.0f);
    engine::Transform& c = chassis->transform();

    const Material white = Material::Colored("police_white", {0.95f, 0.95f, 0.96f});
    const Material black = Material::Colored("police_black", {0.06f, 0.06f, 0.08f});
    const Material glass = Material::Colored("glass", {0.20f, 0.28f, 0.35f}, "windows");
    // The parts stack up from the road: body 0.25 to 0.85, cabin 0.85 to 1.45, roof up to 1.5,
    // which is kHeight. The doors are 0.02 wider than the body so their white sides show through
    // the black.
    Box(s, c, kit, "Body", black, Vec3(0, 0.25f + 0.3f, 0), Vec3(kWidth, 0.6f, kLength));
    Box(s, c, kit, "Doors", white, Vec3(0, 0.25f + 0.3f, 0.1f), Vec3(kWidth + 0.02f, 0.45f, 1.9f));
    Box(s, c, kit, "Cabin", glass, Vec3(0, 0.85f + 0.3f, -0.2f), Vec3(kWidth * 0.9f, 0.6f, 2.3f));
    Box(s, c, kit, "Roof", white, Vec3(0, 1.47f, -0.2f), Vec3(kWidth * 0.88f, 0.06f, 2.2f));

    const Material tyre = Material::Colored("tyre", {0.08f, 0.08f, 0.09f});
    // Gives wheel centres at x = ±0.9 and z = ±1.55; a height of one wheel radius rests them on
    // the road.
    const float wx = kWidth * 0.5f - 0.1f, wz = kLength * 0.5f - 0.85f;
    for (float x : {-wx, wx})
        for (float z : {-wz, wz}) AddVisual(s, c, "Wheel", kit.wheel, tyre, Vec3(x, kWheelRadius, z));

    // The light bar: a red and a blue lamp flashing in turn.
    auto* bar = root->AddComponent<engine::FlashingLights>();
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 colour = side < 0 ? Vec3(0.95f, 0.05f, 0.05f) : Vec3(0.1f, 0.2f, 1.0f);
        Material lens = Material::Colored(side < 0 ? "siren_red" : "siren_blue", colour);
        lens.emission = colour * 0.8f;
        GameObject* lamp = AddVisual(s, c, side < 0 ? "SirenRed" : "SirenBlue", kit.lamp, lens, Vec3(side * 0.35f, 1.58f, -0.2f));
        auto* light = lamp->AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->color = colour;
        light->intensity = 1.5f;
        light->range = 12.0f;
        light->renderMode = engine::LightRenderMode::ForcePixel;
        // The flasher gets the lamp's renderer and its light together, so the glow of the lens and
        // the light it casts can change as one.
        bar->lamps.push_back({lamp->GetComponent<engine::MeshRenderer>(), light, colour * 1.4f});
    }
    Material head = Material::Colored("headlight", {1.0f, 0.97f, 0.88f});
    head.emission = Vec3(0.6f);
    // The headlights reuse the siren's lamp mesh; centred 0.02 past the nose, they stick out 0.12.
    for (float side : {-1.0f, 1.0f})
        AddVisual(s, c, side < 0 ? "HeadLightL" : "HeadLightR", kit.lamp, head,
                  Vec3(side * (kWidth * 0.5f - 0.3f), 0.55f, kLength * 0.5f + 0.02f));
    return root;
}

} // namespace

engine::Prefab PoliceCarPrefab() {
    auto kit = std::make_shared<PoliceKit>();
    kit->unitBox = Mesh::Share(Mesh::Box(Vec3(1.0f)));
    kit->wheel = Mesh::Share(Mesh::Cylinder(kWheelRadius, 0.28f, 14));
    kit->lamp = Mesh::Share(Mesh::Box(Vec3(0.4f, 0.15f, 0.2f)));
    std::shared_ptr<const PoliceKit> shared = kit;
    return [shared](Scene& s) { return BuildPoliceCar(s, *shared); };
}

} // namespace scenes
