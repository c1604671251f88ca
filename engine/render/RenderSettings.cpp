/*
 * Checks a fog density before storing it and turns 0..255 colour channels into 0..1 floats.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Log.h"

#include <cmath>
#include <string>

namespace engine {

void RenderSettings::SetFogDensity(float density) {
    // NaN compares false with everything, so the sign test alone would let it through; zero is
    // accepted.
    if (!std::isfinite(density) || density < 0.0f) {
        Log::Warning("RenderSettings: fog density " + std::to_string(density) +
                     " refused; keeping " + std::to_string(fogDensity));
        return;
    }
    fogDensity = density;
}

Vec4 RenderSettings::Color32(int r, int g, int b, int a) {
    auto channel = [](int v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
    return Vec4(channel(r), channel(g), channel(b), channel(a));
}

} // namespace engine
