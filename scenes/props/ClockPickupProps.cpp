#include "scenes/props/ClockPickupProps.h"

#include "engine/physics/BoxCollider.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PropParts.h"

#include <cmath>
#include <memory>

namespace scenes {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Scene;
using engine::Vec3;

namespace {

struct ClockKit {
    std::shared_ptr<const Mesh> rim, dial, cap, tick, hand;
};

constexpr float kFaceHeight = 2.0f;   // the clock's centre above the road
constexpr float kRimRadius = 0.9f;
constexpr float kHandLength = 0.6f;   // the minute hand; the hour hand is shorter

GameObject* BuildClock(Scene& s, const ClockKit& kit) {
    GameObject* root = s.CreateGameObject("ClockPickup");
    root->tag = tags::Timer;
    root->layer = layers::Timer;
    // A lane wide, and tall enough for the bus's box whatever its height.
    auto* volume = root->AddComponent<engine::BoxCollider>(Vec3(3.0f, 4.0f, 2.0f), Vec3(0.0f, 2.0f, 0.0f));
    volume->isTrigger = true;

    engine::Transform& t = root->transform();
    // Cylinders lie along x; turned a quarter about y their round faces look down the road, at
    // the oncoming bus (towards -z). Each layer stands a little further out than the one behind.
    const engine::Quat facing = engine::Euler(0.0f, 90.0f, 0.0f);
    Material rim = Material::Colored("clock_rim", {0.95f, 0.75f, 0.10f});
    rim.emission = Vec3(0.25f, 0.18f, 0.0f);
    AddVisual(s, t, "Rim", kit.rim, rim, Vec3(0.0f, kFaceHeight, 0.0f), facing);
    AddVisual(s, t, "Dial", kit.dial, Material::Colored("clock_dial", {0.98f, 0.98f, 0.95f}),
              Vec3(0.0f, kFaceHeight, -0.12f), facing);

    // Twelve ticks round the dial, the quarters longer.
    const Material ink = Material::Colored("clock_hands", {0.05f, 0.05f, 0.05f});
    for (int hour = 0; hour < 12; ++hour) {
        const float angle = 30.0f * static_cast<float>(hour);
        const float rad = angle * engine::Mathf::Deg2Rad;
        const bool quarter = hour % 3 == 0;
        const float r = quarter ? 0.58f : 0.62f;
        GameObject* tick = AddVisual(s, t, "Tick", kit.tick, ink,
                                     Vec3(r * std::sin(rad), kFaceHeight + r * std::cos(rad), -0.16f),
                                     engine::Euler(0.0f, 0.0f, -angle));
        tick->transform().localScale = Vec3(1.0f, quarter ? 1.6f : 1.0f, 1.0f);
    }

    // Hands pivot at the centre (their mesh starts there and runs up); ten past ten.
    GameObject* minute = AddVisual(s, t, "MinuteHand", kit.hand, ink, Vec3(0.0f, kFaceHeight, -0.17f),
                                   engine::Euler(0.0f, 0.0f, -60.0f));
    minute->transform().localScale = Vec3(1.0f, kHandLength, 1.0f);
    GameObject* hour = AddVisual(s, t, "HourHand", kit.hand, ink, Vec3(0.0f, kFaceHeight, -0.17f),
                                 engine::Euler(0.0f, 0.0f, 60.0f));
    hour->transform().localScale = Vec3(1.4f, 0.65f * kHandLength, 1.0f);
    AddVisual(s, t, "HandCap", kit.cap, rim, Vec3(0.0f, kFaceHeight, -0.18f), facing);
    return root;
}

} // namespace

engine::Prefab ClockPickupPrefab() {
    auto kit = std::make_shared<ClockKit>();
    kit->rim = Mesh::Share(Mesh::Cylinder(kRimRadius, 0.2f, 32));
    kit->dial = Mesh::Share(Mesh::Cylinder(kRimRadius - 0.12f, 0.06f, 32));
    kit->cap = Mesh::Share(Mesh::Cylinder(0.06f, 0.02f, 12));
    kit->tick = Mesh::Share(Mesh::Box(Vec3(0.05f, 0.1f, 0.02f)));
    kit->hand = Mesh::Share(Mesh::Box(Vec3(0.06f, 1.0f, 0.02f), Vec3(0.0f, 0.5f, 0.0f)));
    std::shared_ptr<const ClockKit> shared = kit;
    return [shared](Scene& s) { return BuildClock(s, *shared); };
}

} // namespace scenes
