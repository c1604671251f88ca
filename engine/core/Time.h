#pragma once

#include "engine/core/EngineState.h"

namespace engine {

struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
    int holds = 0;
};

// The game's clocks. Scaled time stops at timeScale 0 (the game's hold state); unscaled and
// real time go on. Headless runs advance a virtual clock by a fixed frame length. The values are
// the running engine's: a new engine starts them from zero.
struct Time {
    static inline EngineState<TimeState> state;

    static inline float& timeScale = state->timeScale;
    static inline float& deltaTime = state->deltaTime;            // scaled; fixedDeltaTime inside FixedUpdate
    static inline float& unscaledDeltaTime = state->unscaledDeltaTime;
    static inline float& fixedDeltaTime = state->fixedDeltaTime;
    static inline float& maximumDeltaTime = state->maximumDeltaTime;   // longer frames are clamped (catch-up cap)
    static inline double& time = state->time;                     // scaled seconds since start
    static inline double& fixedTime = state->fixedTime;
    static inline double& unscaledTime = state->unscaledTime;
    static inline double& realtimeSinceStartup = state->realtimeSinceStartup;
    static inline int& frameCount = state->frameCount;
    static inline bool& inFixedStep = state->inFixedStep;
    // Holds taken by whatever covers the whole game (a full-screen ad): while any is taken, scaled
    // time stands still and the game is silent, whatever timeScale the game itself has set, so
    // the game's own pause state is never overwritten or restored wrongly. Take and release in
    // pairs.
    static inline int& holds = state->holds;
    static bool held() { return state->holds > 0; }
};

} // namespace engine
