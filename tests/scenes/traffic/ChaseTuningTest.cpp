/*
 * Checks that the highway's chase distances give a police car that stays close behind a bus at
 * full speed without touching it, yet reaches one that slows. The distances are read from the
 * built gameplay scene, then given to a fresh police car in a bare traffic scene, where a plain
 * object moving at a set speed stands for the bus. Each case lets the chase settle, changes the
 * speed or holds the chaser, and follows the gap along z.
 */
#include "game/core/AnalyticsRelay.h"
#include "game/gameplay/Zarn_GameController.h"
#include "game/traffic/PoliceCarChase.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/props/PoliceCarProps.h"
#include "scenes/traffic/TrafficScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace traffic_test {
namespace {

using game::PoliceCarChase;

// The chase values the highway scene gives its police car.
struct ChaseValues {
    float keepClose = 0.0f, maxChase = 0.0f;
};

// Reads the numbers from the real scene, so a change of tuning there is tested here. They are
// returned by value because the scene ends with this function; a failed lookup is recorded and
// gives zeros.
ChaseValues SceneChaseValues() {
    scenes::RegisterAllScenes();
    TrafficScene t;
    EXPECT_TRUE(t.runner.LoadScene(scenes::kGamePlayScene));
    t.Frames(1);
    auto* controller = engine::FindObjectOfType<game::Zarn_GameController>();
    EXPECT_NE(controller, nullptr);
    auto* chaser = controller && controller->policeCar ? controller->policeCar->GetComponent<PoliceCarChase>() : nullptr;
    EXPECT_NE(chaser, nullptr);
    return chaser ? ChaseValues{chaser->keepCloseDistance, chaser->maxChaseDistance} : ChaseValues{};
}

// Moves its object along +z at a set speed (the bus, without physics).
class Cruise : public engine::Behaviour {
public:
    float speed = 0.0f;
    void FixedUpdate() override {
        transform().SetPosition(transform().position() + Vec3(0.0f, 0.0f, speed * engine::Time::deltaTime));
    }
};

TEST(ChaseTuning, ThePoliceCarPressesABusAtFullSpeedAndCatchesOneThatSlows) {
    const ChaseValues values = SceneChaseValues();
    constexpr float kFullSpeed = 50.0f;                            // the bus flat out
    // The gap is measured between pivots, so contact comes at half of each length: 5.5 for the 11
    // unit bus plus half the police car.
    constexpr float kTouch = 11.0f * 0.5f + scenes::policecar::kLength * 0.5f;   // pivots when they meet
    struct Case {
        const char* what;
        float laterSpeed;     // after 20 s at full speed
        bool pause;           // the chaser is held for 5 s at that moment, as after a contact
        bool catches;         // within the next 6 s
    };
    const Case cases[] = {
        {"holds full speed", kFullSpeed, false, false},
        {"eases off by eight", kFullSpeed - 8.0f, false, true},
        {"is knocked back to ten", 10.0f, false, true},
        {"holds full speed after a contact", kFullSpeed, true, false},
    };
    for (const Case& c : cases) {
        TrafficScene t;
        GameObject* bus = t.scene().CreateGameObject("Bus");
        bus->transform().SetPosition(Vec3(2.0f, 0.0f, 20.0f));
        auto* cruise = bus->AddComponent<Cruise>();
        cruise->speed = kFullSpeed;
        GameObject* police = engine::Instantiate(scenes::PoliceCarPrefab(), Vec3(2.0f, -4.5f, 0.0f), engine::Quat(1, 0, 0, 0));
        auto* chaser = police->GetComponent<PoliceCarChase>();
        chaser->playerCar = bus;
        chaser->keepCloseDistance = values.keepClose;
        chaser->maxChaseDistance = values.maxChase;
        chaser->chaseSpeed = 30.0f;
        auto gap = [&] { return Z(bus) - Z(police); };

        t.Seconds(20.0);
        EXPECT_GT(gap(), kTouch + 1.0f) << c.what << ": touching at full speed";
        EXPECT_LT(gap(), kTouch + 8.0f) << c.what << ": lagging at full speed";
        cruise->speed = c.laterSpeed;
        if (c.pause) {
            // A speed of zero holds the chaser while the bus drives on, up to 50 x 5 = 250 units
            // further, and the chaser must then close up without ramming it.
            chaser->chaseSpeed = 0.0f;
            t.Seconds(5.0);
            chaser->chaseSpeed = 30.0f;
        }
        // The smallest gap is kept frame by frame, since a car that touches and drops back would
        // be missed by a look at the end alone.
        float closest = gap();
        for (int frame = 0; frame < 300; ++frame) {
            t.Frames(1);
            closest = std::min(closest, gap());
        }
        EXPECT_EQ(closest <= kTouch, c.catches) << c.what << ": closest " << closest << ", touch at " << kTouch;
    }
}

} // namespace
} // namespace traffic_test
