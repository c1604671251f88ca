#pragma once

#include "engine/math/Math.h"

#include <cmath>

namespace engine {

// A 2D affine map of canvas points: p' = (a c; b d) p + t. Widgets compose their parents' maps,
// so a scaled pop-up scales its children and a dial's needle turns about its pivot.
struct UiAffine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    Vec2 t{0.0f, 0.0f};

    Vec2 Apply(const Vec2& p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
    bool IsIdentity() const { return a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f && t.x == 0.0f && t.y == 0.0f; }
    // How much the map stretches lengths along y (text sizes follow it).
    float ScaleY() const { return std::sqrt(c * c + d * d); }

    // This map after `inner`: Apply(inner.Apply(p)).
    UiAffine operator*(const UiAffine& inner) const {
        UiAffine r;
        r.a = a * inner.a + c * inner.b;
        r.b = b * inner.a + d * inner.b;
        r.c = a * inner.c + c * inner.d;
        r.d = b * inner.c + d * inner.d;
        r.t = Apply(inner.t);
        return r;
    }
    // False for a map that flattens everything (a zero scale): nothing of it can be hit.
    bool Invert(UiAffine& out) const {
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        out.a = d / det;
        out.b = -b / det;
        out.c = -c / det;
        out.d = a / det;
        out.t = {-(out.a * t.x + out.c * t.y), -(out.b * t.x + out.d * t.y)};
        return true;
    }

    // Turn by `degrees` counter-clockwise and scale by `scale`, both about `pivot`.
    static UiAffine About(const Vec2& pivot, float degrees, const Vec2& scale) {
        const float r = degrees * Mathf::Deg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        UiAffine m;
        m.a = cs * scale.x;
        m.b = sn * scale.x;
        m.c = -sn * scale.y;
        m.d = cs * scale.y;
        m.t = pivot - Vec2(m.a * pivot.x + m.c * pivot.y, m.b * pivot.x + m.d * pivot.y);
        return m;
    }
    static UiAffine Translation(const Vec2& offset) {
        UiAffine m;
        m.t = offset;
        return m;
    }
};

} // namespace engine
