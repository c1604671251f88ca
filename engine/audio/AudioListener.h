#pragma once

namespace engine {

// The ears of the game: one global volume over every source, and a global pause that holds
// every source except those that ignore it (interface sounds of a pause menu).
class AudioListener {
public:
    AudioListener() = delete;

    static inline bool pause = false;

    static float volume() { return volume_; }
    // Clamped to 0..1; a non-finite value is refused and logged.
    static void SetVolume(float value);

    // Full volume, not paused. A new audio backend starts from here.
    static void Reset();

private:
    static inline float volume_ = 1.0f;
};

} // namespace engine
