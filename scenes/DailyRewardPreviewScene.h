#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kDailyRewardPreviewScene = "DailyRewardPreview";

// A menu screen holding only the daily reward panel and its gift button: the panel on its own,
// to look at and to test.
void BuildDailyRewardPreviewScene(engine::Scene& scene);

} // namespace scenes
