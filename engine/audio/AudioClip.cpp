/*
 * Holds the two ways a clip gets its samples: handed over ready, or made by a stored function on
 * first read. The length can be answered earlier from a cheaper measure, and Make then forces the
 * rendered buffer to that same count. Both paths run Repair, so readers meet only finite values.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

namespace {
constexpr int kFallbackRate = 22050;
}

namespace {
int SaneRate(const std::string& name, int sampleRate) {
    if (sampleRate > 0) return sampleRate;
    Log::Error("Audio clip '" + name + "' has sample rate " + std::to_string(sampleRate) + "; using " +
               std::to_string(kFallbackRate));
    return kFallbackRate;
}
} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)), ready_(true) {
    // Reads name_, not name, which the initialiser list has already moved from.
    sampleRate_ = SaneRate(name_, sampleRate);
    Repair();
}

AudioClip::AudioClip(std::string name, int sampleRate, Synthesis synthesis, Measure measure)
    : name_(std::move(name)), synthesis_(std::move(synthesis)), measure_(std::move(measure)) {
    sampleRate_ = SaneRate(name_, sampleRate);
}

std::size_t AudioClip::sampleCount() const {
    // Without a measure, asking for the count has to make the samples; with one, it stays cheap
    // until they exist.
    if (!synthesis_ || !measure_ || ready_) return samples().size();
    std::call_once(measured_, [this] { measuredCount_ = measure_(); });
    return measuredCount_;
}

void AudioClip::Make() const {
    samples_ = synthesis_();
    Repair();
    if (measure_) {
        // Voices may already be timed by the measured count: the samples must agree with it.
        std::call_once(measured_, [this] { measuredCount_ = measure_(); });
        if (samples_.size() != measuredCount_) {
            Log::Error("Audio clip '" + name_ + "' made " + std::to_string(samples_.size()) +
                       " samples where " + std::to_string(measuredCount_) + " were expected; it is cut or padded");
            samples_.resize(measuredCount_, 0.0f);
        }
    }
    // Set last, so a thread that sees true finds the samples already repaired and fitted.
    ready_ = true;
}

void AudioClip::Repair() const {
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
