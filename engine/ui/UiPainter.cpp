#include "engine/ui/UiPainter.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderTextures.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kPi = Mathf::PI;

ImU32 ToU32(const Vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.x), Mathf::Clamp01(c.y), Mathf::Clamp01(c.z),
                                                 Mathf::Clamp01(c.w)));
}

Vec4 Scaled(const Vec4& c, float rgb, float alpha = 1.0f) { return {c.x * rgb, c.y * rgb, c.z * rgb, c.w * alpha}; }

Vec4 WithAlpha(const Vec4& c, float alpha) { return {c.x, c.y, c.z, alpha}; }

// A point of r in unit coordinates: (0, 0) bottom-left, (1, 1) top-right.
Vec2 U(const Rect& r, float ux, float uy) { return {r.x + ux * r.width, r.y + uy * r.height}; }

Rect Square(const Rect& r) {
    const float s = std::min(r.width, r.height);
    return {r.x + (r.width - s) * 0.5f, r.y + (r.height - s) * 0.5f, s, s};
}

Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2.0f * by, r.height - 2.0f * by}; }

bool RoundShape(SpriteShape s) {
    return s == SpriteShape::Circle || s == SpriteShape::Ring || s == SpriteShape::Coin || s == SpriteShape::Knob ||
           s == SpriteShape::Wheel || s == SpriteShape::Dial || s == SpriteShape::DialRedline || s == SpriteShape::Clock;
}

// Drawn at their own proportions whatever the rectangle.
bool SquareShape(const SpriteStyle& s) {
    return s.glyph() || s.shape == SpriteShape::Knob || s.shape == SpriteShape::Dial ||
           s.shape == SpriteShape::DialRedline;
}

Rect ScreenBox(const UiNode& n, const Rect& r) {
    const Vec2 c[4] = {n.ToScreen(r.min()), n.ToScreen(r.max()), n.ToScreen({r.xMin(), r.yMax()}),
                       n.ToScreen({r.xMax(), r.yMin()})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The selectable whose look applies to this graphic: its own object's, or a parent's that
// names it as the target (a button whose face is a child image).
const Selectable* LookFor(const Graphic& graphic, const GameObject& g) {
    if (auto* s = g.GetComponent<Selectable>(); s && s->TargetGraphic() == &graphic) return s;
    if (const Transform* p = g.transform().parent())
        if (auto* s = p->gameObject()->GetComponent<Selectable>(); s && s->targetGraphic.get() == &graphic) return s;
    return nullptr;
}

// Bytes of the UTF-8 character at p (1 for a stray byte), never past end.
int CharLength(const char* p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    const int n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return static_cast<int>(std::min<std::ptrdiff_t>(n, end - p));
}

// Calls fn(begin, end) for each line of text: paragraphs split at newlines, each wrapped to
// wrapWidth pixels at size px (no wrapping when wrapWidth <= 0).
template <class F>
void ForEachLine(const ImFont* font, float px, float wrapWidth, const char* begin, const char* end, F&& fn) {
    const char* s = begin;
    while (s < end) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
        if (!nl) nl = end;
        const char* p = s;
        if (p == nl) fn(p, p);
        while (p < nl) {
            const char* e = wrapWidth > 0.0f ? font->CalcWordWrapPositionA(px / font->FontSize, p, nl, wrapWidth) : nl;
            if (e <= p) e = p + CharLength(p, nl);
            fn(p, e);
            p = e;
            while (p < nl && (*p == ' ' || *p == '\t')) ++p;
        }
        s = nl < end ? nl + 1 : end;
    }
}

} // namespace

void UiPainter::Begin(ImDrawList* list, ImFont* small, ImFont* large, const Vec2& screenSize) {
    list_ = list;
    small_ = small;
    large_ = large ? large : small;
    screen_ = {0.0f, 0.0f, screenSize.x, screenSize.y};
}

void UiPainter::Visit(const UiNode& n) {
    if (!list_) return;
    const bool clipped = n.clip.x != screen_.x || n.clip.y != screen_.y || n.clip.width != screen_.width ||
                         n.clip.height != screen_.height;
    if (clipped) {
        if (n.clip.width <= 0.0f || n.clip.height <= 0.0f) return;
        list_->PushClipRect(ImVec2(n.clip.x, n.clip.y), ImVec2(n.clip.xMax(), n.clip.yMax()), true);
    }
    for (const auto& c : n.object->components()) {
        if (auto* image = dynamic_cast<const Image*>(c.get())) {
            if (image->isVisible()) DrawImage(n, *image, LookFor(*image, *n.object));
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            if (text->isVisible()) DrawText(n, *text);
        } else if (auto* field = dynamic_cast<const InputField*>(c.get()); field && field->isFocused()) {
            // The field being typed into wears an accent outline.
            PathClear();
            PathRoundRect(n.rect, std::min(12.0f, std::min(n.rect.width, n.rect.height) * 0.15f));
            PathStroke(n, UiTheme::kAccent, 5.0f, true);
        }
    }
    if (clipped) list_->PopClipRect();
}

void UiPainter::DrawImage(const UiNode& n, const Image& image, const Selectable* look) {
    const std::string& swapped = look ? look->CurrentSprite() : image.sprite;
    const std::string_view sprite = swapped.empty() ? std::string_view(image.sprite) : std::string_view(swapped);
    const RenderTexture* picture = RenderTextures::Find(sprite);
    const SpriteStyle style = UiTheme::StyleFor(sprite);

    // Plain white means "the theme's colour" (or a picture as drawn); anything else is the designer's.
    const Vec4 own = image.color;
    const bool white = own.x >= 0.999f && own.y >= 0.999f && own.z >= 0.999f;
    const Vec4 tint = look && look->transition == SelectableTransition::ColorTint ? look->CurrentTint() : Vec4(1.0f);
    const bool greyed = look && !look->IsInteractable();
    auto finish = [&](Vec4 c) {
        c *= tint;
        if (greyed) {
            const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
            c = {Mathf::Lerp(c.x, grey, 0.8f), Mathf::Lerp(c.y, grey, 0.8f), Mathf::Lerp(c.z, grey, 0.8f), c.w};
        }
        return c;
    };
    if (picture) {
        DrawPicture(n, image, *picture, finish(own));
        return;
    }
    const Vec4 color = finish(white ? WithAlpha(style.color, style.color.w * own.w) : own);
    if (color.w <= 0.004f) return;

    Rect r = n.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    if (SquareShape(style) || image.keepProportions) r = Square(r);

    if (image.type == ImageType::Filled) {
        const float amount = image.fillAmount();
        if (amount <= 0.0f) return;
        switch (image.fillMethod) {
        case FillMethod::Horizontal:
            if (image.fillOrigin == 1) r.x += r.width * (1.0f - amount);
            r.width *= amount;
            break;
        case FillMethod::Vertical:
            if (image.fillOrigin == 1) r.y += r.height * (1.0f - amount);
            r.height *= amount;
            break;
        case FillMethod::Radial360: DrawRadial(n, image, style.shape, r, color); return;
        }
    }

    const bool sunk = look && look->pressed();
    if (style.shape == SpriteShape::Button && !sunk) {
        // The bevel the face sinks into when pressed (UiWalker moves a pressed control down).
        const float radius = std::min(UiTheme::kMaxRounding, std::min(r.width, r.height) * UiTheme::kButtonRounding);
        PathClear();
        PathRoundRect({r.x, r.y - UiTheme::kBevel, r.width, r.height}, radius);
        PathFill(n, white ? finish(WithAlpha(UiTheme::kAccentDark, own.w)) : Scaled(color, 0.62f), true);
    }
    if (style.glyph() && look) {
        // A glyph as a button's face sits on a round plate, which takes the button's colour.
        const Vec4 plate = white ? finish(WithAlpha(UiTheme::kPlate, UiTheme::kPlate.w * own.w)) : color;
        if (!sunk) {
            PathClear();
            PathEllipse({r.x, r.y - UiTheme::kBevel, r.width, r.height}, 0.0f, 2.0f * kPi, 40, false);
            PathFill(n, Scaled(plate, 0.5f), true);
        }
        PathClear();
        PathEllipse(r, 0.0f, 2.0f * kPi, 40, false);
        PathFill(n, plate, true);
        PathStroke(n, WithAlpha(UiTheme::kLight, 0.35f * plate.w), 3.0f, true);
        const Vec4 glyph = finish(white ? WithAlpha(style.color, own.w) : WithAlpha(UiTheme::kLight, own.w));
        DrawShape(n, style.shape, Inset(r, r.width * (1.0f - UiTheme::kGlyphOnPlate) * 0.5f), glyph);
        return;
    }
    DrawShape(n, style.shape, r, color);
}

void UiPainter::DrawPicture(const UiNode& n, const Image& image, const RenderTexture& picture, const Vec4& color) {
    if (color.w <= 0.004f) return;
    Rect r = n.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    if (image.keepProportions && picture.width > 0 && picture.height > 0) {
        // The largest rectangle of the picture's shape, centred.
        const float shape = static_cast<float>(picture.width) / static_cast<float>(picture.height);
        const float w = std::min(r.width, r.height * shape), h = w / shape;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    const auto id = reinterpret_cast<ImTextureID>(picture.id);
    const ImU32 col = ToU32(color);
    // GL rows run bottom-up, so the rectangle's top takes v = 1.
    const Vec2 topLeft = n.ToScreen({r.xMin(), r.yMax()}), bottomRight = n.ToScreen({r.xMax(), r.yMin()});
    if (n.map.b == 0.0f && n.map.c == 0.0f && n.map.a > 0.0f && n.map.d > 0.0f) {
        // Rounded like the glass it stands in for.
        const float rounding = std::min(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y) * 0.12f;
        list_->AddImageRounded(id, ImVec2(topLeft.x, topLeft.y), ImVec2(bottomRight.x, bottomRight.y), ImVec2(0.0f, 1.0f),
                               ImVec2(1.0f, 0.0f), col, rounding, ImDrawFlags_RoundCornersAll);
        return;
    }
    const Vec2 topRight = n.ToScreen(r.max()), bottomLeft = n.ToScreen(r.min());
    list_->AddImageQuad(id, ImVec2(topLeft.x, topLeft.y), ImVec2(topRight.x, topRight.y),
                        ImVec2(bottomRight.x, bottomRight.y), ImVec2(bottomLeft.x, bottomLeft.y), ImVec2(0.0f, 1.0f),
                        ImVec2(1.0f, 1.0f), ImVec2(1.0f, 0.0f), ImVec2(0.0f, 0.0f), col);
}

void UiPainter::DrawDialTicks(const UiNode& n, const Rect& r, const Vec4& color, bool redline) {
    // A quarter of the circle is left open at the bottom; the scale runs clockwise over the rest.
    const Vec2 c = r.center();
    const float outer = std::min(r.width, r.height) * 0.5f;
    constexpr int kTicks = 10;
    for (int i = 0; i <= kTicks; ++i) {
        const float a = (225.0f - 270.0f * static_cast<float>(i) / kTicks) * Mathf::Deg2Rad;
        const Vec2 dir{std::cos(a), std::sin(a)};
        const bool major = i % 2 == 0;
        PathClear();
        PathPoint(c + dir * outer * (major ? 0.70f : 0.78f));
        PathPoint(c + dir * outer * 0.88f);
        PathStroke(n, redline && i >= 8 ? WithAlpha(UiTheme::kRed, color.w) : color, outer * (major ? 0.06f : 0.035f), false);
    }
    if (redline) {
        PathClear();
        PathEllipse(Inset(r, outer * 0.06f), (225.0f - 270.0f * 0.8f) * Mathf::Deg2Rad, -45.0f * Mathf::Deg2Rad, 12, false);
        PathStroke(n, WithAlpha(UiTheme::kRed, color.w), outer * 0.05f, false);
    }
}

void UiPainter::RotatePath(const Vec2& centre, float degrees) {
    const float a = degrees * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    for (ImVec2& p : path_) {
        const float x = p.x - centre.x, y = p.y - centre.y;
        p = ImVec2(centre.x + x * cs - y * sn, centre.y + x * sn + y * cs);
    }
}

void UiPainter::DrawShape(const UiNode& n, SpriteShape shape, const Rect& r, const Vec4& color) {
    using S = SpriteShape;
    const float side = std::min(r.width, r.height);
    const Vec2 c = r.center();
    const Vec4 dark{0.12f, 0.13f, 0.16f, color.w};
    switch (shape) {
    case S::Rect: {
        const bool full = r.width >= n.view.reference.x * 0.98f && r.height >= n.view.reference.y * 0.98f;
        PathClear();
        PathRoundRect(r, full ? 0.0f : std::min(12.0f, side * 0.15f));
        PathFill(n, color, true);
        break;
    }
    case S::Card: {
        const float radius = std::min(UiTheme::kCardRounding, side * 0.2f);
        PathClear();
        PathRoundRect({r.x, r.y - 8.0f, r.width, r.height}, radius);
        PathFill(n, WithAlpha(UiTheme::kShadow, UiTheme::kShadow.w * color.w), true);
        PathClear();
        PathRoundRect(r, radius);
        PathFill(n, color, true);
        PathStroke(n, WithAlpha(UiTheme::kCardBorder, color.w), 3.0f, true);
        break;
    }
    case S::Button: {
        const float radius = std::min(UiTheme::kMaxRounding, side * UiTheme::kButtonRounding);
        PathClear();
        PathRoundRect(r, radius);
        PathFill(n, color, true);
        // A soft gloss on the upper half keeps flat buttons from reading as plain boxes.
        PathClear();
        PathRoundRect({r.x + radius * 0.4f, r.y + r.height * 0.52f, r.width - radius * 0.8f, r.height * 0.4f},
                      radius * 0.6f);
        PathFill(n, Vec4(1.0f, 1.0f, 1.0f, 0.18f * color.w), true);
        break;
    }
    case S::Track:
    case S::Fill:
        PathClear();
        PathRoundRect(r, side * 0.5f);
        PathFill(n, color, true);
        break;
    case S::Circle:
        PathClear();
        PathEllipse(r, 0.0f, 2.0f * kPi, 48, false);
        PathFill(n, color, true);
        break;
    case S::Ring:
        PathClear();
        PathEllipse(Inset(r, side * 0.06f), 0.0f, 2.0f * kPi, 48, false);
        PathStroke(n, color, side * 0.12f, true);
        break;
    case S::Knob:
        PathClear();
        PathEllipse({r.x, r.y - side * 0.06f, r.width, r.height}, 0.0f, 2.0f * kPi, 32, false);
        PathFill(n, WithAlpha(UiTheme::kShadow, UiTheme::kShadow.w * color.w), true);
        PathClear();
        PathEllipse(r, 0.0f, 2.0f * kPi, 32, false);
        PathFill(n, color, true);
        PathStroke(n, Scaled(color, 0.7f), side * 0.08f, true);
        break;
    case S::Dial:
    case S::DialRedline:
        PathClear();
        PathEllipse(r, 0.0f, 2.0f * kPi, 56, false);
        PathFill(n, color, true);
        PathStroke(n, WithAlpha(UiTheme::kCardBorder, color.w), side * 0.03f, true);
        DrawDialTicks(n, r, WithAlpha(UiTheme::kLight, 0.9f * color.w), shape == S::DialRedline);
        break;
    case S::Needle: {
        // From the pivot (where the needle turns) to the top edge, with a hub over the pivot.
        Vec2 pivot{0.5f, 0.0f};
        if (auto* rt = n.object->GetComponent<RectTransform>()) pivot = rt->pivot;
        const Vec2 base{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
        const float half = r.width * 0.5f;
        PathClear();
        PathPoint({base.x - half, base.y});
        PathPoint({base.x + half, base.y});
        PathPoint({base.x + half * 0.25f, r.yMax()});
        PathPoint({base.x - half * 0.25f, r.yMax()});
        PathFill(n, color, true);
        PathClear();
        PathEllipse({base.x - half * 1.6f, base.y - half * 1.6f, half * 3.2f, half * 3.2f}, 0.0f, 2.0f * kPi, 20, false);
        PathFill(n, dark, true);
        break;
    }
    case S::Mirror:
        PathClear();
        PathRoundRect(r, side * 0.12f);
        PathFill(n, color, true);
        PathClear();
        PathPoint(U(r, 0.55f, 1.0f));
        PathPoint(U(r, 0.68f, 1.0f));
        PathPoint(U(r, 0.45f, 0.0f));
        PathPoint(U(r, 0.32f, 0.0f));
        PathFill(n, Vec4(1.0f, 1.0f, 1.0f, 0.08f * color.w), true);
        break;
    case S::Cracks: {
        // A faint frost and the cracks running out from the impact.
        PathClear();
        PathRoundRect(r, 0.0f);
        PathFill(n, Vec4(0.85f, 0.9f, 1.0f, 0.12f * color.w), true);
        static constexpr float kRays[][6] = {
            {0.08f, 0.05f, 0.2f, 0.12f, 0.45f, 0.18f},   {0.1f, -0.04f, 0.22f, -0.12f, 0.5f, -0.2f},
            {-0.06f, 0.07f, -0.15f, 0.2f, -0.3f, 0.45f}, {-0.09f, -0.03f, -0.25f, -0.02f, -0.6f, -0.1f},
            {0.02f, 0.1f, 0.05f, 0.25f, 0.02f, 0.45f},   {0.0f, -0.09f, -0.05f, -0.25f, -0.12f, -0.55f},
            {-0.07f, -0.08f, -0.2f, -0.22f, -0.35f, -0.5f}, {0.07f, 0.09f, 0.18f, 0.3f, 0.32f, 0.5f},
        };
        const Vec2 hit = U(r, 0.62f, 0.58f);
        const float reach = std::max(r.width, r.height);
        for (const auto& ray : kRays) {
            PathClear();
            PathPoint(hit);
            for (int i = 0; i < 3; ++i) PathPoint(hit + Vec2(ray[2 * i], ray[2 * i + 1]) * reach);
            PathStroke(n, Vec4(1.0f, 1.0f, 1.0f, 0.75f * color.w), 3.0f, false);
        }
        PathClear();
        PathEllipse({hit.x - reach * 0.05f, hit.y - reach * 0.05f, reach * 0.1f, reach * 0.1f}, 0.0f, 2.0f * kPi, 9, false);
        PathStroke(n, Vec4(1.0f, 1.0f, 1.0f, 0.8f * color.w), 3.0f, true);
        break;
    }
    case S::Coin:
        PathClear();
        PathEllipse(r, 0.0f, 2.0f * kPi, 40, false);
        PathFill(n, color, true);
        PathStroke(n, Scaled(color, 0.72f), side * 0.08f, true);
        PathClear();
        PathEllipse(Inset(r, side * 0.22f), 0.0f, 2.0f * kPi, 32, false);
        PathStroke(n, Scaled(color, 0.8f), side * 0.06f, true);
        break;
    case S::Clock:
        PathClear();
        PathEllipse(r, 0.0f, 2.0f * kPi, 40, false);
        PathStroke(n, color, side * 0.1f, true);
        PathClear();
        PathPoint(U(r, 0.5f, 0.82f));
        PathPoint(c);
        PathPoint(U(r, 0.74f, 0.4f));
        PathStroke(n, color, side * 0.09f, false);
        break;
    case S::Wheel: {
        const float rim = side * 0.12f;
        PathClear();
        PathEllipse(Inset(r, rim * 0.5f), 0.0f, 2.0f * kPi, 48, false);
        PathStroke(n, color, rim, true);
        for (float a : {0.0f, kPi, 1.5f * kPi}) {
            const Vec2 dir{std::cos(a), std::sin(a)}, across{-dir.y, dir.x};
            const float reach = side * 0.5f - rim * 0.5f, half = side * 0.05f;
            PathClear();
            PathPoint(c + across * half);
            PathPoint(c - across * half);
            PathPoint(c + dir * reach - across * half);
            PathPoint(c + dir * reach + across * half);
            PathFill(n, color, true);
        }
        PathClear();
        PathEllipse(Inset(r, side * 0.36f), 0.0f, 2.0f * kPi, 24, false);
        PathFill(n, color, true);
        break;
    }
    case S::ArrowLeft:
    case S::ArrowRight:
    case S::ArrowUp:
    case S::ArrowDown: {
        PathClear();
        PathPoint(U(r, 0.85f, 0.5f));
        PathPoint(U(r, 0.2f, 0.88f));
        PathPoint(U(r, 0.2f, 0.12f));
        const float turn = shape == S::ArrowRight ? 0.0f : shape == S::ArrowUp ? 90.0f : shape == S::ArrowLeft ? 180.0f : 270.0f;
        RotatePath(c, turn);
        PathFill(n, color, true);
        break;
    }
    case S::Pause:
        for (float x : {0.2f, 0.58f}) {
            PathClear();
            PathRoundRect({r.x + r.width * x, r.y + r.height * 0.15f, r.width * 0.22f, r.height * 0.7f}, side * 0.05f);
            PathFill(n, color, true);
        }
        break;
    case S::Play:
        PathClear();
        PathPoint(U(r, 0.85f, 0.5f));
        PathPoint(U(r, 0.25f, 0.88f));
        PathPoint(U(r, 0.25f, 0.12f));
        PathFill(n, color, true);
        break;
    case S::Check:
        PathClear();
        PathPoint(U(r, 0.15f, 0.5f));
        PathPoint(U(r, 0.42f, 0.22f));
        PathPoint(U(r, 0.86f, 0.8f));
        PathStroke(n, color, side * 0.14f, false);
        break;
    case S::Cross:
        for (int i = 0; i < 2; ++i) {
            PathClear();
            PathPoint(U(r, 0.2f, i ? 0.8f : 0.2f));
            PathPoint(U(r, 0.8f, i ? 0.2f : 0.8f));
            PathStroke(n, color, side * 0.13f, false);
        }
        break;
    case S::Heart:
        for (float x : {0.05f, 0.45f}) {
            PathClear();
            PathEllipse({r.x + r.width * x, r.y + r.height * 0.42f, r.width * 0.5f, r.height * 0.5f}, 0.0f, 2.0f * kPi,
                        24, false);
            PathFill(n, color, true);
        }
        PathClear();
        PathPoint(U(r, 0.5f, 0.05f));
        PathPoint(U(r, 0.93f, 0.55f));
        PathPoint(U(r, 0.5f, 0.7f));
        PathPoint(U(r, 0.07f, 0.55f));
        PathFill(n, color, true);
        break;
    case S::Star:
        PathClear();
        PathPoint(c);
        for (int i = 0; i <= 10; ++i) {
            const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
            const float k = i % 2 == 0 ? 0.5f : 0.21f;
            PathPoint(c + Vec2(std::cos(a) * r.width * k, std::sin(a) * r.height * k));
        }
        PathFill(n, color, false);
        break;
    case S::Horn:
        PathClear();
        PathPoint(U(r, 0.12f, 0.38f));
        PathPoint(U(r, 0.36f, 0.38f));
        PathPoint(U(r, 0.36f, 0.62f));
        PathPoint(U(r, 0.12f, 0.62f));
        PathFill(n, color, true);
        PathClear();
        PathPoint(U(r, 0.36f, 0.38f));
        PathPoint(U(r, 0.86f, 0.12f));
        PathPoint(U(r, 0.86f, 0.88f));
        PathPoint(U(r, 0.36f, 0.62f));
        PathFill(n, color, true);
        break;
    case S::LaneChange:
        // Two lanes and the way across them.
        for (float x : {0.12f, 0.88f})
            for (float y : {0.08f, 0.4f, 0.72f}) {
                PathClear();
                PathRoundRect({r.x + r.width * (x - 0.04f), r.y + r.height * y, r.width * 0.08f, r.height * 0.2f}, side * 0.03f);
                PathFill(n, WithAlpha(color, 0.6f * color.w), true);
            }
        PathClear();
        PathPoint(U(r, 0.32f, 0.12f));
        PathPoint(U(r, 0.32f, 0.4f));
        PathPoint(U(r, 0.6f, 0.62f));
        PathStroke(n, color, side * 0.1f, false);
        PathClear();
        PathPoint(U(r, 0.74f, 0.82f));
        PathPoint(U(r, 0.47f, 0.74f));
        PathPoint(U(r, 0.68f, 0.52f));
        PathFill(n, color, true);
        break;
    case S::Brake:
        PathClear();
        PathRoundRect({r.x + r.width * 0.22f, r.y + r.height * 0.1f, r.width * 0.56f, r.height * 0.8f}, side * 0.12f);
        PathFill(n, color, true);
        for (float y : {0.28f, 0.46f, 0.64f}) {
            PathClear();
            PathRoundRect({r.x + r.width * 0.32f, r.y + r.height * y, r.width * 0.36f, r.height * 0.07f}, side * 0.03f);
            PathFill(n, dark, true);
        }
        break;
    case S::Bus:
        PathClear();
        PathRoundRect({r.x + r.width * 0.04f, r.y + r.height * 0.28f, r.width * 0.92f, r.height * 0.5f}, side * 0.1f);
        PathFill(n, color, true);
        for (int i = 0; i < 4; ++i) {
            PathClear();
            PathRoundRect({r.x + r.width * (0.1f + 0.2f * static_cast<float>(i)), r.y + r.height * 0.52f, r.width * 0.15f,
                           r.height * 0.18f},
                          side * 0.02f);
            PathFill(n, Vec4(0.55f, 0.8f, 0.95f, color.w), true);
        }
        for (float x : {0.25f, 0.75f}) {
            PathClear();
            PathEllipse({r.x + r.width * x - side * 0.1f, r.y + r.height * 0.18f, side * 0.2f, side * 0.2f}, 0.0f,
                        2.0f * kPi, 16, false);
            PathFill(n, dark, true);
        }
        break;
    case S::TouchArrows:
        for (int side2 = 0; side2 < 2; ++side2) {
            PathClear();
            if (side2 == 0) { PathPoint(U(r, 0.05f, 0.5f)); PathPoint(U(r, 0.42f, 0.2f)); PathPoint(U(r, 0.42f, 0.8f)); }
            else { PathPoint(U(r, 0.95f, 0.5f)); PathPoint(U(r, 0.58f, 0.8f)); PathPoint(U(r, 0.58f, 0.2f)); }
            PathFill(n, color, true);
        }
        break;
    case S::PhoneTilt:
        PathClear();
        PathRoundRect({r.x + r.width * 0.3f, r.y + r.height * 0.1f, r.width * 0.4f, r.height * 0.8f}, side * 0.07f);
        RotatePath(c, -25.0f);
        PathStroke(n, color, side * 0.08f, true);
        PathClear();
        PathEllipse(Inset(r, side * 0.02f), 0.6f * kPi, 0.9f * kPi, 8, false);
        PathStroke(n, WithAlpha(color, 0.7f * color.w), side * 0.05f, false);
        break;
    }
}

void UiPainter::DrawRadial(const UiNode& n, const Image& image, SpriteShape shape, const Rect& r, const Vec4& color) {
    const float amount = image.fillAmount();
    static constexpr float kOrigins[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};   // bottom, right, top, left
    const float from = kOrigins[image.fillOrigin >= 0 && image.fillOrigin < 4 ? image.fillOrigin : 0];
    const float sweep = amount * 2.0f * kPi;
    const float to = image.fillClockwise ? from - sweep : from + sweep;
    const int segments = std::max(3, static_cast<int>(64.0f * amount));
    const float side = std::min(r.width, r.height);

    if (shape == SpriteShape::Ring) {
        PathClear();
        PathEllipse(Inset(r, side * 0.06f), from, to, segments, false);
        PathStroke(n, color, side * 0.12f, amount >= 1.0f);
        return;
    }
    if (RoundShape(shape)) {
        PathClear();
        PathEllipse(r, from, to, segments, true);
        PathFill(n, color, amount <= 0.5f);
        return;
    }
    // A square or bar sweeps its whole area: a pie of the circle around it, cut to the rectangle.
    const Rect box = ScreenBox(n, r);
    const float grow = 0.5f * std::sqrt(2.0f);
    const Vec2 c = r.center();
    const Rect around{c.x - r.width * grow, c.y - r.height * grow, r.width * 2.0f * grow, r.height * 2.0f * grow};
    list_->PushClipRect(ImVec2(box.x, box.y), ImVec2(box.xMax(), box.yMax()), true);
    PathClear();
    PathEllipse(around, from, to, segments, true);
    PathFill(n, color, amount <= 0.5f);
    list_->PopClipRect();
}

void UiPainter::DrawText(const UiNode& n, const Text& text) {
    if (text.text.empty() || !small_) return;
    const float scale = n.view.scale * n.map.ScaleY();
    float px = static_cast<float>(text.fontSize) * scale;
    if (!(px >= 0.5f)) return;   // popped down to nothing
    px = std::max(px, UiTheme::kMinTextPixels);
    ImFont* font = px <= kSmallFontLimit ? small_ : large_;
    const Rect box = ScreenBox(n, n.rect);
    const float wrap = box.width > 1.0f ? box.width : 0.0f;
    const char* begin = text.text.data();
    const char* end = begin + text.text.size();

    int lines = 0;
    ForEachLine(font, px, wrap, begin, end, [&](const char*, const char*) { ++lines; });
    const float total = static_cast<float>(lines) * px;
    const int column = static_cast<int>(text.alignment) % 3;   // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;      // upper, middle, lower
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - total) * 0.5f : box.yMax() - total;

    const Vec4& c = text.color;
    const ImU32 col = ToU32(c);
    const bool light = 0.299f * c.x + 0.587f * c.y + 0.114f * c.z > 0.55f;
    const ImU32 shadow = ToU32(WithAlpha(Vec4(0.0f), 0.55f * c.w));
    const float drop = std::max(1.0f, std::round(px * 0.06f));
    ForEachLine(font, px, wrap, begin, end, [&](const char* b, const char* e) {
        const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, b, e).x;
        float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) * 0.5f : box.xMax() - w;
        const ImVec2 at(std::floor(x + 0.5f), std::floor(y + 0.5f));
        // A drop shadow keeps light text readable over the moving road.
        if (light) list_->AddText(font, px, ImVec2(at.x + drop, at.y + drop), shadow, b, e);
        list_->AddText(font, px, at, col, b, e);
        y += px;
    });
}

void UiPainter::PathRoundRect(const Rect& r, float radius) {
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    if (radius < 0.5f) {
        PathPoint({r.xMax(), r.yMin()});
        PathPoint({r.xMax(), r.yMax()});
        PathPoint({r.xMin(), r.yMax()});
        PathPoint({r.xMin(), r.yMin()});
        return;
    }
    constexpr int kSteps = 6;
    const Vec2 centres[4] = {{r.xMax() - radius, r.yMin() + radius}, {r.xMax() - radius, r.yMax() - radius},
                             {r.xMin() + radius, r.yMax() - radius}, {r.xMin() + radius, r.yMin() + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -0.5f * kPi + static_cast<float>(corner) * 0.5f * kPi;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = start + 0.5f * kPi * static_cast<float>(i) / kSteps;
            PathPoint(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
        }
    }
}

void UiPainter::PathEllipse(const Rect& r, float fromRadians, float toRadians, int segments, bool withCentre) {
    const Vec2 c = r.center();
    const Vec2 radii{r.width * 0.5f, r.height * 0.5f};
    if (withCentre) PathPoint(c);
    const bool full = std::fabs(toRadians - fromRadians) >= 2.0f * kPi - 1e-4f;
    const int count = full ? segments : segments + 1;   // a full turn does not repeat its start
    for (int i = 0; i < count; ++i) {
        const float a = fromRadians + (toRadians - fromRadians) * static_cast<float>(i) / static_cast<float>(segments);
        PathPoint(c + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y));
    }
}

void UiPainter::PathFill(const UiNode& n, const Vec4& color, bool convex) {
    const int count = path_.Size;
    if (count < 3) return;
    mapped_.resize(count);
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vec2 s = n.ToScreen({path_[i].x, path_[i].y});
        mapped_[i] = ImVec2(s.x, s.y);
    }
    for (int i = 0; i < count; ++i) {
        const ImVec2& a = mapped_[i];
        const ImVec2& b = mapped_[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    const ImU32 col = ToU32(color);
    if (!convex) {
        // Star-shaped about the first point: a fan of triangles, without the fringe that would
        // show the seams between them.
        const ImDrawListFlags flags = list_->Flags;
        list_->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (int i = 1; i + 1 < count; ++i) list_->AddTriangleFilled(mapped_[0], mapped_[i], mapped_[i + 1], col);
        list_->Flags = flags;
        return;
    }
    // ImGui's anti-aliased fill wants clockwise points on the screen (y down: positive area).
    if (area < 0.0f)
        for (int i = 0, j = count - 1; i < j; ++i, --j) std::swap(mapped_[i], mapped_[j]);
    list_->AddConvexPolyFilled(mapped_.Data, count, col);
}

void UiPainter::PathStroke(const UiNode& n, const Vec4& color, float canvasThickness, bool closed) {
    const int count = path_.Size;
    if (count < 2) return;
    mapped_.resize(count);
    for (int i = 0; i < count; ++i) {
        const Vec2 s = n.ToScreen({path_[i].x, path_[i].y});
        mapped_[i] = ImVec2(s.x, s.y);
    }
    const float px = std::max(1.0f, canvasThickness * n.view.scale * n.map.ScaleY());
    list_->AddPolyline(mapped_.Data, count, ToU32(color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, px);
}

} // namespace engine
