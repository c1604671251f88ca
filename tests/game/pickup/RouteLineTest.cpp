#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/pickup/CameraFollow.h"
#include "game/pickup/LineRender.h"
#include "game/pickup/LineRendererClass.h"
#include "game/pickup/WaypointSphere.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kLineY = 0.1f;   // the placeholder's height: the line's start lies at it
constexpr float kBusY = 1.5f;

engine::HeadlessDesc OneStepPerFrame() {
    engine::HeadlessDesc d;
    d.frameSeconds = 0.02f;
    return d;
}

// Calls LineRender::RemoveIndex when anything enters its waypoint, as a scene binding would.
class RemoveOnEntry : public engine::Behaviour {
public:
    engine::Ref<game::LineRender> line;
    void OnTriggerEnter(engine::Collider&) override { line->RemoveIndex(); }
};

enum class Kind { Class, Render };

// A straight route up +z: the placeholder at the start, then w1, w2, w3 every 20 units, each
// with a trigger sphere; the bus is a kinematic box moved by its transform, one physics step a
// frame.
class RouteScene {
public:
    explicit RouteScene(Kind kind) {
        GameObject* line = scene().CreateGameObject("Line");
        renderer = line->AddComponent<engine::LineRenderer>();
        bus = scene().CreateGameObject("Bus");
        bus->transform().SetPosition(Vec3(0.0f, kBusY, 0.0f));
        bus->AddComponent<engine::BoxCollider>(Vec3(2.5f, 3.0f, 10.0f));
        bus->AddComponent<engine::Rigidbody>()->isKinematic = true;
        if (kind == Kind::Class) {
            lineClass = line->AddComponent<game::LineRendererClass>();
            lineClass->car = bus;
        } else {
            lineRender = line->AddComponent<game::LineRender>();
            lineRender->car = bus;
        }
        routeLine = lineClass ? static_cast<game::RouteLine*>(lineClass) : lineRender;
        AddPoint(*line, "placeholder", Vec3(0.0f, kLineY, 0.0f), false);
        for (int i = 1; i <= 3; ++i) AddPoint(*line, "w" + std::to_string(i), Vec3(0.5f * i, kLineY + 0.1f * i, 20.0f * i), true);
        lineObject = line;
    }

    engine::Scene& scene() { return runner.world().activeScene(); }
    void MoveBusTo(float z, float x = 0.0f) {
        bus->transform().SetPosition(Vec3(x, kBusY, z));
        runner.RunFrames(1);
    }

    // The renderer's positions by what they are: "bus" (under the bus at the placeholder's
    // height), a point's name, or "?".
    std::string Drawn() const {
        std::ostringstream out;
        const Vec3 b = bus->transform().position();
        for (const Vec3& p : renderer->positions()) {
            std::string name = "?";
            if (p == Vec3(b.x, kLineY, b.z)) name = "bus";
            for (const auto& [n, at] : named)
                if (p == at) name = n;
            out << (out.tellp() > 0 ? " " : "") << name;
        }
        return out.str();
    }
    std::string Children() const {
        std::string out;
        for (const engine::Transform* c : lineObject->transform().children()) out += (out.empty() ? "" : " ") + c->gameObject()->name;
        return out;
    }
    std::size_t points() const { return routeLine->myPoints.size(); }

    engine::HeadlessRunner runner{OneStepPerFrame()};
    GameObject* lineObject = nullptr;
    GameObject* bus = nullptr;
    engine::LineRenderer* renderer = nullptr;
    game::LineRendererClass* lineClass = nullptr;
    game::LineRender* lineRender = nullptr;
    game::RouteLine* routeLine = nullptr;
    std::vector<std::pair<std::string, Vec3>> named;

private:
    void AddPoint(GameObject& line, const std::string& name, const Vec3& at, bool volume) {
        GameObject* w = scene().CreateGameObject(name, &line.transform());
        w->transform().SetPosition(at);
        named.emplace_back(name, at);
        if (!volume) return;
        w->AddComponent<engine::SphereCollider>(2.0f)->isTrigger = true;
        if (lineClass) w->AddComponent<game::WaypointSphere>()->parentObj = lineClass;
        else w->AddComponent<RemoveOnEntry>()->line = lineRender;
    }
};

struct LineCase {
    Kind kind;
    const char* atStart;
    const char* afterW1;
    const char* afterW3;   // only the placeholder left, the bus moved on past w3
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << (c.kind == Kind::Class ? "LineRendererClass" : "LineRender"); }

class RouteLineTest : public ::testing::TestWithParam<LineCase> {};

// The bus drives up the route and enters each waypoint's volume in turn.
TEST_P(RouteLineTest, ShortensAsTheBusReachesEachWaypoint) {
    const LineCase& c = GetParam();
    RouteScene s(c.kind);
    s.MoveBusTo(2.0f, 1.0f);
    EXPECT_EQ(s.Drawn(), c.atStart);

    s.MoveBusTo(12.0f, 0.3f);   // between the placeholder and w1: only the start follows the bus
    EXPECT_EQ(s.Drawn(), c.atStart);
    s.MoveBusTo(20.0f);
    EXPECT_EQ(s.Drawn(), c.afterW1);
    s.runner.RunFrames(1);
    EXPECT_EQ(s.Children(), "placeholder w2 w3") << "the reached waypoint is destroyed";

    s.MoveBusTo(40.0f);
    s.MoveBusTo(60.0f);
    EXPECT_EQ(s.points(), 1u);
    s.MoveBusTo(75.0f, 2.0f);
    EXPECT_EQ(s.Drawn(), c.afterW3);
    if (c.kind == Kind::Class) {
        EXPECT_EQ(s.renderer->GetPosition(0), Vec3(0.0f, kLineY, 40.0f)) << "the last line drawn, before w3 was met";
    }
    s.runner.RunFrames(1);
    EXPECT_EQ(s.Children(), "placeholder");
}

INSTANTIATE_TEST_SUITE_P(
    BothLines, RouteLineTest,
    ::testing::Values(
        // Its count was set once: after w1 the tail repeats w3; with the placeholder alone it
        // stops redrawing, so the line last drawn (from the bus a frame before it met w3) stays.
        LineCase{Kind::Class, "bus w1 w2 w3 w3", "bus w2 w3 w3 w3", "? w3 w3 w3 w3"},
        // Its count follows the points; the placeholder alone is one piece from the bus to it.
        LineCase{Kind::Render, "bus w1 w2 w3 w3", "bus w2 w3 w3", "bus placeholder"}),
    [](const auto& info) { return info.param.kind == Kind::Class ? "LineRendererClass" : "LineRender"; });

TEST(RouteLine, EnteringALaterWaypointFirstRemovesTheNearestOne) {
    RouteScene s(Kind::Class);
    s.MoveBusTo(-30.0f);
    s.MoveBusTo(40.0f);   // straight into w2, w1 never met
    EXPECT_EQ(s.Drawn(), "bus w2 w3 w3 w3");
    s.runner.RunFrames(1);
    EXPECT_EQ(s.Children(), "placeholder w2 w3");
}

// One step inside two volumes at once takes two waypoints, and the line's children keep
// matching its points (each removal takes the next child, not the same one twice).
TEST(RouteLine, TwoWaypointsEnteredInOneStepRemoveTwo) {
    RouteScene s(Kind::Class);
    s.MoveBusTo(-30.0f);
    s.bus->GetComponent<engine::BoxCollider>()->size = Vec3(2.5f, 3.0f, 30.0f);
    s.MoveBusTo(30.0f);   // from z 15 to 45: w1 and w2
    EXPECT_EQ(s.Drawn(), "bus w3 w3 w3 w3");
    s.runner.RunFrames(1);
    EXPECT_EQ(s.Children(), "placeholder w3");
    EXPECT_EQ(s.lineClass->myPoints.back(), s.named.back().second);
}

TEST(RouteLine, NothingLeftToRemoveIsLoggedNotACrash) {
    testing_support::LogCapture log;
    RouteScene s(Kind::Render);
    s.MoveBusTo(5.0f, 1.0f);
    for (int i = 0; i < 4; ++i) s.lineRender->RemoveIndex();
    EXPECT_EQ(s.lineRender->myPoints.size(), 1u);
    EXPECT_TRUE(log.HasContaining("LineRender on 'Line': no waypoint left to remove"));
    s.runner.RunFrames(1);
    EXPECT_EQ(s.Children(), "placeholder");
    EXPECT_EQ(s.Drawn(), "bus placeholder");
}

TEST(RouteLine, WithoutARendererItWarnsAndStillCountsWaypoints) {
    testing_support::LogCapture log;
    RouteScene s(Kind::Class);
    engine::Destroy(s.renderer);
    s.runner.RunFrames(1);
    EXPECT_TRUE(log.HasContaining("LineRendererClass on 'Line': no LineRenderer on the object"));
    s.MoveBusTo(20.0f);
    EXPECT_EQ(s.lineClass->myPoints.size(), 3u);
}

// Moves its object in Update and again in a timed sequence, both before the camera's LateUpdate.
class Driver : public engine::Behaviour {
public:
    void Update() override { transform().Translate(Vec3(0.0f, 0.0f, 1.0f), engine::Space::World); }
    void Start() override { StartSequence(Drive()); }
    engine::Sequence Drive() {
        for (;;) {
            co_await engine::NextFrame{};
            transform().Translate(Vec3(0.5f, 0.0f, 0.0f), engine::Space::World);
        }
    }
};

TEST(CameraFollow, SitsAtTheOffsetAfterTheTargetMovedAndKeepsItsRotation) {
    engine::HeadlessRunner runner(OneStepPerFrame());
    engine::Scene& scene = runner.world().activeScene();
    GameObject* camera = scene.CreateGameObject("Main Camera");   // made first, so it updates first
    const engine::Quat tilt = engine::Euler(Vec3(30.0f, 10.0f, 0.0f));
    camera->transform().SetRotation(tilt);
    auto* follow = camera->AddComponent<game::CameraFollow>();
    GameObject* bus = scene.CreateGameObject("Bus");
    bus->AddComponent<Driver>();
    follow->target = bus;
    follow->offset = Vec3(0.0f, 12.0f, -9.0f);

    for (int frame = 0; frame < 5; ++frame) {
        runner.RunFrames(1);
        EXPECT_EQ(camera->transform().position(), bus->transform().position() + follow->offset) << frame;
    }
    EXPECT_GT(bus->transform().position().x, 1.0f) << "the sequence moved the bus too";
    EXPECT_EQ(camera->transform().rotation(), tilt);

    // The bus switches it off when it blows up: the camera stays where it was.
    follow->SetEnabled(false);
    const Vec3 stopped = camera->transform().position();
    runner.RunFrames(3);
    EXPECT_EQ(camera->transform().position(), stopped);
}

} // namespace
