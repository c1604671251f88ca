#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

#include <vector>

namespace engine {

// How the ribbon of a line turns: towards the camera (a marker seen from anywhere) or flat,
// lying across the object's up axis (a route painted on the road).
enum class LineAlignment { View, TransformUp };

// A polyline drawn as a ribbon through its positions, in order. Positions are world points
// unless useWorldSpace is off (then they follow the object's transform). Repeated points are
// fine: zero-length pieces draw nothing.
class LineRenderer : public Component {
public:
    Material material = Material::Colored("Line", Vec3(1.0f, 0.85f, 0.1f));
    float startWidth = 0.5f;
    float endWidth = 0.5f;
    Vec4 startColor{1.0f};   // multiplied with the material colour along the line
    Vec4 endColor{1.0f};
    bool useWorldSpace = true;
    bool loop = false;
    LineAlignment alignment = LineAlignment::View;
    bool enabled = true;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New entries repeat the last point (or the origin); a negative count is taken as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are refused with a warning.
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& positions);
    const std::vector<Vec3>& positions() const { return positions_; }

    // Width and colour a fraction t (0..1) of the way along the line.
    float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * Mathf::Clamp01(t); }
    Vec4 ColorAt(float t) const;

    // World-space points move with the world; local ones ride on the transform.
    void OnOriginShift(const Vec3& offset) override;

private:
    std::vector<Vec3> positions_;
};

} // namespace engine
