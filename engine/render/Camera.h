#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// A view into the scene from its object's transform, looking along the object's forward axis.
// Cameras are drawn in order of depth (higher on top); the renderer reads the rest.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;        // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    bool enabled = true;

    // Left-handed, to match +x right, +y up, +z forward; widthOverHeight is the picture's shape.
    Mat4 ProjectionMatrix(float widthOverHeight) const;
    Mat4 ViewMatrix() const;
};

} // namespace engine
