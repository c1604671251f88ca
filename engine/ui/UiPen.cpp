/*
 * Collects outlines in canvas units and emits them as ImGui polygons or lines in screen pixels.
 * RoundRect and Ellipse append to `path_`, Rotate changes it in place, and Fill and Stroke map it
 * through the current node into `mapped_`. The path survives both, so one outline can be filled
 * and then stroked, and Clear must come before the next. Nothing is drawn until Begin and At have
 * supplied a list and a node, which must stay alive because only its address is kept.
 */
#include "engine/ui/UiPen.h"

#include "engine/ui/UiNode.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr float kPi = Mathf::PI;
}

void UiPen::RoundRect(const Rect& r, float radius) {
    // Capped at half the shorter side so that corners cannot overlap: radius 15 on a 100 by 20 bar
    // becomes 10, giving round ends.
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    if (radius < 0.5f) {
        Point({r.xMax(), r.yMin()});
        Point({r.xMax(), r.yMax()});
        Point({r.xMin(), r.yMax()});
        Point({r.xMin(), r.yMin()});
        return;
    }
    constexpr int kSteps = 6;
    const Vec2 centres[4] = {{r.xMax() - radius, r.yMin() + radius}, {r.xMax() - radius, r.yMax() - radius},
                             {r.xMin() + radius, r.yMax() - radius}, {r.xMin() + radius, r.yMin() + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 sweeps from -90 to 0 degrees at the bottom right, and the others follow
        // counter-clockwise. The straight sides come from joining one corner's last point to the
        // next one's first.
        const float start = -0.5f * kPi + static_cast<float>(corner) * 0.5f * kPi;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = start + 0.5f * kPi * static_cast<float>(i) / kSteps;
            Point(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
        }
    }
}

void UiPen::Ellipse(const Rect& r, float fromRadians, float toRadians, int segments, bool withCentre) {
    const Vec2 c = r.center();
    const Vec2 radii{r.width * 0.5f, r.height * 0.5f};
    // The centre goes in first because Fill's fan uses point 0 as its hub.
    if (withCentre) Point(c);
    const bool full = std::fabs(toRadians - fromRadians) >= 2.0f * kPi - 1e-4f;
    // With 64 segments a full turn has 64 points, while an open arc needs 65 to include its end.
    const int count = full ? segments : segments + 1;   // a full turn does not repeat its start
    for (int i = 0; i < count; ++i) {
        const float a = fromRadians + (toRadians - fromRadians) * static_cast<float>(i) / static_cast<float>(segments);
        Point(c + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y));
    }
}

void UiPen::Rotate(const Vec2& centre, float degrees) {
    const float a = degrees * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    for (ImVec2& p : path_) {
        const float x = p.x - centre.x, y = p.y - centre.y;
        p = ImVec2(centre.x + x * cs - y * sn, centre.y + x * sn + y * cs);
    }
}

void UiPen::Fill(const Vec4& color, bool convex) {
    const int count = path_.Size;
    if (count < 3 || !list_ || !node_) return;
    mapped_.resize(count);
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vec2 s = node_->ToScreen({path_[i].x, path_[i].y});
        mapped_[i] = ImVec2(s.x, s.y);
    }
    for (int i = 0; i < count; ++i) {
        const ImVec2& a = mapped_[i];
        const ImVec2& b = mapped_[(i + 1) % count];
        // Sums twice the signed area. It uses mapped points, because the mapping to the screen can
        // reverse the direction.
        area += a.x * b.y - b.x * a.y;
    }
    const ImU32 col = pen::ToU32(color);
    if (!convex) {
        // A fan of triangles, without the fringe that would show the seams between them.
        const ImDrawListFlags flags = list_->Flags;
        list_->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (int i = 1; i + 1 < count; ++i) list_->AddTriangleFilled(mapped_[0], mapped_[i], mapped_[i + 1], col);
        // The list is shared with other drawing, so its flags are put back.
        list_->Flags = flags;
        return;
    }
    // ImGui's anti-aliased fill wants clockwise points on the screen (y down: positive area).
    if (area < 0.0f)
        for (int i = 0, j = count - 1; i < j; ++i, --j) std::swap(mapped_[i], mapped_[j]);
    list_->AddConvexPolyFilled(mapped_.Data, count, col);
}

void UiPen::Stroke(const Vec4& color, float canvasThickness, bool closed) {
    const int count = path_.Size;
    if (count < 2 || !list_ || !node_) return;
    mapped_.resize(count);
    for (int i = 0; i < count; ++i) {
        const Vec2 s = node_->ToScreen({path_[i].x, path_[i].y});
        mapped_[i] = ImVec2(s.x, s.y);
    }
    // Thickness scales with the widget but stays at least one pixel: 3 units at scale 0.25 would
    // be 0.75 and become 1.
    const float px = std::max(1.0f, canvasThickness * node_->view.scale * node_->map.ScaleY());
    list_->AddPolyline(mapped_.Data, count, pen::ToU32(color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, px);
}

} // namespace engine
