#pragma once

#include "scenes/ContentColor.h"

#include <string>

namespace scenes {

// The look of one highway environment (scenes/data/environments.json), indexed by the
// environment number: sky gradient, ambient light, fog and the sun.
struct EnvironmentEntry {
    std::string name;
    Rgb8 skyZenith{128, 160, 220};
    Rgb8 skyHorizon{210, 225, 240};
    Rgb8 ambient{128, 128, 128};
    Rgb8 fogColor{200, 200, 200};
    float fogDensity = 0.005f;
    Rgb8 sunColor{255, 255, 255};
    float sunIntensity = 1.0f;
    float sunPitch = 50.0f;   // degrees below the horizon the light points
    float sunYaw = 0.0f;

    bool operator==(const EnvironmentEntry&) const = default;
};

} // namespace scenes
