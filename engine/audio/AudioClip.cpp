#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

namespace {
constexpr int kFallbackRate = 22050;
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    if (sampleRate_ <= 0) {
        Log::Error("Audio clip '" + name_ + "' has sample rate " + std::to_string(sampleRate) +
                   "; using " + std::to_string(kFallbackRate));
        sampleRate_ = kFallbackRate;
    }
    // A NaN would poison every mix it takes part in; such samples are silenced.
    std::size_t bad = 0;
    for (float& s : samples_) {
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        }
    }
    if (bad > 0)
        Log::Error("Audio clip '" + name_ + "' had " + std::to_string(bad) +
                   " non-finite samples; they are silenced");
}

} // namespace engine
