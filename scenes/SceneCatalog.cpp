#include "scenes/SceneCatalog.h"

#include "engine/core/SceneManager.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelSelectionScene.h"

#include <utility>

namespace scenes {

void RegisterAllScenes() {
    auto add = [](const char* name, engine::SceneBuilder builder) {
        if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::RegisterScene(name, std::move(builder));
    };
    add(kGamePlayScene, BuildGamePlayScene);
    add(kLevelSelectionScene, BuildLevelSelectionScene);
}

} // namespace scenes
