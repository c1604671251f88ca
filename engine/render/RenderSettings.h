#pragma once

#include "engine/math/Math.h"
#include "engine/render/Material.h"

#include "engine/core/EngineState.h"

#include <optional>

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsState {
    std::optional<Material> skybox;
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
};

// The look of the whole scene, set by the scene (and the gameplay controller per environment):
// sky, fog and ambient light. The renderer reads these every frame; a new engine starts from
// the defaults of RenderSettingsState.
class RenderSettings {
    static inline EngineState<RenderSettingsState> state_;

public:
    RenderSettings() = delete;

    static inline std::optional<Material>& skybox = state_->skybox;   // empty: plain clear colour
    static inline bool& fog = state_->fog;
    static inline FogMode& fogMode = state_->fogMode;
    static inline Vec4& fogColor = state_->fogColor;
    static inline float& fogDensity = state_->fogDensity;
    static inline float& fogStartDistance = state_->fogStartDistance;   // linear fog only
    static inline float& fogEndDistance = state_->fogEndDistance;
    static inline Vec4& ambientLight = state_->ambientLight;

    // Sets the fog density; a negative or non-finite value is refused and logged.
    static void SetFogDensity(float density);
    // Opaque colour from 8-bit channels, as designers type them.
    static Vec4 Color32(int r, int g, int b, int a = 255);

    // Back to the defaults: a scene that sets its own look starts from here.
    static void Reset() { *state_ = RenderSettingsState{}; }
};

} // namespace engine
