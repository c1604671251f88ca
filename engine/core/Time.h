#pragma once

namespace engine {

// The game's clocks. Scaled time stops at timeScale 0 (the game's hold state); unscaled and
// real time go on. Headless runs advance a virtual clock by a fixed frame length.
struct Time {
    static inline float timeScale = 1.0f;
    static inline float deltaTime = 0.0f;          // scaled; fixedDeltaTime inside FixedUpdate
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.1f;   // longer frames are clamped (catch-up cap)
    static inline double time = 0.0;               // scaled seconds since start
    static inline double fixedTime = 0.0;
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline int frameCount = 0;
    static inline bool inFixedStep = false;

    static void Reset() {
        timeScale = 1.0f;
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 0.1f;
        time = fixedTime = unscaledTime = realtimeSinceStartup = 0.0;
        frameCount = 0;
        inFixedStep = false;
    }
};

} // namespace engine
