/*
 * Stores the global volume, testing for non-finite input first because std::clamp cannot be relied
 * on to bound a NaN.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioListener::SetVolume(float value) {
    if (!std::isfinite(value)) {
        Log::Warning("AudioListener volume must be a number; keeping " + std::to_string(state_->volume));
        return;
    }
    state_->volume = std::clamp(value, 0.0f, 1.0f);
}

} // namespace engine
