#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

#include <imgui.h>

#include <algorithm>

namespace engine {

struct UiNode;

// Draws paths into an ImGui draw list. Paths are built in canvas units, then mapped to the
// screen through the current node's map and viewport when filled or stroked, so a turned or
// scaled widget draws turned and scaled. The scratch buffers grow to the largest path once
// and are reused.
class UiPen {
public:
    void Begin(ImDrawList* list) { list_ = list; }
    void At(const UiNode& node) { node_ = &node; }
    ImDrawList* list() const { return list_; }
    const UiNode& node() const { return *node_; }

    void Clear() { path_.resize(0); }
    void Point(const Vec2& p) { path_.push_back(ImVec2(p.x, p.y)); }
    void RoundRect(const Rect& r, float radius);
    void Ellipse(const Rect& r, float fromRadians, float toRadians, int segments, bool withCentre);
    void Rotate(const Vec2& centre, float degrees);   // the path so far, counter-clockwise
    // convex false: star-shaped about the first point, drawn as a fan.
    void Fill(const Vec4& color, bool convex);
    void Stroke(const Vec4& color, float canvasThickness, bool closed);

private:
    ImDrawList* list_ = nullptr;
    const UiNode* node_ = nullptr;
    ImVector<ImVec2> path_;
    ImVector<ImVec2> mapped_;
};

// Small measures the painter and the glyphs share.
namespace pen {

inline ImU32 ToU32(const Vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.x), Mathf::Clamp01(c.y), Mathf::Clamp01(c.z),
                                                 Mathf::Clamp01(c.w)));
}

inline Vec4 Scaled(const Vec4& c, float rgb, float alpha = 1.0f) {
    return {c.x * rgb, c.y * rgb, c.z * rgb, c.w * alpha};
}

inline Vec4 WithAlpha(const Vec4& c, float alpha) { return {c.x, c.y, c.z, alpha}; }

// A point of r in unit coordinates: (0, 0) bottom-left, (1, 1) top-right.
inline Vec2 U(const Rect& r, float ux, float uy) { return {r.x + ux * r.width, r.y + uy * r.height}; }

inline float Side(const Rect& r) { return std::min(r.width, r.height); }

inline Rect Square(const Rect& r) {
    const float s = Side(r);
    return {r.x + (r.width - s) * 0.5f, r.y + (r.height - s) * 0.5f, s, s};
}

inline Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2.0f * by, r.height - 2.0f * by}; }

} // namespace pen

} // namespace engine
