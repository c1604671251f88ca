#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Slider;
class Text;
} // namespace engine

namespace game {

// The pick-up scene's panels and texts, set by the scene.
struct BusArival_UI {
    engine::Ref<engine::GameObject> levelComplete;
    engine::Ref<engine::GameObject> levelFail;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::Slider> loadingBar; // optional
    engine::Ref<engine::Text> coinsReward;
    engine::Ref<engine::Text> LevelNum;
    engine::Ref<engine::GameObject> skiplevelButton;
    std::string sceneName;
    float time = 0.0f;
};

} // namespace game
