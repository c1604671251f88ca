#pragma once

#include "engine/core/EngineState.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

// What one quality tier asks of the renderer.
struct QualityLevel {
    const char* name;
    float resolutionScale;   // of the window's size
    int msaaSamples;         // 0: off
    bool shadows;
};

// The graphics quality tiers 0..2 (Low, Medium, High) and the current one. Resolution scale and
// shadows follow a change at once; the multisampling change needs new render targets, so a
// change made without applying expensive changes leaves it pending until the renderer next
// rebuilds them.
class QualitySettings {
public:
    QualitySettings() = delete;

    static constexpr int kLevelCount = 3;
    static const std::array<QualityLevel, kLevelCount>& Levels();
    static std::vector<std::string> names();

    static int GetQualityLevel() { return state_->current; }
    static const QualityLevel& Current() { return Levels()[static_cast<std::size_t>(state_->current)]; }
    // An index outside 0..2 is clamped into range with a warning. Returns the level now in use.
    static int SetQualityLevel(int index, bool applyExpensiveChanges = true);

    // Multisampling the renderer's targets were last built with, and whether that differs from
    // the current tier.
    static int appliedMsaaSamples() { return state_->appliedMsaa; }
    static bool expensiveChangesPending() { return state_->appliedMsaa != Current().msaaSamples; }
    // Called by the renderer once it has rebuilt its targets for the current tier.
    static void ApplyPendingChanges() { state_->appliedMsaa = Current().msaaSamples; }

private:
    // A new engine starts at tier 0 with its changes applied (tier 0 has no multisampling).
    struct State {
        int current = 0;
        int appliedMsaa = 0;
    };
    static inline EngineState<State> state_;
};

} // namespace engine
