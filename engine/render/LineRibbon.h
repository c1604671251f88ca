#pragma once

#include "engine/math/Math.h"

#include <vector>

namespace engine {

class LineRenderer;

struct RibbonVertex {
    Vec3 position;
    Vec4 color;
};

// The triangles that draw a LineRenderer: a strip of its width through its points, mitred at the
// corners (with a limit, so a sharp turn does not spike), repeated points skipped.
class LineRibbon {
public:
    LineRibbon() = delete;

    // Appends triangles (three vertices each) to `out` and returns how many vertices it added.
    // `toWorld` places local points (useWorldSpace off) and gives the up axis of a flat line;
    // `scratch` is working space the caller keeps between frames.
    static int Build(const LineRenderer& line, const Mat4& toWorld, const Vec3& cameraPosition,
                     std::vector<Vec3>& scratch, std::vector<RibbonVertex>& out);

    static constexpr float kMiterLimit = 2.0f;
};

} // namespace engine
