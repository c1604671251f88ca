#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
// Auto lets the renderer pick cheap vertex lighting for minor lights; ForcePixel lights every
// pixel (the traffic lamps ask for it so they read at a distance).
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

// A light source at its object's transform, shining along the object's forward axis.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Vec3 color{1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;   // degrees, spot lights only
    LightRenderMode renderMode = LightRenderMode::Auto;
    bool enabled = true;
};

} // namespace engine
