#pragma once

#include <string>

namespace engine {

enum class AudioEventKind { Started, Paused, Resumed, Stopped, Ended };

// What happened to one voice, as a recording backend keeps it. `volume` is the source's volume
// times the one-shot scale, before the listener's global volume.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Started;
    std::string clip;
    std::string source;
    float volume = 0.0f;
    bool oneShot = false;
    int frame = 0;
};

} // namespace engine
