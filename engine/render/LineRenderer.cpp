/*
 * Holds the points of a line and blends its colour from start to end. Bad counts and indices end
 * in a default or a refusal, not an access outside the list.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"

#include <string>

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Warning("LineRenderer: position count " + std::to_string(count) + " taken as 0");
        count = 0;
    }
    // Growing from 2 points to 4 adds two copies of the second point.
    const Vec3 fill = positions_.empty() ? Vec3(0.0f) : positions_.back();
    positions_.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer: position " + std::to_string(index) + " is outside 0.." +
                     std::to_string(positionCount() - 1) + "; ignored");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index gives the origin without a warning.
    if (index < 0 || index >= positionCount()) return Vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& positions) { positions_.assign(positions.begin(), positions.end()); }

Vec4 LineRenderer::ColorAt(float t) const {
    t = Mathf::Clamp01(t);
    // With material alpha 1, start alpha 1 and end alpha 0, t = 0.25 gives alpha 0.75.
    return material.color * (startColor + (endColor - startColor) * t);
}

void LineRenderer::OnOriginShift(const Vec3& offset) {
    if (!useWorldSpace) return;
    for (Vec3& p : positions_) p += offset;
}

} // namespace engine
