#pragma once

#include "engine/math/Math.h"
#include "engine/render/Material.h"

#include <optional>

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The look of the whole scene, set by the scene (and the gameplay controller per environment):
// sky, fog and ambient light. The renderer reads these every frame.
class RenderSettings {
public:
    RenderSettings() = delete;

    static inline std::optional<Material> skybox;   // empty: plain clear colour
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Exponential;
    static inline Vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;    // linear fog only
    static inline float fogEndDistance = 300.0f;
    static inline Vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

    // Sets the fog density; a negative or non-finite value is refused and logged.
    static void SetFogDensity(float density);
    // Opaque colour from 8-bit channels, as designers type them.
    static Vec4 Color32(int r, int g, int b, int a = 255);

    // Back to the defaults above (a new scene, tests).
    static void Reset();
};

} // namespace engine
