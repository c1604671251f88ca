#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

// Panels, texts and sliders of the play interface, set by the scene builder. Any of them may be
// left empty; the step that needs a missing one does nothing.
struct Gameplay_UI {
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> levelCompletePanel;
    engine::Ref<engine::GameObject> gameCompletePanel;
    engine::Ref<engine::GameObject> levelFailPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> instructionPanel;
    engine::Ref<engine::GameObject> successPanel;
    engine::Ref<engine::GameObject> pauseBtn;
    engine::Ref<engine::GameObject> brokenGlass;         // cracked-screen overlay
    engine::Ref<engine::GameObject> controllerButtons;   // on-screen driving controls

    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Slider> truckSlider;

    engine::Ref<engine::Text> gameLevel;
    engine::Ref<engine::Text> levelCaption;   // "LEVEL" before the number
    engine::Ref<engine::Text> levelTime;   // its parent object is the clock display
    engine::Ref<engine::Text> totalCoins;
    engine::Ref<engine::Text> totalKills;
    engine::Ref<engine::Text> startInstruction;
    engine::Ref<engine::Text> loadProgressText;
    engine::Ref<engine::Text> levelCompleteCoins;
    engine::Ref<engine::Text> levelFailedCoins;
    engine::Ref<engine::Text> gameCompleteCoins;
    engine::Ref<engine::Text> plusCoins;
    engine::Ref<engine::Text> levelScore;
    engine::Ref<engine::Text> totalCoin;
    // The level's objective on the play interface: the goal, how far the run has come, and a bar.
    engine::Ref<engine::Text> objectiveText;
    engine::Ref<engine::Text> objectiveProgress;
    engine::Ref<engine::Slider> objectiveBar;
    // The run's result beyond cars and coins: how far, how long, the best run of this mode and
    // environment, and the mark of a new best.
    engine::Ref<engine::Text> runDistance;
    engine::Ref<engine::Text> runTime;
    engine::Ref<engine::Text> bestRun;
    engine::Ref<engine::GameObject> newBest;
    engine::Ref<engine::GameObject> offRoadNotice;   // shown the moment the bus leaves the road
    std::vector<engine::Ref<engine::GameObject>> nextLevelButtons;   // offered only when the next level is open

    engine::Ref<engine::Image> controlSwitcher;
    engine::Ref<engine::Image> loadingBarFill;
    engine::Ref<engine::Image> renderTexImg;
};

} // namespace game
