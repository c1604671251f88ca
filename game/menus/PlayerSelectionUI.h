#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

// Buttons, texts and panels of the garage, set by the scene builder. Any may be left empty;
// the step that needs a missing one does nothing.
struct PlayerSelectionUI {
    engine::Ref<engine::Button> buyBtn;
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Image> profileImg;
    engine::Ref<engine::Image> buyingCoinSlot;   // its first child holds the coin price text
    engine::Ref<engine::Text> profileName;
    engine::Ref<engine::Text> requiredCoins;
    engine::Ref<engine::Text> totalCoins;
    engine::Ref<engine::Text> watchVideoCount;
    // Short notices: enabled for a moment, then disabled again.
    engine::Ref<engine::Text> notEnoughCoins;
    engine::Ref<engine::Text> noInternet;
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Slider> truckSlider;
    engine::Ref<engine::GameObject> buyingPopup;
    engine::Ref<engine::GameObject> buyVideoBtn;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> busesContent;   // parent of the vehicle cards
};

} // namespace game
