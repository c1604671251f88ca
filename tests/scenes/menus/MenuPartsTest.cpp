/*
 * Exercises the menu building blocks without a full menu scene: the coin text on its own, a
 * settings panel opened and closed through simulated clicks, and a mark that shows one of two
 * objects by a condition it polls. The panel is built from the canvas transform and content that
 * AddMenuScreen returns, so the screen has to come first, and frames are run before the first
 * visibility checks.
 */
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/ui/UiInput.h"
#include "scenes/MenuParts.h"

#include <gtest/gtest.h>

using engine::UiInput;
using namespace scenes::menu;

TEST(MenuParts, CoinCounterShowsThreeZerosForNothing) {
    // Nothing and less than nothing give the three zeros, but a positive count is not padded: 7
    // gives "7", not "007".
    EXPECT_EQ(CoinText(0), "000");
    EXPECT_EQ(CoinText(-5), "000");
    EXPECT_EQ(CoinText(7), "7");
    EXPECT_EQ(CoinText(1500), "1500");
}

TEST(MenuParts, SettingsPanelOpensAndClosesByItsButtons) {
    engine::HeadlessRunner runner;
    engine::Scene& scene = runner.world().activeScene();
    MenuScreen screen = AddMenuScreen(scene, "Canvas");
    SettingsPanel settings = AddSettingsPanel(scene, screen.canvas->transform(), *screen.content, {true, true});
    ASSERT_NE(settings.volume, nullptr);
    ASSERT_NE(settings.controlBtns[2], nullptr);
    runner.RunFrames(2);

    EXPECT_FALSE(settings.panel->activeSelf());
    EXPECT_FALSE(UiInput::Click("CloseSettingsBtn"));   // not shown yet
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    EXPECT_TRUE(settings.panel->activeSelf());
    EXPECT_TRUE(settings.closeBtn->cancelsPanel);
    ASSERT_TRUE(UiInput::Click("CloseSettingsBtn"));
    EXPECT_FALSE(settings.panel->activeSelf());

    // Without the optional rows there are none.
    SettingsPanel plain = AddSettingsPanel(scene, screen.canvas->transform(), *screen.content);
    EXPECT_EQ(plain.volume, nullptr);
    EXPECT_EQ(plain.controlBtns[0], nullptr);
}

TEST(MenuParts, StateMarkFollowsItsState) {
    engine::HeadlessRunner runner;
    engine::Scene& scene = runner.world().activeScene();
    MenuScreen screen = AddMenuScreen(scene, "Canvas");
    SettingsPanel settings = AddSettingsPanel(scene, screen.canvas->transform(), *screen.content);
    bool vibrating = true;
    auto* mark = settings.panel->AddComponent<StateMark>();
    // Captured by reference, so flipping the local below is what the mark reads on its next frame.
    mark->state = [&] { return vibrating; };
    mark->on = settings.vibrationOn;
    mark->off = settings.vibrationOff;
    // The panel starts closed and the mark is a component on it, so it is opened before the mark
    // is expected to act.
    settings.panel->SetActive(true);
    runner.RunFrames(2);
    EXPECT_TRUE(settings.vibrationOn->activeSelf());
    EXPECT_FALSE(settings.vibrationOff->activeSelf());
    vibrating = false;
    runner.RunFrames(1);
    EXPECT_FALSE(settings.vibrationOn->activeSelf());
    EXPECT_TRUE(settings.vibrationOff->activeSelf());
}
