/*
 * Puts the daily reward panel on a fresh menu screen, leaving the returned gift button where the
 * panel builder placed it.
 */
#include "scenes/DailyRewardPreviewScene.h"

#include "scenes/DailyRewardPanelUi.h"
#include "scenes/MenuParts.h"

namespace scenes {

void BuildDailyRewardPreviewScene(engine::Scene& scene) {
    const menu::MenuScreen screen = menu::AddMenuScreen(scene, "DailyRewardCanvas");
    BuildDailyRewardPanel(scene, screen.canvas->gameObject()->transform(), *screen.content);
}

} // namespace scenes
