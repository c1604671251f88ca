#include "app/ScreenshotCommand.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/storage/DataDir.h"
#include "game/pickup/CameraFollow.h"
#include "game/pickup/LineRendererClass.h"
#include "game/pickup/WaypointSphere.h"
#include "scenes/ContentData.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::RgbImage;
using engine::Vec3;
using testing_support::Pixel;

constexpr const char* kScene = "PickupRouteWindowTest";
constexpr float kBusSpeed = 30.0f;   // metres per second along the route
const Vec3 kCameraOffset(0.0f, 50.0f, -28.0f);

// The place `metres` along the straight pieces between the route's control points. The game
// drives the curve through them; for a picture of the line the pieces are close enough.
Vec3 AlongRoute(const std::vector<Vec3>& route, float metres) {
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const float piece = glm::length(route[i + 1] - route[i]);
        if (metres <= piece) return route[i] + (route[i + 1] - route[i]) * (metres / piece);
        metres -= piece;
    }
    return route.back();
}

// Drives its object along the first level's route in Update, as the route follower would.
class RouteDriver : public engine::Behaviour {
public:
    float metres = 0.0f;
    bool driving = false;
    void Update() override {
        if (driving) metres += kBusSpeed * engine::Time::deltaTime;
        transform().SetPosition(AlongRoute(scenes::ContentData::BuiltIn().pickupLevels.front().route, metres) +
                                Vec3(0.0f, 1.5f, 0.0f));
    }
};

// The first pick-up level's route line seen from the follow camera over the bus: a ground
// plane below the route, the line with a trigger sphere at each waypoint, and a blue bus.
void BuildScene(engine::Scene& s) {
    const scenes::PickupLevelEntry& level = scenes::ContentData::BuiltIn().pickupLevels.front();
    engine::RenderSettings::ambientLight = engine::Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    float lowest = 0.0f;
    for (const Vec3& p : level.route) lowest = std::min(lowest, p.y);

    engine::GameObject* sun = s.CreateGameObject("Sun");
    sun->transform().localRotation = engine::Euler(60.0f, 20.0f, 0.0f);
    sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;
    engine::GameObject* ground = s.CreateGameObject("Ground");
    ground->transform().SetPosition(Vec3(0.0f, lowest - 1.5f, 0.0f));
    ground->AddComponent<engine::MeshRenderer>(engine::Mesh::Share(engine::Mesh::Box(Vec3(3000.0f, 1.0f, 3000.0f))),
                                               engine::Material::Colored("Grass", Vec3(0.25f, 0.45f, 0.2f)));

    engine::GameObject* bus = s.CreateGameObject("Bus");
    bus->AddComponent<engine::MeshRenderer>(engine::Mesh::Share(engine::Mesh::Box(Vec3(2.5f, 3.0f, 10.0f))),
                                            engine::Material::Colored("Bus", Vec3(0.1f, 0.2f, 0.9f)));
    bus->AddComponent<engine::BoxCollider>(Vec3(2.5f, 3.0f, 10.0f));
    bus->AddComponent<engine::Rigidbody>()->isKinematic = true;
    bus->AddComponent<RouteDriver>();

    engine::GameObject* lineObject = s.CreateGameObject("RouteLine");
    auto* renderer = lineObject->AddComponent<engine::LineRenderer>();
    renderer->alignment = engine::LineAlignment::TransformUp;
    renderer->startWidth = renderer->endWidth = 3.0f;
    auto* line = lineObject->AddComponent<game::LineRendererClass>();
    line->car = bus;
    for (std::size_t i = 0; i < level.waypoints.size(); ++i) {
        engine::GameObject* w = s.CreateGameObject(i == 0 ? "Placeholder" : "Waypoint" + std::to_string(i),
                                                   &lineObject->transform());
        w->transform().SetPosition(AlongRoute(level.route, level.waypoints[i]) + Vec3(0.0f, 0.1f, 0.0f));
        if (i == 0) continue;   // the bus stands on the placeholder
        w->AddComponent<engine::SphereCollider>(3.0f)->isTrigger = true;
        w->AddComponent<game::WaypointSphere>()->parentObj = line;
    }

    engine::GameObject* camera = s.CreateGameObject("Main Camera");
    camera->transform().SetRotation(engine::Euler(60.0f, 0.0f, 0.0f));
    camera->AddComponent<engine::Camera>();
    auto* follow = camera->AddComponent<game::CameraFollow>();
    follow->target = bus;
    follow->offset = kCameraOffset;
}

bool LineColoured(const std::array<int, 3>& p) { return p[0] > 120 && p[1] > 90 && p[2] * 2 < p[1]; }
bool BusColoured(const std::array<int, 3>& p) { return p[2] > 100 && p[2] > 2 * p[0]; }

int Count(const RgbImage& img, bool (*match)(const std::array<int, 3>&), int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x) n += match(Pixel(img, x, y));
    return n;
}

} // namespace

// The line runs on ahead of the bus, which stays in the middle of the picture as the camera
// follows it; the waypoints it drives through go.
TEST(PickupRouteWindowTest, TheLineLeadsTheFollowedBusAndShortensAsItDrives) {
    REQUIRE_GL();
    const fs::path dir = engine::DataDir::MakeTemp("busrun-pickup-window-");
    {
        if (!engine::SceneManager::IsRegistered(kScene)) engine::SceneManager::RegisterScene(kScene, BuildScene);
        engine::WindowedDesc d = testing_support::OffscreenDesc(dir, 320, 180);
        d.interface = false;
        std::string error;
        auto runner = engine::WindowedRunner::Create(d, error);
        ASSERT_TRUE(runner && runner->LoadScene(kScene)) << error;
        RgbImage img;
        runner->Step();
        runner->Step(&img);
        engine::Scene& scene = runner->world().activeScene();
        engine::GameObject* bus = scene.Find("Bus");
        auto* line = scene.Find("RouteLine")->GetComponent<game::LineRendererClass>();
        const std::size_t points = line->myPoints.size();
        ASSERT_GT(points, 8u);

        // The bus in the middle, the line ahead of it (up the picture) and none behind it.
        EXPECT_TRUE(BusColoured(Pixel(img, 160, 92)));
        EXPECT_GT(Count(img, LineColoured, 0, 75), 150) << "no route line ahead of the bus";
        EXPECT_LT(Count(img, LineColoured, 115, 180), 10) << "the line starts under the bus, not behind it";
        EXPECT_EQ(runner->renderer().lastStats().lines, 1);

        bus->GetComponent<RouteDriver>()->driving = true;
        for (int frame = 0; frame < 240; ++frame) runner->Step();   // 4 s: 120 m
        runner->Step(&img);
        EXPECT_EQ(scene.Find("Main Camera")->transform().position(), bus->transform().position() + kCameraOffset);
        EXPECT_TRUE(BusColoured(Pixel(img, 160, 92))) << "the camera lost the bus";
        EXPECT_GT(Count(img, LineColoured, 0, 75), 150);
        // 120 m at a waypoint every 25 m: four or five met, each gone with its object.
        const std::size_t gone = points - line->myPoints.size();
        EXPECT_GE(gone, 4u);
        EXPECT_LE(gone, 5u);
        EXPECT_EQ(static_cast<std::size_t>(scene.Find("RouteLine")->transform().childCount()), line->myPoints.size());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The pick-up scene's picture from a landscape window: the screen turns to portrait, the whole
// picture is drawn (grass round the road, no black rows left from the landscape shape), and the
// level is under way with the route line ahead of the bus.
TEST(PickupRouteWindowTest, TheScreenshotOfALevelUnderWayIsPortraitAndWhole) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    const fs::path dir = engine::DataDir::MakeTemp("busrun-pickmeout-shot-");
    app::ScreenshotOptions o;
    o.scene = "PickMeOut";
    o.out = (dir / "pickmeout.png").string();
    o.screenSize = "640x360";
    o.frames = 150;
    o.drive = true;
    o.offline = true;
    o.dataDir = (dir / "data").string();
    std::ostringstream out, err;
    ASSERT_EQ(app::RunScreenshot(o, out, err), 0) << err.str();
    RgbImage img;
    ASSERT_TRUE(testing_support::LoadPng(o.out, img));
    EXPECT_GT(img.height, img.width);
    int black = 0;
    for (int y = 0; y < img.height; ++y) {
        const auto p = Pixel(img, img.width / 8, y);
        black += p[0] + p[1] + p[2] < 30;
    }
    EXPECT_EQ(black, 0) << "rows of the picture are not drawn";
    EXPECT_GT(Count(img, LineColoured, 0, img.height / 2), 100) << "no route line ahead of the bus";
    std::error_code ec;
    fs::remove_all(dir, ec);
}
