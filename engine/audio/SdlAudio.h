#pragma once

#include "engine/audio/AudioBackend.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The sound card of a windowed run. Each frame tops up SDL's audio queue with freshly mixed
// frames to a short lead, so a pitch or volume change (the engine note following RPM) is heard
// within a few tens of milliseconds. Mixing stays on the main thread, like the rest of the
// mixer; the device thread only plays what was queued.
class SdlAudio : public AudioBackend {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr float kLeadSeconds = 0.05f;     // mixed ahead of the device
    static constexpr float kMaxChunkSeconds = 0.25f; // one frame never mixes more than this

    // A device backend, or a silent NullAudio (with one log line saying why) when sound is
    // switched off or no device opens.
    static std::unique_ptr<AudioBackend> Create(bool enabled);
    ~SdlAudio() override;

    int sampleRate() const { return rate_; }
    const std::string& driver() const { return driver_; }
    // Frames waiting in the device queue, and all frames mixed for it so far.
    int queuedFrames() const;
    long long mixedFrames() const { return mixed_; }
    bool deviceLost() const { return lost_; }

protected:
    void Update(float seconds) override;
    bool Sounds() const override { return !lost_; }

private:
    SdlAudio(SDL_AudioDeviceID device, int rate, int deviceFrames, std::string driver);

    SDL_AudioDeviceID device_;
    int rate_;
    int leadFrames_;
    std::string driver_;
    std::vector<float> buffer_;
    long long mixed_ = 0;
    bool lost_ = false;
};

} // namespace engine
