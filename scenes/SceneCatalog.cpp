/*
 * Ties each scene's name to the function that builds it, in the SceneManager's registry. Nothing
 * is built here: the builders are only handed over, and names already taken are skipped.
 */
#include "scenes/SceneCatalog.h"

#include "engine/core/SceneManager.h"
#include "game/core/Scenes.h"
#include "scenes/ConsentScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MiddleScene.h"
#include "scenes/PickMeOutScene.h"
#include "scenes/PlayerSelectionScene.h"
#include "scenes/SplashScene.h"

#include <utility>

namespace scenes {

void RegisterAllScenes() {
    auto add = [](const char* name, engine::SceneBuilder builder) {
        // The first registration of a name wins: a builder entered earlier under it is kept, not
        // replaced.
        if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::RegisterScene(name, std::move(builder));
    };
    add(kConsentScene, BuildConsentScene);
    add(kSplashScene, BuildSplashScene);
    add(kMainMenuScene, BuildMainMenuScene);
    add(game::kMiddleScene, BuildMiddleScene);
    add(kGamePlayScene, BuildGamePlayScene);
    add(kPlayerSelectionScene, BuildPlayerSelectionScene);
    add(kLevelSelectionScene, BuildLevelSelectionScene);
    add(game::kPickMeOutScene, BuildPickMeOutScene);
}

} // namespace scenes
