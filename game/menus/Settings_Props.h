#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <array>

namespace game {

// The main menu's settings indicators, set by the scene: one of each on/off pair is visible,
// and one highlight per control mode (touch buttons, steering wheel, tilt).
struct Settings_Props {
    engine::Ref<engine::GameObject> soundOn;
    engine::Ref<engine::GameObject> soundOff;
    engine::Ref<engine::GameObject> musicOn;
    engine::Ref<engine::GameObject> musicOff;
    std::array<engine::Ref<engine::GameObject>, 3> hover;
};

} // namespace game
