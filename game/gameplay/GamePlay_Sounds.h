#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// The highway scene's audio sources, set by the scene builder.
struct GamePlay_Sounds {
    engine::Ref<engine::AudioSource> bgMusic;
    engine::Ref<engine::AudioSource> defaultBtnSFX;
    engine::Ref<engine::AudioSource> winSFX;
    engine::Ref<engine::AudioSource> loseSFX;
    engine::Ref<engine::AudioSource> gameCompleteSFX;
    engine::Ref<engine::AudioSource> countDownSFX;   // clock tick in the last seconds
    engine::Ref<engine::AudioSource> indicatorSFX;   // lane-change tap
    engine::Ref<engine::AudioSource> collideSFX;     // crash
    engine::AudioClipPtr hornSound;
    engine::Ref<engine::AudioSource> horn;           // plays hornSound
    // Groups the scene's remaining sources; start-up looks it up by name ("All Audio Sources").
    engine::Ref<engine::GameObject> AllaudioSources;
};

} // namespace game
