#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game {

// The selection screen's audio sources, set by the scene builder.
struct LevelSelection_Sounds {
    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::AudioSource> defaultBtnSFX;
    engine::Ref<engine::AudioSource> nextBtnSFX;
    engine::Ref<engine::AudioSource> backBtnSFX;
    engine::Ref<engine::AudioSource> selectionBtnSFX;
    engine::Ref<engine::AudioSource> buyingBtnSFX;
    // The music carries on into the next scene instead of starting again there.
    bool sameBGMInNextScene = false;
    // Further sources muted with the sound setting.
    std::vector<engine::Ref<engine::AudioSource>> manualAS;
};

} // namespace game
