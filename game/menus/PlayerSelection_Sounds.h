#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game {

// The garage's audio sources, set by the scene builder.
struct PlayerSelection_Sounds {
    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::AudioSource> defaultBtnSFX;
    engine::Ref<engine::AudioSource> nextBtnSFX;
    engine::Ref<engine::AudioSource> backBtnSFX;
    engine::Ref<engine::AudioSource> selectionBtnSFX;
    engine::Ref<engine::AudioSource> purchaseSFX;
    std::vector<engine::Ref<engine::AudioSource>> manualAS;   // muted with the sound setting
};

} // namespace game
