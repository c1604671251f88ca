/*
 * Appends each voice event to a bounded in-memory record and answers questions about starts by
 * scanning it.
 */
#include "engine/audio/NullAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

int NullAudio::CountStarts(std::string_view clipName) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEventKind::Started && e.clip == clipName;
    }));
}

void NullAudio::OnVoiceEvent(AudioEventKind kind, const AudioSource& source, const AudioClip& clip,
                             float volume, bool oneShot) {
    // At 4096 entries the oldest 2048 go, so the append stays within the reserved capacity; counts
    // cover only the events still kept.
    if (events_.size() >= kMaxEvents)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kMaxEvents / 2));
    events_.push_back(AudioEvent{kind, clip.name(), source.name(), volume, oneShot, Time::frameCount});
}

} // namespace engine
