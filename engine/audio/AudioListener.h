#pragma once

#include "engine/core/EngineState.h"

namespace engine {

// The ears of the game: one global volume over every source, and a global pause that holds
// every source except those that ignore it (interface sounds of a pause menu).
class AudioListener {
public:
    AudioListener() = delete;

private:
    // A new engine starts at full volume, not paused.
    struct State {
        bool pause = false;
        float volume = 1.0f;
    };
    static inline EngineState<State> state_;

public:
    static inline bool& pause = state_->pause;

    static float volume() { return state_->volume; }
    // Clamped to 0..1; a non-finite value is refused and logged.
    static void SetVolume(float value);
};

} // namespace engine
