/*
 * Builds the pick-up mode's scene in code: light, sounds, bus, camera, one hidden object per
 * level, and the portrait interface. The steps share a Builder, and each fills in pointers that
 * later ones read, so their order matters: the bus comes before the camera and the route lines,
 * and the click sound before the buttons. Within a level, a single spline gives the road, the
 * stops and the route line their places, measured in metres along it. Play itself is left to the
 * controller and the bus, which receive the objects they are to show, hide, move or play.
 */
#include "scenes/PickMeOutScene.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Spline.h"
#include "engine/animation/SplineFollower.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTheme.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/pickup/Bus.h"
#include "game/pickup/BusArivalController.h"
#include "game/pickup/CameraFollow.h"
#include "game/pickup/Civillian.h"
#include "game/pickup/LineRender.h"
#include "game/pickup/PickupPoint.h"
#include "game/pickup/TextureChanger.h"
#include "game/pickup/TriggerEvent.h"
#include "scenes/ContentData.h"
#include "scenes/ControllerBinding.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/UiParts.h"
#include "scenes/props/BusProps.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PropParts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scenes {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Ref;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::Bus;
using game::BusArivalController;
using ui::Place;

namespace {

using namespace ui::anchors;
using engine::UiTheme;

constexpr float kRoadWidth = 7.0f;
// An upper limit, not the exact length: BuildRoad shortens the pieces so that a whole number of
// them fits the route.
constexpr float kRoadPiece = 8.0f;        // metres of road per strip and per collider
constexpr float kRoadThickness = 1.0f;
constexpr float kRoadLeadIn = 24.0f;      // straight road before the start and after the end    // the colliders under the surface, for a wreck to land on
constexpr float kLineLift = 0.12f;        // the route line just above the asphalt
constexpr float kLineWidth = 2.2f;
constexpr float kWaypointRadius = 3.0f;
constexpr Vec3 kBusBox{2.6f, 3.0f, 10.0f};
constexpr float kBusSpeed = 16.0f;        // the controller's top speed, metres per second
// Height and pitch belong together. Looking down 60 degrees from 46 up, the view meets the ground
// 46 / tan 60 = 26.6 ahead, and the camera stands 26 behind its target, so the target sits close
// to the middle of the picture. Change one and the other needs adjusting.
const Vec3 kCameraOffset{0.0f, 46.0f, -26.0f};
constexpr float kCameraPitch = 60.0f;
constexpr Vec3 kCarBox{2.0f, 1.5f, 4.2f};
constexpr float kCarLift = 0.25f;         // clear of the road's colliders while it drives
constexpr float kStopVolumeDepth = 2.0f;
// Generated textures a passenger's clothes are drawn with.
const std::vector<std::string> kClothes{"paint_plain", "paint_stripes", "paint_twotone", "paint_checker",
                                        "paint_wave"};
const Vec3 kClothColours[] = {{0.85f, 0.25f, 0.25f}, {0.25f, 0.5f, 0.9f}, {0.95f, 0.75f, 0.2f},
                              {0.35f, 0.75f, 0.4f},  {0.7f, 0.35f, 0.8f}};

// The route's frame `metres` along it: where, forward and right, all level.
struct Frame {
    // forward and right are unit vectors without a vertical part, so distances given to Offset are
    // true metres on the level even where the road climbs.
    Vec3 at;
    Vec3 forward;
    Vec3 right;
    // Takes x to the right, y straight up and z along the travel. With forward = (1, 0, 0), right
    // is (0, 0, -1), so local (2, 1, 3) lands at at + (3, 1, -2).
    Vec3 Offset(const Vec3& local) const { return at + right * local.x + Vec3(0, local.y, 0) + forward * local.z; }
};

// Flattens the curve's tangent before normalising it. Where nothing is left of it, on a vertical
// or zero tangent, +Z is used, because normalising a zero vector would give NaN and spoil all that
// is placed from the frame. The order up x forward gives right; swapped, it would give left.
Frame FrameAt(const engine::Spline& route, float metres) {
    Frame f;
    f.at = route.PositionAt(metres);
    Vec3 t = route.TangentAt(metres);
    t.y = 0.0f;
    f.forward = glm::length(t) > 1e-4f ? glm::normalize(t) : Vec3(0, 0, 1);
    f.right = glm::normalize(glm::cross(Vec3(0, 1, 0), f.forward));
    return f;
}

engine::MeshRenderer* Visual(Scene& s, Transform& parent, std::string name, const MeshPtr& mesh, Material material,
                             const Vec3& at, const engine::Quat& rotation = engine::Quat(1, 0, 0, 0)) {
    GameObject* g = AddVisual(s, parent, std::move(name), mesh, material, at, rotation);
    return g->GetComponent<engine::MeshRenderer>();
}

// Returns a shared mesh, so repeated parts such as road strips and puffs can be made once and used
// by many renderers.
MeshPtr BoxMesh(const Vec3& size, const Vec3& centre = Vec3(0.0f)) { return Mesh::Share(Mesh::Box(size, centre)); }

// What the build steps hand on to one another. The pointers start null and are filled as the steps
// run: BuildSounds sets click, BuildBus sets busObject and bus. self refers to the same object as
// controller, in a form that click handlers can keep and test after the build has finished.
struct Builder {
    Scene& s;
    const ContentData& content;
    BusArivalController* controller = nullptr;
    Ref<BusArivalController> self;
    Bus* bus = nullptr;
    GameObject* busObject = nullptr;
    engine::AudioSource* click = nullptr;

    // Makes a button that first gets the click sound and then its action. The reference to click
    // is taken at this moment, so a button made before BuildSounds would stay silent for good.
    engine::Button* Button(Transform& parent, const char* name, const char* caption, const Place& place,
                           std::function<void()> action, const char* sprite = "button") const {
        engine::Button* b = ui::MakeButton(s, parent, name, caption, place, sprite);
        b->onClick.AddListener([source = Ref<engine::AudioSource>(click)] {
            // An inactive or disabled source is passed over, and so is one that no longer exists;
            // the button's action is a separate listener and isn't affected.
            if (engine::AudioSource* a = source.get(); a && a->isActiveAndEnabled()) a->Play();
        });
        b->onClick.AddListener(std::move(action));
        return b;
    }
    // Turns a controller method without arguments into a button action bound to self. Calls that
    // need an argument, such as PointerInput, are written as lambdas instead.
    std::function<void()> Op(void (BusArivalController::*op)()) const { return CallOn(self, op); }
};

// ---- the world ----

void BuildLight() {
    // The render settings are global, so they are reset first; otherwise values an earlier scene
    // set, and this one doesn't, would carry over.
    engine::RenderSettings::Reset();
    engine::RenderSettings::ambientLight = Vec4(0.55f, 0.58f, 0.62f, 1.0f);
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogMode = engine::FogMode::Exponential;
    // The same colour as the camera's clear colour, so distant ground fades into the sky without
    // an edge. Keep the two equal.
    engine::RenderSettings::fogColor = Vec4(0.62f, 0.76f, 0.9f, 1.0f);
    // With exponential fog, 0.0025 per metre leaves about 37% of an object's own colour at 400
    // metres.
    engine::RenderSettings::SetFogDensity(0.0025f);
}

// The road: a strip of asphalt per piece along the curve, each on a thin collider.
void BuildRoad(Builder& b, Transform& level, const engine::Spline& route, bool town) {
    GameObject* road = b.s.CreateGameObject("Road", &level);
    const Material asphalt = Material::Colored("Asphalt", Vec3(0.36f, 0.36f, 0.38f), "asphalt");
    const Material kerb = Material::Colored("Kerb", town ? Vec3(0.7f, 0.7f, 0.68f) : Vec3(0.45f, 0.38f, 0.28f),
                                            town ? "pavement" : "sand");
    const float length = route.length();
    // Rounds up, so no piece is longer than kRoadPiece: a route of 100 m gives 13 pieces of about
    // 7.7 m. The minimum of 1 avoids dividing by zero on a route without length.
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kRoadPiece)));
    const float step = length / static_cast<float>(pieces);
    // The extra 0.6 m makes neighbours overlap by 0.3 m at each end, which covers the gaps that
    // straight pieces would leave on a bend.
    const MeshPtr strip = BoxMesh(Vec3(kRoadWidth, 0.1f, step + 0.6f));
    const MeshPtr verge = BoxMesh(Vec3(1.5f, 0.08f, step + 0.6f));
    for (int i = 0; i < pieces; ++i) {
        const float mid = (static_cast<float>(i) + 0.5f) * step;
        const Frame f = FrameAt(route, mid);
        // Pitched with the grade so the strips meet on hills.
        const Vec3 a = route.PositionAt(mid - step * 0.5f), c = route.PositionAt(mid + step * 0.5f);
        // The straight line between the piece's two ends gives its direction, including the slope.
        // The level frame's forward stands in when the ends coincide.
        const Vec3 along = c - a;
        const engine::Quat turn = engine::LookRotation(glm::length(along) > 1e-4f ? along : f.forward);
        GameObject* piece = b.s.CreateGameObject("RoadPiece" + std::to_string(i), &road->transform());
        // Lowered by half the strip's thickness of 0.1, so that the drawn surface lies at the
        // height of the route itself.
        piece->transform().SetPositionAndRotation(f.at - Vec3(0, 0.05f, 0), turn);
        piece->AddComponent<engine::MeshRenderer>(strip, asphalt);
        // The verge is 1.5 wide and its centre is 4.25 from the middle, so it covers 3.5 to 5.0
        // and meets the asphalt's edge exactly.
        Visual(b.s, piece->transform(), "VergeL", verge, kerb, Vec3(-kRoadWidth * 0.5f - 0.75f, 0.0f, 0));
        Visual(b.s, piece->transform(), "VergeR", verge, kerb, Vec3(kRoadWidth * 0.5f + 0.75f, 0.0f, 0));
        // 10 m wide, for the asphalt and both verges. Its centre lies half its thickness down, so
        // the top is level with the piece's origin, 0.05 below the drawn surface.
        piece->AddComponent<engine::BoxCollider>(Vec3(kRoadWidth + 3.0f, kRoadThickness, step + 0.6f),
                                                 Vec3(0, -kRoadThickness * 0.5f, 0));
    }
    // Straight on past both ends: the bus starts half its length behind the route's start.
    const MeshPtr lead = BoxMesh(Vec3(kRoadWidth, 0.1f, kRoadLeadIn));
    // The comparisons with 0.0f are exact on purpose: the value comes straight from this list and
    // not from a calculation.
    for (const float end : {0.0f, length}) {
        const Frame f = FrameAt(route, end);
        const float away = end == 0.0f ? -1.0f : 1.0f;
        GameObject* piece = b.s.CreateGameObject(end == 0.0f ? "RoadStart" : "RoadEnd", &road->transform());
        // Moves the piece outwards by half its own length, 12 m, so that its inner end meets the
        // end of the route. It points along the level forward direction, so these pieces lie flat
        // whatever the grade there.
        piece->transform().SetPositionAndRotation(f.at + f.forward * (away * kRoadLeadIn * 0.5f) - Vec3(0, 0.05f, 0),
                                                  engine::LookRotation(f.forward));
        piece->AddComponent<engine::MeshRenderer>(lead, asphalt);
        piece->AddComponent<engine::BoxCollider>(Vec3(kRoadWidth + 3.0f, kRoadThickness, kRoadLeadIn),
                                                 Vec3(0, -kRoadThickness * 0.5f, 0));
    }
}

void BuildGround(Builder& b, Transform& level, const PickupLevelEntry& e) {
    // Starts inside out, so the first point replaces both corners. The route needs at least one
    // point; with none, the size below would come out hugely negative.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : e.route) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    // Adds 300 m on every side of the route: one that runs from x = 0 to 100 gets ground 700 m
    // wide.
    const Vec3 size(hi.x - lo.x + 600.0f, 1.0f, hi.z - lo.z + 600.0f);
    const bool town = e.setting == "town";
    const Material cover = Material::Colored("Ground", town ? Vec3(0.42f, 0.5f, 0.36f) : Vec3(0.32f, 0.52f, 0.25f),
                                             "grass");
    GameObject* ground = b.s.CreateGameObject("Ground", &level);
    // Below the lowest road, so the road's own strips show over it on every grade.
    ground->transform().SetPosition(Vec3(centre.x, lo.y - 1.2f, centre.z));
    ground->AddComponent<engine::MeshRenderer>(BoxMesh(size), cover);
    // The slab is 1 m thick and centred 1.2 below the lowest route point, so its top is 0.7 below
    // that point. The collider has the same size as the mesh.
    ground->AddComponent<engine::BoxCollider>(size);
}

void BuildScenery(Builder& b, Transform& level, const PickupLevelEntry& e) {
    GameObject* root = b.s.CreateGameObject("Scenery", &level);
    Transform& t = root->transform();
    // Numbers the objects and also seeds their shade and crop colour, so an entry inserted in the
    // middle of the list changes the look of those after it.
    int n = 0;
    for (const PickupSceneryEntry& piece : e.scenery) {
        GameObject* g = b.s.CreateGameObject(piece.kind + std::to_string(n), &t);
        g->transform().SetPositionAndRotation(piece.position, engine::Euler(0.0f, piece.yaw, 0.0f));
        Transform& p = g->transform();
        // The position is the piece's foot: parts are raised by shares of the height, so that a
        // piece stands on its point and does not straddle it.
        const Vec3 sz = piece.size;
        const float shade = 0.85f + 0.3f * Hash01(n, 7);
        if (piece.kind == "tree") {
            Visual(b.s, p, "Trunk", BoxMesh(Vec3(sz.x * 0.15f, sz.y * 0.4f, sz.z * 0.15f)),
                   Material::Colored("Bark", Vec3(0.4f, 0.27f, 0.15f)), Vec3(0, sz.y * 0.2f, 0));
            // The crown covers 34.5% to 99.5% of the height and the trunk 0 to 40%, so they
            // overlap and no gap shows. A tree 10 m high has its trunk up to 4 and its crown from
            // 3.45.
            Visual(b.s, p, "Crown", BoxMesh(Vec3(sz.x, sz.y * 0.65f, sz.z)),
                   Material::Colored("Leaves", Vec3(0.18f, 0.48f, 0.2f) * shade), Vec3(0, sz.y * 0.67f, 0));
        } else if (piece.kind == "field") {
            const Vec3 crop = Hash01(n, 3) < 0.5f ? Vec3(0.78f, 0.68f, 0.3f) : Vec3(0.4f, 0.6f, 0.22f);
            // A field entered with no height still gets a box 5 cm thick, as a flat one would have
            // no volume to draw.
            Visual(b.s, p, "Crop", BoxMesh(Vec3(sz.x, std::max(sz.y, 0.05f), sz.z)),
                   Material::Colored("Field", crop * shade, "grass"), Vec3(0, sz.y * 0.5f, 0));
        } else if (piece.kind == "hedge") {
            Visual(b.s, p, "Hedge", BoxMesh(sz), Material::Colored("Hedge", Vec3(0.15f, 0.4f, 0.16f) * shade),
                   Vec3(0, sz.y * 0.5f, 0));
        } else {
            // Houses, barns, shops: walls with windows and a darker roof slab.
            const bool barn = piece.kind == "barn";
            // The shade applies to the house colour alone, since the multiplication binds tighter
            // than the choice; barns all have the same red. A kind that none of the tests above
            // knows also ends up here as a house.
            const Vec3 wall = barn ? Vec3(0.62f, 0.2f, 0.16f) : Vec3(0.86f, 0.8f, 0.68f) * shade;
            Visual(b.s, p, "Walls", BoxMesh(Vec3(sz.x, sz.y * 0.8f, sz.z)),
                   Material::Colored("Walls", wall, barn ? "" : "windows"), Vec3(0, sz.y * 0.4f, 0));
            // The walls reach 80% of the height and the roof fills the rest, standing out 0.3 m on
            // each side.
            Visual(b.s, p, "Roof", BoxMesh(Vec3(sz.x + 0.6f, sz.y * 0.2f, sz.z + 0.6f)),
                   Material::Colored("Roof", barn ? Vec3(0.3f, 0.3f, 0.32f) : Vec3(0.55f, 0.22f, 0.15f)),
                   Vec3(0, sz.y * 0.9f, 0));
        }
        ++n;
    }
}

// A passenger: the walker with its look under "Model", whose animator has the "Walk" switch.
GameObject* Passenger(Builder& b, Transform& stop, const std::string& name, const Vec3& at, int index) {
    // The walker's behaviour sits on the outer object and the animator on "Model" beneath it, with
    // the clothes' renderer beside the animator. Head and legs hang under the model, so they
    // follow it. The point at is a world position, and is set after the object has its parent.
    GameObject* g = b.s.CreateGameObject(name, &stop);
    g->transform().SetPosition(at);
    g->AddComponent<game::Civillian>();
    g->AddComponent<game::TextureChanger>()->textures = kClothes;
    GameObject* model = b.s.CreateGameObject("Model", &g->transform());
    model->AddComponent<engine::Animator>()->AddBool("Walk");
    // Colours repeat after the fifth passenger: index 7 takes entry 2. The index must not be
    // negative, because the cast would turn it into a huge number.
    const Vec3 cloth = kClothColours[static_cast<std::size_t>(index) % std::size(kClothColours)];
    // The box is raised within the mesh, not by moving the object: the clothes cover 0.4 to 1.5
    // above the feet, between the legs, which end near 0.45, and the head, which starts at 1.53.
    model->AddComponent<engine::MeshRenderer>(BoxMesh(Vec3(0.55f, 1.1f, 0.35f), Vec3(0, 0.95f, 0)),
                                              Material::Colored("Clothes", cloth, kClothes.front()));
    Visual(b.s, model->transform(), "Head", BoxMesh(Vec3(0.38f)), Material::Colored("Skin", Vec3(0.93f, 0.76f, 0.6f)),
           Vec3(0, 1.72f, 0));
    Visual(b.s, model->transform(), "Legs", BoxMesh(Vec3(0.45f, 0.45f, 0.3f)),
           Material::Colored("Trousers", Vec3(0.18f, 0.2f, 0.3f)), Vec3(0, 0.22f, 0));
    return g;
}

void BuildStops(Builder& b, Transform& level, const PickupLevelEntry& e, const engine::Spline& route) {
    // Counts on across all the stops of a level, so the first passenger of a stop doesn't always
    // wear the first colour.
    int passengerIndex = 0;
    for (std::size_t i = 0; i < e.stops.size(); ++i) {
        const PickupStopEntry& entry = e.stops[i];
        const Frame f = FrameAt(route, entry.at);
        // The sign multiplies the sideways offsets below, so the same positive numbers serve stops
        // on either side of the road.
        const float side = entry.side == PickupStopEntry::Side::Right ? 1.0f : -1.0f;
        const std::string name = "BusStop" + std::to_string(i + 1);
        // Door and drop offsets are to the right of travel: a left stop mirrors them.
        auto place = [&](const Vec3& local) { return f.Offset(Vec3(local.x * side, local.y, local.z)); };

        // The stop's own object carries the volume across the road and its passengers only.
        GameObject* stopObject = b.s.CreateGameObject(name, &level);
        stopObject->tag = "BusStop";
        // Raised 1.5 m with a box 4 m high, the volume covers -0.5 to 3.5 around road level, which
        // takes in the bus's own collider at 0.2 to 3.2. The rotation turns its 7 m width across
        // the road and its 2 m depth along it.
        stopObject->transform().SetPositionAndRotation(f.at + Vec3(0, 1.5f, 0), engine::LookRotation(f.forward));
        auto* volume = stopObject->AddComponent<engine::BoxCollider>();
        // A trigger reports the bus without stopping it; as a solid box it would be a wall across
        // the road.
        volume->isTrigger = true;
        volume->size = Vec3(kRoadWidth, 4.0f, kStopVolumeDepth);
        auto* stop = stopObject->AddComponent<game::PickupPoint>();
        stop->stopType = entry.kind;

        // The door and the drop point are made under the level and passed to the stop by
        // reference, which leaves the stop's own children to be passengers alone.
        GameObject* door = b.s.CreateGameObject(name + "Door", &level);
        door->transform().SetPosition(place(entry.door));
        stop->carPos = door;
        GameObject* drop = b.s.CreateGameObject(name + "DropPoint", &level);
        drop->transform().SetPosition(place(entry.dropPoint));
        stop->dropPoint = drop;

        // The shelter and sign beside the road, and the marker ring whose "Effect" plays when served.
        GameObject* shelter = b.s.CreateGameObject(name + "Shelter", &level);
        // Stands 3.5 m beyond the asphalt's edge, 7 m from the middle of the road and outside the
        // verge, which ends at 5 m.
        shelter->transform().SetPositionAndRotation(f.Offset(Vec3(side * (kRoadWidth * 0.5f + 3.5f), 0, 0)),
                                                    engine::LookRotation(f.forward));
        Transform& st = shelter->transform();
        const Vec3 sign = entry.kind == game::StopType::Pick ? Vec3(0.2f, 0.75f, 0.3f) : Vec3(0.9f, 0.3f, 0.2f);
        Visual(b.s, st, "Roof", BoxMesh(Vec3(2.2f, 0.15f, 4.0f)), Material::Colored("ShelterRoof", Vec3(0.25f, 0.3f, 0.4f)),
               Vec3(0, 2.6f, 0));
        // The back wall is on the side away from the road and the sign on the side towards it: for
        // a stop on the right their local x is +1.0 and -1.2, and for one on the left the signs
        // turn round.
        Visual(b.s, st, "Back", BoxMesh(Vec3(0.12f, 2.5f, 4.0f)), Material::Colored("Glass", Vec3(0.6f, 0.75f, 0.85f)),
               Vec3(side * 1.0f, 1.25f, 0));
        Visual(b.s, st, "Sign", BoxMesh(Vec3(0.9f, 0.9f, 0.12f)), Material::Colored("Sign", sign),
               Vec3(-side * 1.2f, 3.2f, 2.2f));
        // The animator is a separate object lying across the road at the stop's point. The trigger
        // name has to be added before anything can set it, and the stop gets the animator so that
        // it can do so.
        auto* marker = b.s.CreateGameObject(name + "Marker", &level)->AddComponent<engine::Animator>();
        marker->transform().SetPosition(f.at + Vec3(0, 0.08f, 0));
        marker->AddTrigger("Effect");
        marker->gameObject()->AddComponent<engine::MeshRenderer>(
            BoxMesh(Vec3(kRoadWidth, 0.04f, 1.2f)), Material::Colored("StopMark", sign, "lane_dashed"));
        stop->locatorAnimator = marker;

        for (int k = 0; k < entry.passengers; ++k) {
            // Passengers wait 5.7 m from the middle of the road in a row along it, 0.9 m apart:
            // the first four stand at -1.2, -0.3, 0.6 and 1.5 metres from the stop's point.
            const Vec3 at = f.Offset(Vec3(side * (kRoadWidth * 0.5f + 2.2f), 0, -1.2f + 0.9f * static_cast<float>(k)));
            Passenger(b, stopObject->transform(), "Passenger" + std::to_string(k + 1), at, passengerIndex++);
        }
    }
}

// The line over the road from the bus through the waypoints ahead; the bus alone takes them.
void BuildRouteLine(Builder& b, Transform& level, const PickupLevelEntry& e, const engine::Spline& route) {
    GameObject* lineObject = b.s.CreateGameObject(pickmeout::kRouteLine, &level);
    auto* renderer = lineObject->AddComponent<engine::LineRenderer>();
    renderer->alignment = engine::LineAlignment::TransformUp;
    renderer->startWidth = renderer->endWidth = kLineWidth;
    renderer->material = Material::Colored("RouteLine", Vec3(1.0f, 0.8f, 0.1f));
    renderer->material.emission = Vec3(0.5f, 0.35f, 0.0f);
    auto* line = lineObject->AddComponent<game::LineRender>();
    // Needs the bus to exist already, which is why the levels are built after BuildBus.
    line->car = b.busObject;
    const Ref<game::LineRender> lineRef(line);
    for (std::size_t i = 0; i < e.waypoints.size(); ++i) {
        // Point 0 gets a child too, so that the children keep the same numbering as the waypoint
        // list; it just never receives a sensor.
        GameObject* w = b.s.CreateGameObject(i == 0 ? "Placeholder" : "Waypoint" + std::to_string(i),
                                             &lineObject->transform());
        w->transform().SetPosition(route.PositionAt(e.waypoints[i]) + Vec3(0, kLineLift, 0));
        if (i == 0) continue;   // stands in for the bus
        // A trigger of 3 m radius covers most of the 7 m road, and the bus passes through it.
        w->AddComponent<engine::SphereCollider>(kWaypointRadius)->isTrigger = true;
        auto* trigger = w->AddComponent<game::TriggerEvent>();
        trigger->tag = pickmeout::kBusTag;
        trigger->enter.AddListener([lineRef] {
            // RemoveIndex isn't told which waypoint was reached, so the waypoints have to be
            // listed in the order in which the bus meets them.
            if (game::LineRender* l = lineRef.get()) l->RemoveIndex();
        });
    }
}

// A crossing car: a free body without gravity (so the kinematic bus meets it solidly) that its
// own route follower carries, with its "Traffic" sensor ahead of it. A route car starts over at
// the end of its path; a back-and-forth one goes round a narrow loop between its two points.
void BuildTraffic(Builder& b, Transform& level, const PickupLevelEntry& e) {
    int n = 0;
    for (const PickupTrafficEntry& t : e.traffic) {
        ++n;
        // Works on a copy, since a back-and-forth path is rewritten below and the content is
        // shared and constant.
        std::vector<Vec3> points = t.path;
        const bool loop = t.drive == PickupTrafficEntry::Drive::BackAndForth;
        if (loop && points.size() >= 2) {
            const Vec3 a = points.front(), c = points.back();
            // Gives the sideways direction of the path. From a = (0, 0, 0) to c = (40, 0, 0) it
            // becomes (0, 0, -3), and the loop runs a, (20, 0, -3), c, (20, 0, 3). The way out and
            // the way back are thus 6 m apart in the middle.
            Vec3 across = glm::cross(Vec3(0, 1, 0), c - a);
            // If the two points coincide or lie one above the other, no sideways direction exists,
            // and +X is taken to avoid normalising a zero vector.
            across = glm::length(across) > 1e-4f ? glm::normalize(across) * 3.0f : Vec3(3, 0, 0);
            const Vec3 mid = (a + c) * 0.5f;
            points = {a, mid + across, c, mid - across};
        }
        auto spline = std::make_shared<engine::Spline>(points, loop);
        GameObject* car = b.s.CreateGameObject("TrafficCar" + std::to_string(n), &level);
        car->tag = pickmeout::kTrafficTag;
        car->layer = layers::Traffic;
        auto* body = car->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        // The box starts 0.25 above the car's origin, so it doesn't scrape the road's colliders
        // while the follower carries it along.
        car->AddComponent<engine::BoxCollider>(kCarBox, Vec3(0, kCarLift + kCarBox.y * 0.5f, 0));
        const Vec3 paint(0.3f + 0.6f * Hash01(n, 11), 0.2f + 0.5f * Hash01(n, 12), 0.2f + 0.6f * Hash01(n, 13));
        Transform& ct = car->transform();
        Visual(b.s, ct, "Body", BoxMesh(Vec3(kCarBox.x, 0.8f, kCarBox.z)), Material::Colored("CarPaint", paint),
               Vec3(0, kCarLift + 0.5f, 0));
        Visual(b.s, ct, "Cabin", BoxMesh(Vec3(kCarBox.x * 0.9f, 0.6f, kCarBox.z * 0.5f)),
               Material::Colored("CarGlass", Vec3(0.25f, 0.3f, 0.38f)), Vec3(0, kCarLift + 1.2f, -0.2f));
        GameObject* sensor = AddBoxVolume(b.s, ct, "Sensor", t.sensorSize,
                                          Vec3(0, t.sensorSize.y * 0.5f, 0), true, pickmeout::kTrafficTag);
        // The sensor is a child of the car, so it keeps this distance ahead through turns. Its box
        // is raised by half its height and therefore stands on the level of the car's origin.
        sensor->transform().localPosition = Vec3(0, 0, t.sensorAhead);
        sensor->layer = layers::Traffic;
        auto* follower = car->AddComponent<engine::SplineFollower>();
        follower->followSpeed = t.speed;
        follower->SetSpline(spline);
        // A closed spline goes round by itself. An open one would leave the car standing at its
        // end, so it is handed the same spline again.
        if (!loop) {
            const Ref<engine::SplineFollower> self(follower);
            // The handler holds the follower through a reference that it tests, and shares
            // ownership of the spline, which would otherwise depend on the follower alone to stay
            // alive.
            follower->onEndReached.AddListener([self, spline] {
                if (engine::SplineFollower* f = self.get()) f->SetSpline(spline);
            });
        }
    }
}

// Builds all the levels at once, in the order of the content. A level's place in the controller's
// list is its index there, and its object name is that index plus one.
void BuildLevels(Builder& b) {
    GameObject* levels = b.s.CreateGameObject("Levels");
    for (std::size_t i = 0; i < b.content.pickupLevels.size(); ++i) {
        const PickupLevelEntry& e = b.content.pickupLevels[i];
        GameObject* level = b.s.CreateGameObject("Level" + std::to_string(i + 1), &levels->transform());
        // One curve is shared by the road, the stops, the route line and the level's SplineRoute,
        // so distances in the content mean the same point for all of them. Traffic has its own
        // paths.
        auto spline = std::make_shared<engine::Spline>(e.route);
        level->AddComponent<engine::SplineRoute>()->spline = spline;
        Transform& t = level->transform();
        BuildGround(b, t, e);
        BuildRoad(b, t, *spline, e.setting == "town");
        BuildStops(b, t, e, *spline);
        BuildRouteLine(b, t, e, *spline);
        BuildTraffic(b, t, e);
        BuildScenery(b, t, e);
        // Shown by the controller when it is the level in play.
        level->SetActive(false);
        b.controller->levels.emplace_back(level);
    }
}

// ---- the bus and the camera ----

// The explosion's puffs swell from nothing when it is shown.
class GrowOnShow : public engine::Behaviour {
public:
    // Runs each time the object becomes active, so the blast has to be hidden and shown again to
    // play a second time. The scale is put back to 0.2 first; without that a second showing would
    // start at the full 2.2.
    void OnEnable() override {
        transform().localScale = Vec3(0.2f);
        engine::TweenDesc grow;
        grow.kind = engine::TweenKind::Scale;
        grow.target = Vec3(2.2f);
        grow.time = 0.6f;
        grow.easeType = "easeOutQuad";
        // The crash may have stopped the clock; the blast still swells.
        grow.ignoreTimeScale = true;
        engine::StartTween(*gameObject(), grow);
    }
};

// These are still boxes, not a simulated effect: offsets and tints are computed once from the
// puff's index, so a given call builds the same cloud each time. Movement, if wanted, has to come
// from a component on the returned parent, as GrowOnShow does for the explosion.
GameObject* Particles(Builder& b, Transform& parent, const char* name, const Vec3& colour, int count, float spread,
                      float size, const Vec3& at) {
    GameObject* g = b.s.CreateGameObject(name, &parent);
    g->transform().localPosition = at;
    const MeshPtr puff = BoxMesh(Vec3(size));
    for (int i = 0; i < count; ++i) {
        const Vec3 offset((Hash01(i, 1) - 0.5f) * spread, Hash01(i, 2) * spread * 0.6f, (Hash01(i, 3) - 0.5f) * spread);
        Material m = Material::Colored("Puff", colour * (0.7f + 0.5f * Hash01(i, 4)));
        // A part of the colour is given off as light, so the puffs keep some brightness on their
        // shaded sides.
        m.emission = colour * 0.4f;
        AddVisual(b.s, g->transform(), "Puff" + std::to_string(i), puff, m, offset);
    }
    return g;
}

void BuildBus(Builder& b) {
    GameObject* g = b.s.CreateGameObject(pickmeout::kBus);
    b.busObject = g;
    g->tag = pickmeout::kBusTag;
    g->layer = layers::Player;
    auto* body = g->AddComponent<engine::Rigidbody>();
    // The spline follower decides where the bus goes, so physics must not push it; gravity is off
    // for the same reason.
    body->isKinematic = true;
    body->useGravity = false;
    // Covers 0.2 to 3.2 above the bus's origin, which leaves a gap over the road so that driving
    // doesn't count as touching it.
    auto* box = g->AddComponent<engine::BoxCollider>(kBusBox, Vec3(0, kBusBox.y * 0.5f + 0.2f, 0));
    g->AddComponent<engine::SplineFollower>();
    auto* engineSound = g->AddComponent<engine::AudioSource>();
    engineSound->clip = engine::ClipLibrary::Shared().Get(engine::ClipSynth::kEngineLoop);
    engineSound->loop = true;
    // The engine loop is only prepared here and stays silent until something plays it.
    engineSound->playOnAwake = false;
    engineSound->volume = 0.6f;
    Bus* bus = g->AddComponent<Bus>();
    b.bus = bus;
    bus->rigidboies.emplace_back(body);
    bus->colliders.emplace_back(box);

    // The player's chosen bus to look at; a plain box when the catalogue has none.
    const auto& vehicles = b.content.vehicles;
    if (!vehicles.empty()) {
        // Holds a stored choice within the catalogue: with four vehicles, 7 becomes 3 and -1
        // becomes 0. The test for an empty catalogue has to come first, since std::clamp is
        // undefined when its upper bound, here -1, is below the lower one.
        const int chosen = std::clamp(game::GameManager::Instance().selectedPlayer, 0,
                                      static_cast<int>(vehicles.size()) - 1);
        // If no copy of the model is made, the bus still drives, with collider and sounds but
        // nothing to see.
        if (GameObject* model = engine::Instantiate(BusModelPrefab(vehicles[static_cast<std::size_t>(chosen)]),
                                                    &g->transform()))
            model->transform().localPosition = Vec3(0, bus::kRideHeight, 0);
    } else {
        Visual(b.s, g->transform(), "Body", BoxMesh(kBusBox), Material::Colored("Bus", Vec3(0.95f, 0.7f, 0.1f)),
               Vec3(0, kBusBox.y * 0.5f + 0.2f, 0));
    }

    GameObject* standing = b.s.CreateGameObject("StandingPoints", &g->transform());
    bus->standingPointsParent = standing;
    for (int i = 0; i < 4; ++i) {
        GameObject* p = b.s.CreateGameObject("Point" + std::to_string(i + 1), &standing->transform());
        // Places two rows of two inside the bus: points 1 and 2 at z = 2.0 and points 3 and 4 at z
        // = 0.5, with x = -0.6 and 0.6 in turn. The integer division i / 2 gives the row.
        p->transform().localPosition = Vec3(0.6f * ((i % 2) ? 1.0f : -1.0f), 1.0f, 2.0f - 1.5f * static_cast<float>(i / 2));
        bus->standingPoints.emplace_back(p);
    }
    // The dust lies 4.6 m behind the middle, just inside the rear end of the 10 m long box.
    bus->tyreParticles =
        Particles(b, g->transform(), "TyreParticles", Vec3(0.6f, 0.55f, 0.5f), 6, 1.2f, 0.25f, Vec3(0, 0.2f, -4.6f));
    GameObject* blast =
        Particles(b, g->transform(), "Explosion", Vec3(1.0f, 0.45f, 0.1f), 18, 6.0f, 1.1f, Vec3(0, 1.0f, 0));
    blast->AddComponent<GrowOnShow>();
    // Hidden from the start; showing it is what sets off GrowOnShow.
    blast->SetActive(false);
    bus->explodeParticle = blast;
    b.controller->bus = bus;
}

void BuildCamera(Builder& b) {
    // Two objects share the work: the follower moves the rig, and the shake moves the camera
    // beneath it in local space. On a single object the two would overwrite each other's position.
    GameObject* rig = b.s.CreateGameObject("CameraRig");
    rig->transform().SetPosition(kCameraOffset);
    auto* follow = rig->AddComponent<game::CameraFollow>();
    follow->target = b.busObject;
    follow->offset = kCameraOffset;
    GameObject* camera = b.s.CreateGameObject("Main Camera", &rig->transform());
    camera->tag = "MainCamera";
    camera->transform().localRotation = engine::Euler(kCameraPitch, 0.0f, 0.0f);
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->clearColor = Vec4(0.62f, 0.76f, 0.9f, 1.0f);
    cam->farClipPlane = 900.0f;
    b.bus->cameraFollow = follow;
    b.bus->mainCamera = camera;
    // Only a description of the shake, which is given to the bus and not started here. It swings
    // between the rest position and 0.7 across, 0.4 up, taking 0.06 s each way. It ignores the
    // time scale, so it also works while the clock is stopped.
    engine::TweenDesc shake;
    shake.kind = engine::TweenKind::Move;
    shake.target = Vec3(0.7f, 0.4f, 0.0f);
    shake.time = 0.06f;
    shake.isLocal = true;
    shake.loopType = "pingPong";
    shake.ignoreTimeScale = true;
    b.bus->cameraShake = shake;

    GameObject* sun = b.s.CreateGameObject("Directional Light");
    sun->transform().localRotation = engine::Euler(55.0f, 30.0f, 0.0f);
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->intensity = 1.1f;
}

// Creates the audio sources under the controller and looks up the clips it plays through them. Has
// to run before BuildInterface, whose buttons take b.click.
void BuildSounds(Builder& b) {
    using engine::ClipSynth;
    BusArivalController& c = *b.controller;
    const engine::ClipLibrary& clips = engine::ClipLibrary::Shared();
    Transform& root = c.transform();
    c.BGM = AddSource(b.s, root, "BGM", ClipSynth::kMusic2, 0.4f, true, true);
    c.audioSource = AddSource(b.s, root, "Sfx", ClipSynth::kCoin);
    c.civillianAudio = AddSource(b.s, root, "Voices", ClipSynth::kVoiceHello);
    b.click = AddSource(b.s, root, "ButtonClick", ClipSynth::kButtonClick);
    // Taps are heard on the pause panel, whose pause silences the world.
    b.click->ignoreListenerPause = true;
    c.crashSound = clips.Get(ClipSynth::kCrash);
    c.levelCompleteSound = clips.Get(ClipSynth::kWinJingle);
    c.levelFailSound = clips.Get(ClipSynth::kLoseJingle);
    c.pickupSound = clips.Get(ClipSynth::kBoardChime);
    c.dropSound = clips.Get(ClipSynth::kAlightChime);
    // Of two or more voices the last is never drawn: it is a spare of the first.
    c.civillianPick = {clips.Get(ClipSynth::kVoiceHello), clips.Get(ClipSynth::kVoiceHey),
                       clips.Get(ClipSynth::kVoiceHello)};
    c.civillianDrop = {clips.Get(ClipSynth::kVoiceBye), clips.Get(ClipSynth::kVoiceThanks),
                       clips.Get(ClipSynth::kVoiceBye)};
}

// ---- the interface, 1080x1920 ----

// The player's coins in the corner, as the save has them: what the coin revive draws on.
class CoinCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    void LateUpdate() override {
        if (engine::Text* t = label.get()) {
            // Reads the save every frame, so coins spent or earned anywhere show up without anyone
            // having to tell the counter. The text is set only when it has changed, which spares
            // the label needless updates.
            std::string text = menu::CoinText(game::SaveData::Instance().Coins);
            if (t->text != text) t->SetText(std::move(text));
        }
    }
};

engine::Text* Title(Builder& b, Transform& box, const char* name, const char* text, float y, int size = 84) {
    // y counts from the panel's top, so it is negative. In a panel 1920 high, -560 is 400 above
    // the middle, which is 150 below the upper edge of the 1100 high card.
    engine::Text* t = ui::Label(b.s, box, name, text, {kTop, {0, y}, {900, 120}}, size);
    t->color = UiTheme::kGold;
    return t;
}

// The dark layer dims the game, and the 900 by 1100 card gives the contents their limits: with
// positions taken from the middle, buttons have to stay within 550 up or down.
GameObject* ResultPanel(Builder& b, Transform& content, const char* name) {
    GameObject* panel = ui::Panel(b.s, content, name, Vec4(0.0f, 0.0f, 0.0f, 0.6f));
    ui::Picture(b.s, panel->transform(), "Card", "card", {kCentre, {0, 0}, {900, 1100}});
    return panel;
}

// Needs the controller, the bus and the click sound in place, since it connects buttons to all
// three. It gives the controller and the bus the panels and texts they are to show and change
// later. Positions are in a 1080 by 1920 box that FitInside fits to the window.
void BuildInterface(Builder& b) {
    BusArivalController& c = *b.controller;
    Bus& bus = *b.bus;
    engine::Canvas* canvas = ui::AddCanvas(b.s, "BusArival_UI");
    canvas->portrait = true;
    GameObject* contentObject = ui::Group(b.s, canvas->transform(), "Content", {kCentre, {0, 0}, {1080, 1920}});
    contentObject->AddComponent<ui::FitInside>();
    Transform& content = contentObject->transform();

    // The HUD: the level number, pause, and the pedal held to drive.
    GameObject* hud = ui::Layer(b.s, content, "HUD");
    Transform& h = hud->transform();
    ui::Picture(b.s, h, "LevelPlate", "card", {kTop, {0, -110}, {460, 110}})->raycastTarget = false;
    c.UI.LevelNum = ui::Label(b.s, h, "LevelNum", "LEVEL 1", {kTop, {0, -110}, {440, 100}}, 60);
    c.UI.LevelNum->color = UiTheme::kGold;
    ui::Picture(b.s, h, "CoinIcon", "coin", {kTopLeft, {80, -110}, {90, 90}})->raycastTarget = false;
    engine::Text* coins = ui::Label(b.s, h, "CoinsCount", "000", {kTopLeft, {230, -110}, {200, 90}}, 56,
                                    engine::TextAnchor::MiddleLeft);
    coins->color = UiTheme::kGold;
    hud->AddComponent<CoinCounter>()->label = coins;
    b.Button(h, "PauseBtn", "", {kTopRight, {-100, -110}, {130, 130}}, b.Op(&BusArivalController::Pause), "icon_pause");
    // Made without b.Button, because driving depends on holding and not on a finished click:
    // pressing sends PointerInput(true) and letting go sends false. If either listener were
    // dropped, the bus would never start or never be told to stop.
    engine::Button* pedal = ui::MakeButton(b.s, h, pickmeout::kDriveButton, "HOLD TO DRIVE",
                                           {kBottom, {0, 260}, {620, 260}});
    pedal->onPointerDown.AddListener([self = b.self] {
        if (BusArivalController* ctl = self.get()) ctl->PointerInput(true);
    });
    pedal->onPointerUp.AddListener([self = b.self] {
        if (BusArivalController* ctl = self.get()) ctl->PointerInput(false);
    });

    // Pause.
    c.UI.pausePanel = ResultPanel(b, content, "PausePanel");
    {
        Transform& p = c.UI.pausePanel->transform();
        Title(b, p, "Title", "PAUSED", -560);
        b.Button(p, "ResumeBtn", "RESUME", {kCentre, {0, 200}, {600, 150}}, b.Op(&BusArivalController::Resume));
        b.Button(p, "PauseRestartBtn", "RESTART", {kCentre, {0, 0}, {600, 150}}, b.Op(&BusArivalController::Restart));
        b.Button(p, "PauseMenuBtn", "MAIN MENU", {kCentre, {0, -200}, {600, 150}}, b.Op(&BusArivalController::MainMenu));
    }

    // Level complete: the coins paid, and the ways on.
    c.UI.levelComplete = ResultPanel(b, content, "LevelComplete");
    {
        Transform& p = c.UI.levelComplete->transform();
        Title(b, p, "Title", "LEVEL COMPLETE!", -560);
        ui::Picture(b.s, p, "Coin", "coin", {kCentre, {-150, 250}, {130, 130}});
        c.UI.coinsReward = ui::Label(b.s, p, "CoinsReward", "0", {kCentre, {90, 250}, {400, 130}}, 96);
        c.UI.coinsReward->color = UiTheme::kGold;
        b.Button(p, "NextBtn", "NEXT LEVEL", {kCentre, {0, 20}, {600, 150}}, b.Op(&BusArivalController::NextLevel));
        b.Button(p, "ReplayBtn", "REPLAY", {kCentre, {0, -170}, {600, 150}}, b.Op(&BusArivalController::Restart));
        b.Button(p, "CompleteMenuBtn", "MAIN MENU", {kCentre, {0, -360}, {600, 150}}, b.Op(&BusArivalController::MainMenu));
    }

    // Level failed: retry, skip the level for a video, or leave.
    c.UI.levelFail = ResultPanel(b, content, "LevelFail");
    {
        Transform& p = c.UI.levelFail->transform();
        Title(b, p, "Title", "LEVEL FAILED", -560);
        ui::Label(b.s, p, "Hint", "THE BUS BLEW UP!", {kCentre, {0, 250}, {800, 90}}, 54)->color = UiTheme::kLight;
        b.Button(p, "RetryBtn", "RETRY", {kCentre, {0, 40}, {600, 150}}, b.Op(&BusArivalController::Restart));
        engine::Button* skip = b.Button(p, "SkipLevelBtn", "SKIP LEVEL (VIDEO)", {kCentre, {0, -150}, {600, 150}},
                                        b.Op(&BusArivalController::showRewardedVideoOnfail));
        // Starts hidden; the controller gets the button's object and can show it when a skip is on
        // offer.
        skip->gameObject()->SetActive(false);
        c.UI.skiplevelButton = skip->gameObject();
        b.Button(p, "FailMenuBtn", "MAIN MENU", {kCentre, {0, -340}, {600, 150}}, b.Op(&BusArivalController::MainMenu));
    }

    // The revive offer after a crash, and its two notices.
    GameObject* revive = ResultPanel(b, content, "RevivePanel");
    {
        Transform& p = revive->transform();
        // The revive belongs to the bus and not to the controller, so these buttons are bound to a
        // reference to the bus. The flag given to Revive tells the two ways apart: true for the
        // video, false for the coins.
        const Ref<Bus> self(&bus);
        Title(b, p, "Title", "REVIVE?", -560);
        ui::Label(b.s, p, "Hint", "CARRY ON FROM HERE", {kCentre, {0, 260}, {800, 90}}, 50)->color = UiTheme::kLight;
        b.Button(p, "VideoReviveBtn", "WATCH VIDEO", {kCentre, {0, 60}, {600, 150}}, CallWith(self, [](Bus& x) {
                     x.Revive(true);
                 }));
        // The 200 here is just the caption. Nothing is charged at this point, so a change of price
        // has to be made in the bus's code as well as in this text.
        b.Button(p, "CoinReviveBtn", "200 COINS", {kCentre, {0, -130}, {600, 150}}, CallWith(self, [](Bus& x) {
                     x.Revive(false);
                 }));
        b.Button(p, "DeclineBtn", "NO THANKS", {kCentre, {0, -320}, {600, 150}}, CallOn(self, &Bus::Skip));
    }
    bus.revivePanel = revive;
    // Both notices hang on the content and not on the revive panel, so they can be shown when it
    // is closed. They cover 630 to 770 below the middle, clear of the card's lower edge at 550.
    // They share one spot, so only one should be up at a time.
    bus.notEnoughCoins = menu::AddNotice(b.s, content, "NotEnoughCoins", "NOT ENOUGH COINS",
                                         {kCentre, {0, -700}, {800, 140}}).root;
    bus.intenetnotavailable = menu::AddNotice(b.s, content, "NoVideo", "NO VIDEO AVAILABLE",
                                              {kCentre, {0, -700}, {800, 140}}).root;

    // The 3-2-1-"GO!" after a revive: the frame is the text's parent.
    GameObject* safeFrame = ui::Panel(b.s, content, "SafeFrame", Vec4(0.0f, 0.0f, 0.0f, 0.25f));
    // The bus is given the text and not the frame, and has to reach the frame as the text's
    // parent, so no object may be put between the two.
    bus.safeText = ui::Label(b.s, safeFrame->transform(), "SafeText", "3", {kCentre, {0, 200}, {800, 400}}, 260);
    bus.safeText->color = UiTheme::kGold;
    bus.safeText->gameObject()->SetActive(false);

    // The double-reward offer's countdown, and the panel once it was watched.
    GameObject* countdown = ResultPanel(b, content, "CountDownPanel");
    {
        Transform& p = countdown->transform();
        Title(b, p, "Title", "DOUBLE REWARD!", -560);
        ui::Label(b.s, p, "Hint", "A VIDEO STARTS IN", {kCentre, {0, 250}, {800, 90}}, 50)->color = UiTheme::kLight;
        // "03" is a placeholder for the countdown; the controller keeps the label so that it can
        // change the number.
        c.RewardedText = ui::Label(b.s, p, "RewardedText", "03", {kCentre, {0, 60}, {600, 240}}, 200);
        c.RewardedText->color = UiTheme::kGold;
        b.Button(p, "NoDoubleBtn", "NO THANKS", {kCentre, {0, -300}, {600, 150}},
                 b.Op(&BusArivalController::SkipDoubleReward));
    }
    c.countDownPanel = countdown;
    GameObject* rewarded = ResultPanel(b, content, "RewardedPanel");
    {
        Transform& p = rewarded->transform();
        Title(b, p, "Title", "REWARD DOUBLED!", -560);
        ui::Picture(b.s, p, "Coin", "coin", {kCentre, {0, 150}, {240, 240}});
        b.Button(p, "OkBtn", "OK", {kCentre, {0, -250}, {600, 150}}, b.Op(&BusArivalController::ok));
    }
    c.rewardedPanel = rewarded;

    // Built under the canvas and not under the content, so that the view covers the whole window,
    // including the margins FitInside leaves.
    const menu::LoadingView loading = menu::AddLoadingView(b.s, canvas->transform(), "LoadingPanel", true);
    c.UI.loadingPanel = loading.panel;
    c.UI.loadingBar = loading.loadingSlider;
}

} // namespace

// The build steps run in the order in which they depend on one another. BuildCamera reads both bus
// and busObject, BuildLevels reads busObject for the route lines, and BuildInterface reads bus and
// click, so none of these can be moved ahead of the step that sets them.
void BuildPickMeOutScene(Scene& scene) {
    EnsureRunServices(scene);
    DefineGameLayers();
    BuildLight();
    GameObject* host = scene.CreateGameObject(pickmeout::kController);
    // The values follow the order of Builder's fields: scene, content, controller, self, bus,
    // busObject, click. A new field has to be added in step here, or the later values shift.
    Builder b{scene, ContentData::BuiltIn(), nullptr, {}, nullptr, nullptr, nullptr};
    b.controller = host->AddComponent<BusArivalController>();
    // Set before any button is made, because Op copies self into the button's action; a copy taken
    // earlier would stay empty.
    b.self = Ref<BusArivalController>(b.controller);
    b.controller->maxSpeed = kBusSpeed;
    BuildSounds(b);
    BuildBus(b);
    BuildCamera(b);
    BuildLevels(b);
    BuildInterface(b);
    // An empty list is reported but doesn't stop the build: bus, camera and interface exist, while
    // the controller's list of levels is empty.
    if (b.content.pickupLevels.empty()) engine::Log::Error("PickMeOut: the content has no pick-up levels");
}

} // namespace scenes
