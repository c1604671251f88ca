#include "scenes/SceneCatalog.h"

#include "engine/core/SceneManager.h"
#include "scenes/DailyRewardPreviewScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/PlayerSelectionScene.h"

#include <utility>

namespace scenes {

void RegisterAllScenes() {
    auto add = [](const char* name, engine::SceneBuilder builder) {
        if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::RegisterScene(name, std::move(builder));
    };
    add(kGamePlayScene, BuildGamePlayScene);
    add(kMainMenuScene, BuildMainMenuScene);
    add(kPlayerSelectionScene, BuildPlayerSelectionScene);
    add(kLevelSelectionScene, BuildLevelSelectionScene);
    add(kDailyRewardPreviewScene, BuildDailyRewardPreviewScene);
}

} // namespace scenes
