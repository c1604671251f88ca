#include "scenes/props/ClockPickupProps.h"

#include "engine/physics/BoxCollider.h"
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

struct ClockKit {
    std::shared_ptr<const Mesh> face, hand, post;
};

GameObject* BuildClock(Scene& s, const ClockKit& kit) {
    GameObject* root = s.CreateGameObject("ClockPickup");
    root->tag = tags::Timer;
    root->layer = layers::Timer;
    // A lane wide, and tall enough for the bus's box whatever its height.
    auto* volume = root->AddComponent<engine::BoxCollider>(Vec3(3.0f, 4.0f, 2.0f), Vec3(0.0f, 2.0f, 0.0f));
    volume->isTrigger = true;

    engine::Transform& t = root->transform();
    // The cylinder lies along x; turned a quarter about y its round face looks down the road.
    const engine::Quat facing = engine::Euler(0.0f, 90.0f, 0.0f);
    Material rim = Material::Colored("clock_rim", {0.95f, 0.75f, 0.10f});
    rim.emission = Vec3(0.25f, 0.18f, 0.0f);
    AddVisual(s, t, "Rim", kit.face, rim, Vec3(0.0f, 2.0f, 0.0f), facing);
    AddVisual(s, t, "Dial", kit.post, Material::Colored("clock_dial", {0.98f, 0.98f, 0.95f}), Vec3(0.0f, 2.0f, -0.13f));
    const Material ink = Material::Colored("clock_hands", {0.05f, 0.05f, 0.05f});
    GameObject* minute = AddVisual(s, t, "MinuteHand", kit.hand, ink, Vec3(0.0f, 2.25f, -0.16f));
    minute->transform().localScale = Vec3(1.0f, 1.0f, 1.0f);
    GameObject* hour = AddVisual(s, t, "HourHand", kit.hand, ink, Vec3(0.15f, 2.0f, -0.16f), engine::Euler(0, 0, 90.0f));
    hour->transform().localScale = Vec3(1.0f, 0.6f, 1.0f);
    return root;
}

} // namespace

engine::Prefab ClockPickupPrefab() {
    auto kit = std::make_shared<ClockKit>();
    kit->face = Mesh::Share(Mesh::Cylinder(0.9f, 0.2f, 24));
    kit->hand = Mesh::Share(Mesh::Box(Vec3(0.08f, 0.5f, 0.02f)));
    kit->post = Mesh::Share(Mesh::Box(Vec3(1.4f, 1.4f, 0.02f)));
    std::shared_ptr<const ClockKit> shared = kit;
    return [shared](Scene& s) { return BuildClock(s, *shared); };
}

} // namespace scenes
