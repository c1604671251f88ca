/*
 * Builds one road segment for each environment: a solid slab with painted lines, ground on both
 * sides, dead zones along the edges and scenery beyond them. RoadSegmentPrefab turns an
 * environment number into a kit of colours and shared meshes, and the prefab it returns passes
 * that kit to BuildSegment for each new instance. A segment runs from z = 0 to z = L ahead of its
 * pivot, with the driving surface at y = 0. Scenery positions come from a hash instead of a random
 * generator, so instances of one environment look the same.
 */
#include "scenes/props/RoadSegmentProps.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "scenes/props/GameLayers.h"
#include "scenes/props/PropParts.h"

#include <algorithm>
#include <memory>
#include <string>

namespace scenes {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Quat;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float L = road::kSegmentLength;

// The texture names are bare pointers, so they must point to text that outlives the kit; PaletteOf
// uses string literals.
struct Palette {
    Vec3 asphalt, shoulder, ground, line, centreLine;
    const char* asphaltTexture;
    const char* groundTexture;
};

Palette PaletteOf(Environment env) {
    switch (env) {
    case Environment::Snow:
        return {{0.36f, 0.37f, 0.40f}, {0.85f, 0.87f, 0.90f}, {0.93f, 0.95f, 0.98f},
                {0.95f, 0.95f, 0.95f}, {0.95f, 0.80f, 0.20f}, "asphalt_snowy", "snow"};
    case Environment::City:
        return {{0.22f, 0.22f, 0.24f}, {0.55f, 0.55f, 0.55f}, {0.45f, 0.45f, 0.47f},
                {0.95f, 0.95f, 0.95f}, {0.95f, 0.80f, 0.20f}, "asphalt", "pavement"};
    case Environment::Desert:
        return {{0.30f, 0.28f, 0.26f}, {0.80f, 0.68f, 0.45f}, {0.90f, 0.76f, 0.50f},
                {0.95f, 0.93f, 0.85f}, {0.95f, 0.75f, 0.15f}, "asphalt_dusty", "sand"};
    case Environment::Greenland:
    // Sharing the default case means a value outside the enum still gets a full palette.
    default:
        return {{0.25f, 0.25f, 0.27f}, {0.45f, 0.42f, 0.36f}, {0.30f, 0.58f, 0.25f},
                {0.95f, 0.95f, 0.95f}, {0.95f, 0.80f, 0.20f}, "asphalt", "grass"};
    }
}

// Meshes of one environment, built once per prefab and shared by all its instances.
struct RoadKit {
    Environment env;
    bool twoWay = false;
    Palette colors;
    std::shared_ptr<const Mesh> roadTop, shoulder, ground, dashedLine, solidLine;
    std::shared_ptr<const Mesh> unitBox, pole, trunk;
};

// The kit is filled here and handed out as const by RoadSegmentPrefab, so instances can share it
// without changing each other.
std::shared_ptr<RoadKit> MakeKit(Environment env, bool twoWay) {
    auto kit = std::make_shared<RoadKit>();
    kit->env = env;
    kit->twoWay = twoWay;
    kit->colors = PaletteOf(env);
    // Offsetting the quad by half its length puts its near edge at z = 0, so the flat strips need
    // no z position of their own.
    kit->roadTop = Mesh::Share(Mesh::Quad(Vec2(2.0f * road::kRoadHalfWidth, L), Vec3(0, 0, L * 0.5f)));
    kit->shoulder = Mesh::Share(Mesh::Quad(Vec2(road::kShoulderWidth, L), Vec3(0, 0, L * 0.5f)));
    kit->ground = Mesh::Share(Mesh::Quad(Vec2(70.0f, L), Vec3(0, 0, L * 0.5f)));
    kit->dashedLine = Mesh::Share(Mesh::Quad(Vec2(0.15f, L), Vec3(0, 0, L * 0.5f)));
    // Dashed and solid lines share one strip; the dashes come from the material's "lane_dashed"
    // texture.
    kit->solidLine = kit->dashedLine;
    kit->unitBox = Mesh::Share(Mesh::Box(Vec3(1.0f)));
    kit->pole = Mesh::Share(Mesh::Cylinder(0.12f, 1.0f, 8));
    kit->trunk = Mesh::Share(Mesh::Cylinder(0.5f, 1.0f, 8));
    return kit;
}

// Cylinders lie along x; this stands them up along y.
const Quat kStandUp = engine::Euler(0.0f, 0.0f, 90.0f);

// Scale applies before rotation, so for a cylinder stood up with kStandUp the x scale is its
// height and y and z are its thickness.
GameObject* Part(Scene& s, engine::Transform& parent, const char* name, const std::shared_ptr<const Mesh>& mesh,
                 const Material& mat, const Vec3& pos, const Vec3& scale, const Quat& rot = Quat(1, 0, 0, 0)) {
    GameObject* g = AddVisual(s, parent, name, mesh, mat, pos, rot);
    g->transform().localScale = scale;
    return g;
}

// The trunk is 3 × size high and centred at half that, so it stands on the ground. The crown spans
// 2.5 to 5.5 × size and hides the trunk's top; its turn depends on size, so trees differ in angle
// as well.
void AddTree(Scene& s, engine::Transform& root, const RoadKit& kit, const Vec3& at, float size) {
    GameObject* tree = s.CreateGameObject("Tree", &root);
    tree->transform().localPosition = at;
    Part(s, tree->transform(), "Trunk", kit.trunk, Material::Colored("bark", {0.40f, 0.27f, 0.15f}),
         Vec3(0, 1.5f * size, 0), Vec3(3.0f * size, 0.5f * size, 0.5f * size), kStandUp);
    Part(s, tree->transform(), "Crown", kit.unitBox, Material::Colored("leaves", {0.18f, 0.45f, 0.16f}),
         Vec3(0, 4.0f * size, 0), Vec3(3.2f * size, 3.0f * size, 3.2f * size), engine::Euler(0, 45.0f * size, 0));
}

void AddPine(Scene& s, engine::Transform& root, const RoadKit& kit, const Vec3& at, float size) {
    GameObject* pine = s.CreateGameObject("SnowPine", &root);
    pine->transform().localPosition = at;
    Part(s, pine->transform(), "Trunk", kit.trunk, Material::Colored("bark", {0.35f, 0.24f, 0.14f}),
         Vec3(0, 1.0f * size, 0), Vec3(2.0f * size, 0.4f * size, 0.4f * size), kStandUp);
    for (int tier = 0; tier < 3; ++tier) {
        // The tiers narrow upwards: 3.4, 2.5 and 1.6 × size. Each rises 1.6 × size above the last
        // and is 1.4 high, and the snow cap sits in the gap: the first needles end at 3.1, their
        // cap spans 3.025 to 3.275, and the next needles start at 3.3.
        float w = (3.4f - 0.9f * static_cast<float>(tier)) * size;
        Part(s, pine->transform(), "Needles", kit.unitBox, Material::Colored("pine", {0.12f, 0.30f, 0.20f}),
             Vec3(0, (2.4f + 1.6f * static_cast<float>(tier)) * size, 0), Vec3(w, 1.4f * size, w),
             engine::Euler(0, 45.0f, 0));
        Part(s, pine->transform(), "SnowCap", kit.unitBox, Material::Colored("snow", {0.96f, 0.97f, 1.0f}),
             Vec3(0, (3.15f + 1.6f * static_cast<float>(tier)) * size, 0), Vec3(w * 0.8f, 0.25f * size, w * 0.8f),
             engine::Euler(0, 45.0f, 0));
    }
}

// Both h01 and w01 are expected in [0, 1), as Hash01 gives them, which makes heights from 18 to 73
// and widths from 12 to 20. The width must stay within 20, since AddScenery leaves 10 between the
// building's centre and the dead zone.
void AddBuilding(Scene& s, engine::Transform& root, const RoadKit& kit, const Vec3& at, float h01, float w01) {
    static const Vec3 facades[] = {{0.55f, 0.60f, 0.68f}, {0.70f, 0.62f, 0.52f}, {0.45f, 0.47f, 0.52f},
                                   {0.78f, 0.76f, 0.70f}};
    float height = 18.0f + 55.0f * h01;
    float width = 12.0f + 8.0f * w01;
    // The factor 3.99 keeps the index within 0 to 3 even if w01 were exactly 1; for example, 0.5
    // gives 1.995 and so facade 1. Width and facade share one number, so they vary together.
    Material facade = Material::Colored("facade", facades[static_cast<int>(w01 * 3.99f)], "windows");
    Part(s, root, "Building", kit.unitBox, facade, at + Vec3(0, height * 0.5f, 0), Vec3(width, height, 16.0f));
    Part(s, root, "Roof", kit.unitBox, Material::Colored("roof", {0.25f, 0.25f, 0.27f}),
         at + Vec3(0, height + 0.5f, 0), Vec3(width * 0.6f, 1.0f, 8.0f));
}

// The pole stands 0.4 outside the shoulder, on the side given as -1 or 1.
void AddStreetLamp(Scene& s, engine::Transform& root, const RoadKit& kit, float side, float z) {
    float x = side * (road::kRoadHalfWidth + road::kShoulderWidth + 0.4f);
    GameObject* lamp = s.CreateGameObject("StreetLamp", &root);
    lamp->transform().localPosition = Vec3(x, 0, z);
    Part(s, lamp->transform(), "Pole", kit.pole, Material::Colored("steel", {0.35f, 0.36f, 0.38f}),
         Vec3(0, 4.0f, 0), Vec3(8.0f, 1.0f, 1.0f), kStandUp);
    Material glow = Material::Colored("lamp", {1.0f, 0.95f, 0.75f});
    glow.emission = {1.0f, 0.9f, 0.6f};
    // Moving the head by -side turns it towards the road on both sides; being 2.4 long and centred
    // 1.2 away, it starts at the pole.
    GameObject* head = Part(s, lamp->transform(), "LampHead", kit.unitBox, glow, Vec3(-side * 1.2f, 8.0f, 0),
                            Vec3(2.4f, 0.3f, 0.6f));
    auto* light = head->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    light->color = {1.0f, 0.9f, 0.7f};
    light->intensity = 0.6f;
    light->range = 18.0f;
}

// Stem and arms use the trunk mesh stood upright; the stem's centre is at half its height of 4.4 ×
// size, so its foot is on the ground.
void AddCactus(Scene& s, engine::Transform& root, const RoadKit& kit, const Vec3& at, float size) {
    GameObject* cactus = s.CreateGameObject("Cactus", &root);
    cactus->transform().localPosition = at;
    Material green = Material::Colored("cactus", {0.30f, 0.52f, 0.25f});
    Part(s, cactus->transform(), "Stem", kit.trunk, green, Vec3(0, 2.2f * size, 0),
         Vec3(4.4f * size, 0.7f * size, 0.7f * size), kStandUp);
    Part(s, cactus->transform(), "ArmLeft", kit.trunk, green, Vec3(-0.9f * size, 2.6f * size, 0),
         Vec3(1.6f * size, 0.4f * size, 0.4f * size), kStandUp);
    Part(s, cactus->transform(), "ArmRight", kit.trunk, green, Vec3(0.9f * size, 3.0f * size, 0),
         Vec3(1.4f * size, 0.4f * size, 0.4f * size), kStandUp);
}

// Half the height is 0.8 × size but the centre is only 0.6 × size up, so the rock sinks 0.2 × size
// into the ground and its tilted base is less exposed.
void AddRock(Scene& s, engine::Transform& root, const RoadKit& kit, const Vec3& at, float size, float turn) {
    Part(s, root, "Rock", kit.unitBox, Material::Colored("sandstone", {0.62f, 0.42f, 0.28f}),
         at + Vec3(0, 0.6f * size, 0), Vec3(2.5f * size, 1.6f * size, 2.0f * size), engine::Euler(8.0f, turn, 5.0f));
}

// The bank is 1.2 wide and centred 0.6 past the shoulder, so its inner face meets the shoulder's
// edge without covering it.
void AddSnowbank(Scene& s, engine::Transform& root, const RoadKit& kit, float side, float z, float len) {
    Part(s, root, "Snowbank", kit.unitBox, Material::Colored("snow", {0.96f, 0.97f, 1.0f}),
         Vec3(side * (road::kRoadHalfWidth + road::kShoulderWidth + 0.6f), 0.4f, z), Vec3(1.2f, 0.8f, len));
}

// Places eight slots on each side of the road, at z = 12.5, 37.5 and so on up to 187.5. These
// distances are fixed numbers, not derived from L, so a change of the segment length has to be
// matched here.
void AddScenery(Scene& s, engine::Transform& root, const RoadKit& kit) {
    const int env = static_cast<int>(kit.env);
    for (int side = -1; side <= 1; side += 2) {
        const float sign = static_cast<float>(side);
        for (int i = 0; i < 8; ++i) {
            const float z = 12.5f + 25.0f * static_cast<float>(i);
            // Environment and side go into the first key, so the two sides differ; adding 100 to
            // the second keeps b's keys apart from a's for the eight slots.
            const float a = Hash01(env * 131 + side, i), b = Hash01(env * 131 + side, i + 100);
            // Puts the object's centre 3 to 28 beyond the dead zone's outer edge, so scenery stays
            // clear of the road.
            const float x = sign * (road::kDeadZoneInnerX + road::kDeadZoneWidth + 3.0f + 25.0f * a);
            switch (kit.env) {
            case Environment::Greenland:
                // The shift along z is between -4 and 4, so neighbours 25 apart stay at least 17
                // apart while the row looks less regular.
                AddTree(s, root, kit, Vec3(x, 0, z + 8.0f * (b - 0.5f)), 0.8f + 0.6f * b);
                break;
            case Environment::Snow:
                AddPine(s, root, kit, Vec3(x, 0, z + 8.0f * (b - 0.5f)), 0.8f + 0.5f * b);
                // Banks 18 long on alternate slots, 50 apart, leave gaps of 32.
                if (i % 2 == 0) AddSnowbank(s, root, kit, sign, z, 18.0f);
                break;
            case Environment::City:
                // Buildings use a fixed x, not the hashed one, to form a straight street front.
                // They are 16 deep along the road, so a spacing of 25 leaves gaps of 9.
                AddBuilding(s, root, kit, Vec3(sign * (road::kDeadZoneInnerX + road::kDeadZoneWidth + 10.0f), 0, z), a, b);
                if (i % 2 == 0) AddStreetLamp(s, root, kit, sign, z);
                break;
            case Environment::Desert:
                // Cacti take the even slots and rocks the odd ones; a sets a rock's turn as well
                // as its distance.
                if (i % 2 == 0) AddCactus(s, root, kit, Vec3(x, 0, z), 0.8f + 0.5f * b);
                else AddRock(s, root, kit, Vec3(x, 0, z), 0.7f + 1.2f * b, 90.0f * a);
                break;
            }
        }
    }
}

// Everything is parented under the root, so moving the root moves the surface, dead zones and
// scenery together.
GameObject* BuildSegment(Scene& s, const RoadKit& kit) {
    const Palette& c = kit.colors;
    GameObject* root = s.CreateGameObject(std::string("RoadSegment_") + EnvironmentName(static_cast<int>(kit.env)));
    engine::Transform& t = root->transform();

    // The road's solid body: a slab whose top is the driving surface, shoulders included.
    const float slabWidth = 2.0f * (road::kRoadHalfWidth + road::kShoulderWidth);
    GameObject* surface = AddVisual(s, t, "RoadSurface", kit.roadTop, Material::Colored("asphalt", c.asphalt, c.asphaltTexture),
                                    Vec3(0.0f));
    // This is the segment's only solid collider. It is 1 thick and centred at y = -0.5, which puts
    // its top at y = 0, and it is wider than the asphalt quad so that the shoulders carry vehicles
    // too.
    surface->AddComponent<engine::BoxCollider>(Vec3(slabWidth, 1.0f, L), Vec3(0.0f, -0.5f, L * 0.5f));

    const Material shoulder = Material::Colored("shoulder", c.shoulder);
    const float shoulderX = road::kRoadHalfWidth + road::kShoulderWidth * 0.5f;
    AddVisual(s, t, "ShoulderLeft", kit.shoulder, shoulder, Vec3(-shoulderX, 0.0f, 0.0f));
    AddVisual(s, t, "ShoulderRight", kit.shoulder, shoulder, Vec3(shoulderX, 0.0f, 0.0f));

    // Dashed lines between lanes of one direction and edge lines. A two-way road splits its
    // directions with a double yellow line; a one-way road has a dashed line there too, so the
    // player can see every lane runs the same way.
    const Material dashed = Material::Colored("lane_dashed", c.line, "lane_dashed");
    const Material solid = Material::Colored("lane_solid", c.line);
    // Lines lie 0.01 above the asphalt, because surfaces at the same height would flicker against
    // each other.
    AddVisual(s, t, "LaneLineLeft", kit.dashedLine, dashed, Vec3(-road::kLaneWidth, 0.01f, 0.0f));
    AddVisual(s, t, "LaneLineRight", kit.dashedLine, dashed, Vec3(road::kLaneWidth, 0.01f, 0.0f));
    if (kit.twoWay) {
        const Material centre = Material::Colored("lane_centre", c.centreLine);
        // Each line is 0.15 wide and centred 0.15 from the middle, so a gap of 0.15 stays between
        // the two.
        AddVisual(s, t, "CentreLineA", kit.solidLine, centre, Vec3(-0.15f, 0.01f, 0.0f));
        AddVisual(s, t, "CentreLineB", kit.solidLine, centre, Vec3(0.15f, 0.01f, 0.0f));
    } else {
        AddVisual(s, t, "LaneLineCentre", kit.dashedLine, dashed, Vec3(0.0f, 0.01f, 0.0f));
    }
    // An inset of 0.2 keeps the 0.15 wide line wholly on the asphalt, 0.125 from its edge.
    AddVisual(s, t, "EdgeLineLeft", kit.solidLine, solid, Vec3(-road::kRoadHalfWidth + 0.2f, 0.01f, 0.0f));
    AddVisual(s, t, "EdgeLineRight", kit.solidLine, solid, Vec3(road::kRoadHalfWidth - 0.2f, 0.01f, 0.0f));

    const Material ground = Material::Colored("ground", c.ground, c.groundTexture);
    // The ground strip is 70 wide, so a centre 35 past the shoulder makes their edges meet; if the
    // mesh width changes, this must follow. Lying 0.02 lower keeps it beneath the road.
    const float groundX = road::kRoadHalfWidth + road::kShoulderWidth + 35.0f;
    AddVisual(s, t, "GroundLeft", kit.ground, ground, Vec3(-groundX, -0.02f, 0.0f));
    AddVisual(s, t, "GroundRight", kit.ground, ground, Vec3(groundX, -0.02f, 0.0f));

    // Leaving the road ends a run (the bus) or a car's life (traffic).
    const float zoneX = road::kDeadZoneInnerX + road::kDeadZoneWidth * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        // The trigger spans y = -2 to 6, so it still catches a vehicle that has dropped below the
        // road's level, and it runs the segment's whole length to leave no gap between segments.
        GameObject* zone = AddBoxVolume(s, t, side < 0 ? "DeadZoneLeft" : "DeadZoneRight",
                                        Vec3(road::kDeadZoneWidth, 8.0f, L), Vec3(side * zoneX, 2.0f, L * 0.5f),
                                        true, tags::DeadZone);
        // AddBoxVolume sets only the tag, so the layer has to be set here.
        zone->layer = layers::DeadZone;
    }

    GameObject* scenery = s.CreateGameObject("Scenery", &t);
    AddScenery(s, scenery->transform(), kit);
    return root;
}

} // namespace

// Out-of-range numbers are clamped to the nearest end, so -1 gives the colour of environment 0 and
// too large a number gives the last one. RoadSegmentPrefab instead falls back to 0 in both cases.
engine::Vec3 RoadGroundColor(int environment) {
    return PaletteOf(static_cast<Environment>(std::clamp(environment, 0, kEnvironmentCount - 1))).ground;
}

engine::Prefab RoadSegmentPrefab(int environment, RoadDirections directions) {
    if (environment < 0 || environment >= kEnvironmentCount) {
        engine::Log::Warning("RoadSegmentPrefab: unknown environment " + std::to_string(environment) +
                             "; using Greenland");
        environment = 0;
    }
    // The kit is made now, not when a segment is created. The prefab holds a shared pointer to it,
    // so the meshes live as long as any copy of the prefab does.
    std::shared_ptr<const RoadKit> kit = MakeKit(static_cast<Environment>(environment), directions == RoadDirections::TwoWay);
    return [kit](Scene& s) { return BuildSegment(s, *kit); };
}

// The position in the result equals the environment number, so callers can index it directly; each
// entry has its own kit.
std::vector<engine::Prefab> RoadSegmentPrefabs(RoadDirections directions) {
    std::vector<engine::Prefab> all;
    for (int env = 0; env < kEnvironmentCount; ++env) all.push_back(RoadSegmentPrefab(env, directions));
    return all;
}

} // namespace scenes
