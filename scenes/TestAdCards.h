#pragma once

#include "engine/core/Scene.h"
#include "game/ads/TestAdPresenter.h"

namespace scenes {

// The kept canvas of the test ad cards.
inline constexpr const char* kTestAdCardsName = "TestAdCards";
// Above every screen, the loading view and the consent form included.
inline constexpr int kTestAdCardsSortOrder = 1000;

// Makes the test ad cards once per run (a kept canvas over everything) and returns their
// presenter. A windowed run installs it as the ad network's presenter; a headless run keeps the
// network's scripted one, since nobody would press its buttons, unless a test calls Install.
game::TestAdPresenter* EnsureTestAdCards(engine::Scene& scene);

} // namespace scenes
