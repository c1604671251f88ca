#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>

namespace engine {

// A view into the scene from its object's transform, looking along the object's forward axis.
// Cameras are drawn in order of depth (higher on top); the renderer reads the rest.
//
// A camera with a target texture draws into a picture of its own instead of the screen: the
// renderer keeps an offscreen target of targetWidth x targetHeight pixels under that name and
// lists it in RenderTextures for the interface, where an Image whose sprite is that name shows
// it (the rear-view mirror). Such a camera is never the screen's camera.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;        // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    bool enabled = true;
    bool mirrored = false;            // left and right swapped, as a mirror shows the scene

    std::string targetTexture;        // empty: the screen
    int targetWidth = 0;              // pixels of the target texture
    int targetHeight = 0;

    bool HasTarget() const { return !targetTexture.empty(); }

    // A camera object that fills the screen ahead of depth order while its camera is enabled,
    // active and draws to the screen: a player's follow camera claims the screen while it is
    // enabled and gives it up when disabled or destroyed. A new engine starts with none.
    static void ClaimScreen(GameObject* owner);
    static void ReleaseScreen(const GameObject* owner);
    static const Camera* ScreenClaim();

    // Left-handed, to match +x right, +y up, +z forward; widthOverHeight is the picture's shape.
    Mat4 ProjectionMatrix(float widthOverHeight) const;
    Mat4 ViewMatrix() const;
};

} // namespace engine
