#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <string_view>

namespace scenes {

// An audio source of its own object under `parent`, playing one of the library's clips.
engine::AudioSource* AddAudioSource(engine::Scene& scene, engine::Transform& parent, const char* name,
                                    std::string_view clip, float volume = 1.0f, bool loop = false,
                                    bool playOnAwake = false);

} // namespace scenes
