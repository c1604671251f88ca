#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEvent.h"

#include <string_view>
#include <vector>

namespace engine {

// The backend of headless runs: no device, time passes silently, and every voice event is kept
// so a test can ask whether the horn played. Mix() works as on any backend.
class NullAudio : public AudioBackend {
public:
    // A long simulation must not grow without bound; the oldest half goes when this is reached.
    static constexpr std::size_t kMaxEvents = 4096;

    // The record has its full size from the start: a long run never grows it.
    NullAudio() { events_.reserve(kMaxEvents); }

    const std::vector<AudioEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    // Starts of this clip, one-shots included.
    int CountStarts(std::string_view clipName) const;
    bool Played(std::string_view clipName) const { return CountStarts(clipName) > 0; }

protected:
    void OnVoiceEvent(AudioEventKind kind, const AudioSource& source, const AudioClip& clip, float volume,
                      bool oneShot) override;

private:
    std::vector<AudioEvent> events_;
};

} // namespace engine
