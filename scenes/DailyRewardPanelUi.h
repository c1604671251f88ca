#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

namespace scenes {

// The daily reward panel of a menu screen: its calendar (the rewards of scenes/data/
// daily_rewards.json), its controller, and a hidden full-window panel under `canvas` with the row
// of day cards, the claim and close buttons, the countdown, the coin counter and the reward
// pop-up. Returns the gift button it puts under `content` ("DailyRewardBtn"), which reopens the
// panel and shows while the panel is closed; the caller may move it.
engine::Button* BuildDailyRewardPanel(engine::Scene& scene, engine::Transform& canvas,
                                      engine::Transform& content);

} // namespace scenes
