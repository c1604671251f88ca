#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A mono sound in memory. Clips are immutable once made, so sources, voices and the library
// share them freely. A clip given a synthesis makes its samples the first time anyone reads
// them (once, from any thread), so a run that never plays a sound never pays for it.
class AudioClip {
public:
    using Synthesis = std::function<std::vector<float>()>;
    // The number of samples a synthesis will make, found without making them: a clip that is
    // only timed (headless runs play sounds to nobody) never pays for its sound.
    using Measure = std::function<std::size_t()>;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    AudioClip(std::string name, int sampleRate, Synthesis synthesis, Measure measure = nullptr);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const {
        if (synthesis_) std::call_once(made_, [this] { Make(); });
        return samples_;
    }
    std::size_t sampleCount() const;
    float length() const { return static_cast<float>(sampleCount()) / static_cast<float>(sampleRate_); }
    // False until a synthesised clip's samples have been made.
    bool ready() const { return ready_; }

private:
    void Make() const;
    void Repair() const;

    std::string name_;
    int sampleRate_;
    Synthesis synthesis_;
    Measure measure_;
    mutable std::once_flag made_;
    mutable std::once_flag measured_;
    mutable std::size_t measuredCount_ = 0;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> ready_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
