/*
 * Drives game::StepGraphicsIndicator over three indicators under one panel, comparing the returned
 * index with the indicator left active.
 */
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "game/menus/GraphicsArrows.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using engine::GameObject;
using engine::Ref;

// The arrows step from the indicator on screen, stop at the ends, and do nothing while the
// panel holding the indicators is hidden.
TEST(GraphicsArrows, StepFromTheIndicatorOnScreen) {
    engine::HeadlessRunner runner;
    engine::Scene& scene = runner.world().activeScene();
    GameObject* panel = scene.CreateGameObject("Panel");
    std::array<Ref<GameObject>, 3> levels;
    for (int i = 0; i < 3; ++i) levels[static_cast<std::size_t>(i)] = scene.CreateGameObject("Level" + std::to_string(i), &panel->transform());
    auto showOnly = [&](int level) {
        for (int i = 0; i < 3; ++i) levels[static_cast<std::size_t>(i)]->SetActive(i == level);
    };
    // Reads the indicators' own flags, so it still works under a hidden parent. It gives the
    // lowest active index, or -1 when none is on.
    auto shownLevel = [&] {
        for (int i = 0; i < 3; ++i)
            if (levels[static_cast<std::size_t>(i)]->activeSelf()) return i;
        return -1;
    };

    struct Case {
        int from, step;
        std::optional<int> to;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, std::nullopt}, {2, -1, 1}, {1, -1, 0}, {0, -1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.step > 0 ? " next" : " previous"));
        showOnly(c.from);
        EXPECT_EQ(game::StepGraphicsIndicator(levels, c.step), c.to);
        // A refused step must leave the screen alone: {2, 1, nullopt} falls back to from, so level
        // 2 must still show.
        EXPECT_EQ(shownLevel(), c.to.value_or(c.from));
    }

    showOnly(1);
    // Hides only the parent. Level 1 keeps its own flag, so nullopt here cannot come from a
    // missing indicator.
    panel->SetActive(false);
    EXPECT_EQ(game::StepGraphicsIndicator(levels, 1), std::nullopt);
    EXPECT_TRUE(levels[1]->activeSelf()) << "a hidden panel's arrows change nothing";
}
