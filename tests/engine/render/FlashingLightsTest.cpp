/*
 * Checks a light bar twice: first its timing alone, by asking LitLamp about chosen times, then in
 * a running scene, where the chosen lamp must drive both its lens and its light. The second test
 * depends on the first one's rule that lamps share the period equally.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/FlashingLights.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FlashingLightsTest, LampsTakeTurnsWithDoubleFlashesAndDarkGaps) {
    FlashingLights bar;
    bar.lamps.resize(2);
    bar.period = 1.0f;
    bar.flashesPerTurn = 2;
    // Each lamp owns half a second: on, off, on, off in eighths of the cycle.
    const struct {
        double at;
        // The index of the lit lamp, or -1 for none. Time 0.8 is 0.3 into the second lamp's half,
        // in its third eighth, so it is lit; 0.9 falls in the dark fourth. Negative times wrap,
        // and 1e9 + 0.55 needs a double to keep its fraction.
        int lit;
    } cases[] = {{0.0, 0}, {0.1, 0}, {0.13, -1}, {0.26, 0}, {0.4, -1}, {0.5, 1}, {0.8, 1}, {0.9, -1},
                 {1.05, 0}, {-3.0, 0}, {1e9 + 0.55, 1}};
    for (const auto& c : cases) EXPECT_EQ(bar.LitLamp(c.at), c.lit) << c.at;

    bar.period = 0.0f;
    EXPECT_EQ(bar.LitLamp(0.1), -1);   // a bar with no cycle stays dark instead of dividing by zero
    bar.period = 1.0f;
    bar.lamps.clear();
    EXPECT_EQ(bar.LitLamp(0.1), -1);
}

TEST(FlashingLightsTest, TheLitLampGlowsAndShinesWhileTheOtherIsDark) {
    HeadlessRunner runner;
    Scene& s = runner.world().activeScene();
    GameObject* car = s.CreateGameObject("Car");
    auto* bar = car->AddComponent<FlashingLights>();
    bar->period = 1.0f;
    bar->flashesPerTurn = 1;
    for (int i = 0; i < 2; ++i) {
        GameObject* lamp = s.CreateGameObject("Lamp", &car->transform());
        auto* lens = lamp->AddComponent<MeshRenderer>();
        auto* light = lamp->AddComponent<Light>();
        // Each lamp gets its own colour, 1 or 2, so the emission shows which lamp's value was
        // applied.
        bar->lamps.push_back({lens, light, Vec3(static_cast<float>(i + 1))});
    }
    ASSERT_TRUE(runner.RunUntil([] { return Time::time >= 0.1; }, 1.0));   // the first lamp's flash
    EXPECT_TRUE(bar->lamps[0].light->enabled);
    EXPECT_EQ(bar->lamps[0].lens->material.emission, Vec3(1.0f));
    EXPECT_FALSE(bar->lamps[1].light->enabled);
    EXPECT_EQ(bar->lamps[1].lens->material.emission, Vec3(0.0f));
    ASSERT_TRUE(runner.RunUntil([] { return Time::time >= 0.6; }, 1.0));   // the second lamp's
    EXPECT_FALSE(bar->lamps[0].light->enabled);
    EXPECT_TRUE(bar->lamps[1].light->enabled);
    EXPECT_EQ(bar->lamps[1].lens->material.emission, Vec3(2.0f));
}
