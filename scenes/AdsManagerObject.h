#pragma once

#include "engine/core/Scene.h"
#include "game/ads/MyAdsManager.h"

namespace scenes {

inline constexpr const char* kAdsManagerName = "MyAdsManager";
// The banner frames' size before a screen sets its own.
inline constexpr engine::Vec2 kSimpleBannerFrameSize{960.0f, 120.0f};

// Makes the run's ad manager once (a kept object) with its frames on the test ad canvas: the
// standard and adaptive banners at their positions, under the full-screen card, and the
// no-internet notice. Later scenes find the one already made.
game::MyAdsManager* EnsureAdsManager(engine::Scene& scene);

} // namespace scenes
