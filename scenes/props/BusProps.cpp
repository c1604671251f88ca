#include "scenes/props/BusProps.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/vehicle/VehicleCamera.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleEngineSound.h"
#include "engine/vehicle/VehicleRig.h"
#include "game/gameplay/AngleAdjuster.h"
#include "game/gameplay/EndlessVehicleControl.h"
#include "game/gameplay/VehicleLight.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PropParts.h"

#include <cmath>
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

constexpr int kRoadLayer = 0;   // the road segments sit on the default layer
constexpr float kHeadlightIntensity = 1.2f;
constexpr float kDipperSeconds = 0.5f;
// The chase camera: behind the tail and above the roof, in units, and its pitch in degrees.
constexpr float kCameraBehind = 7.0f;
constexpr float kCameraAbove = 5.5f;
constexpr float kCameraPitch = 14.0f;
// The rig's spring length: a wheel at rest hangs this far below its mount.
constexpr float kSuspensionRest = 0.5f;

struct BusKit {
    VehicleEntry entry;
    std::shared_ptr<const Mesh> unitBox, wheel, lamp;
    engine::AudioClipPtr engineLoop;
};

GameObject* Box(Scene& s, engine::Transform& parent, const BusKit& kit, std::string name, const Material& material,
                const Vec3& center, const Vec3& size) {
    GameObject* g = AddVisual(s, parent, std::move(name), kit.unitBox, material, center);
    g->transform().localScale = size;
    return g;
}

// Headlights under one animator: the dipper state flashes them while the player asks the
// vehicle ahead to make way, then they settle back to a steady beam.
void AddHeadlights(Scene& s, engine::Transform& root, const BusKit& kit, float front, float lampY,
                   std::vector<engine::Ref<engine::Light>>& lights) {
    GameObject* group = s.CreateGameObject("Headlights", &root);
    Material lens = Material::Colored("headlight", {1.0f, 0.97f, 0.88f});
    lens.emission = Vec3(0.6f);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* lamp = AddVisual(s, group->transform(), side < 0 ? "HeadLightL" : "HeadLightR", kit.lamp, lens,
                                     Vec3(side * (bus::kWidth * 0.5f - 0.35f), lampY, front + 0.02f));
        auto* light = lamp->AddComponent<engine::Light>();
        light->type = engine::LightType::Spot;
        light->color = Vec3(1.0f, 0.96f, 0.85f);
        light->intensity = kHeadlightIntensity;
        light->range = 40.0f;
        light->spotAngle = 50.0f;
        light->renderMode = engine::LightRenderMode::ForcePixel;
        lights.emplace_back(light);
    }
    auto* animator = group->AddComponent<engine::Animator>();
    auto poseAll = [lights](float intensity) {
        for (auto& l : lights)
            if (engine::Light* light = l.get()) light->intensity = intensity;
    };
    engine::AnimatorState& steady = animator->AddState("Steady", 1.0f, true);
    steady.onEnter = [poseAll](engine::Animator&) { poseAll(kHeadlightIntensity); };
    engine::AnimatorState& dipper = animator->AddState(game::VehicleLight::kDipperState, kDipperSeconds, false);
    // Two full flashes per play.
    dipper.clip = [poseAll](engine::Animator&, float t) {
        poseAll(std::sin(t * 4.0f * engine::Mathf::PI) > 0.0f ? kHeadlightIntensity * 2.5f : 0.2f);
    };
    dipper.onExit = [poseAll](engine::Animator&) { poseAll(kHeadlightIntensity); };
    dipper.AddTransition(steady).AfterExitTime(1.0f);
}

// Where each wheel rests under a body of the entry's length: the rig's axles suit an 11 m bus,
// so longer and shorter bodies keep the same overhangs. Wheels in the rig's order (FL, FR, RL, RR).
Vec3 WheelAtRest(const VehicleEntry& e, std::size_t i) {
    const float frontAxle = e.length * 0.5f - (engine::VehicleRig::kBusSize.z * 0.5f - engine::VehicleRig::kFrontAxleZ);
    const float rearAxle = -e.length * 0.5f + (engine::VehicleRig::kBusSize.z * 0.5f + engine::VehicleRig::kRearAxleZ);
    const float x = i % 2 == 0 ? -engine::VehicleRig::kHalfTrack : engine::VehicleRig::kHalfTrack;
    return Vec3(x, -kSuspensionRest, i < 2 ? frontAxle : rearAxle);
}

const char* const kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// What every bus of an entry looks like, driven or on show: the painted body with its window
// bands, trim, mirrors and tail lights. Returns the body's shell (the part that flickers).
GameObject* BuildBody(Scene& s, engine::Transform& t, const BusKit& kit) {
    const VehicleEntry& e = kit.entry;
    const float L = e.length, H = e.height, W = bus::kWidth;
    const float bottom = bus::kBodyBottom;
    const float front = L * 0.5f, rear = -L * 0.5f;

    // Paint below and above the window band; double deckers get a second band.
    Material paint = Material::Colored("Bus_Body", ToColor(e.color), e.paintTextures.empty() ? "" : e.paintTextures.front());
    const Material trim = Material::Colored("Bus_Trim", ToColor(e.trimColor));
    const Material glass = Material::Colored("Bus_Glass", {0.18f, 0.24f, 0.30f}, "windows");
    const float skirt = 0.25f;   // trim along the bottom
    const float bandHeight = 0.95f;
    const float lowerBand = bottom + 1.25f;
    GameObject* shell = Box(s, t, kit, "Body", paint, Vec3(0, bottom + skirt + (H - skirt) * 0.5f, 0),
                            Vec3(W, H - skirt, L));
    Box(s, t, kit, "Skirt", trim, Vec3(0, bottom + skirt * 0.5f, 0), Vec3(W + 0.04f, skirt, L + 0.04f));
    Box(s, t, kit, "Windows", glass, Vec3(0, lowerBand + bandHeight * 0.5f, -0.4f), Vec3(W + 0.02f, bandHeight, L - 2.2f));
    if (e.decks == 2)
        Box(s, t, kit, "UpperWindows", glass, Vec3(0, lowerBand + bandHeight * 0.5f + 1.7f, 0.0f),
            Vec3(W + 0.02f, bandHeight, L - 0.6f));
    Box(s, t, kit, "Windscreen", glass, Vec3(0, lowerBand + 0.6f, front + 0.01f), Vec3(W - 0.3f, 1.5f, 0.04f));
    Box(s, t, kit, "RearWindow", glass, Vec3(0, lowerBand + 0.7f, rear - 0.01f), Vec3(W - 0.5f, 0.8f, 0.04f));
    Box(s, t, kit, "Roof", trim, Vec3(0, bottom + H + 0.05f, 0), Vec3(W - 0.2f, 0.1f, L - 0.6f));
    Box(s, t, kit, "FrontBumper", trim, Vec3(0, bottom + 0.35f, front + 0.08f), Vec3(W, 0.3f, 0.16f));
    Box(s, t, kit, "RearBumper", trim, Vec3(0, bottom + 0.35f, rear - 0.08f), Vec3(W, 0.3f, 0.16f));

    // Side mirrors on stalks at the front corners.
    for (float side : {-1.0f, 1.0f}) {
        const char* name = side < 0 ? "SideMirrorL" : "SideMirrorR";
        Box(s, t, kit, name, trim, Vec3(side * (W * 0.5f + 0.25f), lowerBand + 0.5f, front - 0.3f), Vec3(0.12f, 0.4f, 0.2f));
    }

    const Material tail = [] {
        Material m = Material::Colored("taillight", {0.85f, 0.05f, 0.05f});
        m.emission = Vec3(0.4f, 0.0f, 0.0f);
        return m;
    }();
    for (float side : {-1.0f, 1.0f})
        AddVisual(s, t, side < 0 ? "TailLightL" : "TailLightR", kit.lamp, tail,
                  Vec3(side * (W * 0.5f - 0.3f), bottom + 0.75f, rear - 0.02f));
    return shell;
}

GameObject* BuildBus(Scene& s, const BusKit& kit) {
    const VehicleEntry& e = kit.entry;
    const float L = e.length, H = e.height, W = bus::kWidth;
    const float bottom = bus::kBodyBottom;
    const float front = L * 0.5f, rear = -L * 0.5f;

    GameObject* root = s.CreateGameObject("Bus_" + e.id);
    root->tag = tags::Player;
    root->layer = layers::Player;
    engine::Transform& t = root->transform();

    // The one solid collider of the bus; everything below is visual or a raycast wheel.
    root->AddComponent<engine::BoxCollider>(Vec3(W, H, L), Vec3(0.0f, bottom + H * 0.5f, 0.0f));
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass = e.mass;
    body->angularDrag = 0.05f;

    auto* car = root->AddComponent<engine::VehicleController>();
    car->engineTorque = e.engineTorque;
    car->maxSpeed = e.maxSpeed;
    car->groundLayers = engine::LayerMask::Bit(kRoadLayer);
    engine::VehicleRig::AddBusWheels(*car);
    const Material tyre = Material::Colored("tyre", {0.08f, 0.08f, 0.09f});
    for (std::size_t i = 0; i < car->wheels.size() && i < 4; ++i) {
        engine::WheelSettings& w = car->wheels[i];
        // At rest the wheel hangs a spring's length below its mount; the controller poses it from there.
        const Vec3 atRest = WheelAtRest(e, i);
        w.connectionPoint.z = atRest.z;
        w.visual = AddVisual(s, t, kWheelNames[i], kit.wheel, tyre, w.connectionPoint - Vec3(0.0f, w.suspensionRestLength, 0.0f));
    }

    auto* control = root->AddComponent<game::EndlessVehicleControl>();
    control->trafficLayer = engine::LayerMask::Bit(layers::TrafficCar);
    control->forwardRayDrop = bus::kForwardRayDrop;

    auto* adjuster = root->AddComponent<game::AngleAdjuster>();
    adjuster->detectionLayer = engine::LayerMask::Bit(kRoadLayer);
    GameObject* direction = s.CreateGameObject("CarDirection", &t);
    adjuster->carDirection = direction;

    control->busMesh = BuildBody(s, t, kit);

    std::vector<engine::Ref<engine::Light>> headlights;
    AddHeadlights(s, t, kit, front, bottom + 0.75f, headlights);
    root->AddComponent<game::VehicleLight>();

    // Rear view for chase runs: a camera looking back over the roof, drawn as a mirror shows it
    // into the picture the interface's "RearViewImage" shows (500 x 160 in the reference
    // resolution, so one pixel per unit at 1920 x 1080).
    GameObject* mirror = s.CreateGameObject("RearViewMirror", &t);
    mirror->transform().localPosition = Vec3(0.0f, bottom + H + 0.6f, rear + 1.0f);
    mirror->transform().localRotation = engine::Euler(8.0f, 180.0f, 0.0f);
    auto* rearCamera = mirror->AddComponent<engine::Camera>();
    rearCamera->fieldOfView = 50.0f;
    rearCamera->farClipPlane = 300.0f;
    rearCamera->depth = 1.0f;
    rearCamera->mirrored = true;
    rearCamera->targetTexture = bus::kRearViewTexture;
    rearCamera->targetWidth = 500;
    rearCamera->targetHeight = 160;
    mirror->SetActive(false);
    control->rearViewMirror = mirror;

    GameObject* rig = s.CreateGameObject("CameraRig", &t);
    rig->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
    auto* follow = rig->AddComponent<engine::VehicleCamera>();
    follow->playerCar = car;
    // High and far enough back that the road ahead in the bus's own lane shows over its roof
    // (a car 40 to 80 ahead, the one that gives way to the horn) even for a double decker.
    follow->distance = L + kCameraBehind;
    follow->height = H + kCameraAbove;
    follow->thirdPersonPitch = kCameraPitch;

    GameObject* sound = s.CreateGameObject("EngineSound", &t);
    auto* engineSound = sound->AddComponent<engine::AudioSource>();
    engineSound->clip = kit.engineLoop;
    engineSound->loop = true;
    engineSound->volume = 0.35f;
    engineSound->playOnAwake = true;
    auto* note = sound->AddComponent<engine::VehicleEngineSound>();
    note->vehicle = car;
    note->source = engineSound;
    return root;
}

// The bus of an entry as a model to look at: body, wheels and lit lamps, nothing that drives.
GameObject* BuildModel(Scene& s, const BusKit& kit) {
    const VehicleEntry& e = kit.entry;
    GameObject* root = s.CreateGameObject("BusModel_" + e.id);
    engine::Transform& t = root->transform();
    BuildBody(s, t, kit);
    const Material tyre = Material::Colored("tyre", {0.08f, 0.08f, 0.09f});
    for (std::size_t i = 0; i < 4; ++i) AddVisual(s, t, kWheelNames[i], kit.wheel, tyre, WheelAtRest(e, i));
    Material lens = Material::Colored("headlight", {1.0f, 0.97f, 0.88f});
    lens.emission = Vec3(0.6f);
    for (float side : {-1.0f, 1.0f})
        AddVisual(s, t, side < 0 ? "HeadLightL" : "HeadLightR", kit.lamp, lens,
                  Vec3(side * (bus::kWidth * 0.5f - 0.35f), bus::kBodyBottom + 0.75f, e.length * 0.5f + 0.02f));
    return root;
}

std::shared_ptr<const BusKit> MakeKit(const VehicleEntry& entry) {
    auto kit = std::make_shared<BusKit>();
    kit->entry = entry;
    kit->unitBox = Mesh::Share(Mesh::Box(Vec3(1.0f)));
    kit->wheel = Mesh::Share(Mesh::Cylinder(engine::VehicleRig::kWheelRadius, 0.4f, 16));
    kit->lamp = Mesh::Share(Mesh::Box(Vec3(0.35f, 0.2f, 0.05f)));
    kit->engineLoop = engine::ClipLibrary::Shared().Get(engine::ClipSynth::kEngineLoop);
    return kit;
}

} // namespace

engine::Prefab BusPrefab(const VehicleEntry& entry) {
    return [kit = MakeKit(entry)](Scene& s) { return BuildBus(s, *kit); };
}

engine::Prefab BusModelPrefab(const VehicleEntry& entry) {
    return [kit = MakeKit(entry)](Scene& s) { return BuildModel(s, *kit); };
}

std::vector<engine::Prefab> BusPrefabs(const std::vector<VehicleEntry>& catalogue) {
    std::vector<engine::Prefab> all;
    all.reserve(catalogue.size());
    for (const VehicleEntry& e : catalogue) all.push_back(BusPrefab(e));
    return all;
}

} // namespace scenes
