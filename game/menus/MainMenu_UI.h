#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

// Texts, sliders, panels and extra sounds of the main menu, set by the scene builder. Any of
// them may be left empty; the step that needs a missing one does nothing.
struct MainMenu_UI {
    engine::Ref<engine::Image> profileImg; // the avatar on the menu's profile button
    engine::Ref<engine::Image> ReplaceableAvatar; // the avatar in the profile panel
    engine::Ref<engine::Text> profileName;
    engine::Ref<engine::InputField> inputName;
    engine::Ref<engine::Text> totalCoins;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Slider> truckSlider;
    engine::Ref<engine::GameObject> HelpScreen;
    engine::Ref<engine::GameObject> profilePanel;
    engine::Ref<engine::GameObject> menuPanel;
    engine::Ref<engine::GameObject> ExitDialogue;
    engine::Ref<engine::GameObject> loadingPanel;
    // Asks before progress is wiped.
    engine::Ref<engine::GameObject> ResetDialogue;
    // Shown for a moment when a coins video is asked for and none can be shown.
    engine::Ref<engine::GameObject> noVideoNotice;
    // Further sources the sound switch mutes.
    std::vector<engine::Ref<engine::AudioSource>> manualAS;
};

} // namespace game
