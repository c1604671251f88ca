#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

// The panels, notices, texts and cards of the mode, environment and level selection screen,
// set by the scene builder.
struct LevelSelectionUI {
    // By environment: `play` shows on an unlocked one, `buy` on a locked one.
    std::vector<engine::Ref<engine::GameObject>> play;
    std::vector<engine::Ref<engine::GameObject>> buy;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> EnvironmentUnlockPanel;
    engine::Ref<engine::GameObject> ModeUnlockPanel;
    engine::Ref<engine::GameObject> noInternet; // no video to unlock an environment
    engine::Ref<engine::GameObject> noInternetMode; // no video to unlock the police chase
    engine::Ref<engine::Text> totalCoins;
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Slider> truckSlider;
    // The mode cards, siblings of one another; remote positions reorder them.
    engine::Ref<engine::GameObject> OneWay;
    engine::Ref<engine::GameObject> TwoWay;
    engine::Ref<engine::GameObject> Time;
    engine::Ref<engine::GameObject> Pickup;
    engine::Ref<engine::GameObject> PoliceChase;

    // The level grid and the special levels' grid, with their tabs.
    engine::Ref<engine::GameObject> normalLevelPanel;
    engine::Ref<engine::GameObject> specialLevelPanel;
    engine::Ref<engine::GameObject> levelsBtn;
    engine::Ref<engine::GameObject> eventsBtn;
    // Buying a special level: the first child holds the coin option as its second child (whose
    // first child is the price) and a third child hidden for coin levels.
    engine::Ref<engine::GameObject> unlockPanel;
    engine::Ref<engine::Text> notEnoughCoins;
    // Sprites of the grids' buttons.
    std::string defaultImage;
    std::string lockedImage;
};

} // namespace game
