/*
 * Turns the nodes of an interface walk into ImGui draw calls, in the order they arrive. Begin
 * comes first, as it sets the list, fonts and screen rectangle the rest reads; Visit then runs per
 * node, and DrawFocusRing after the walk. Visit sends images to DrawImage, which may hand over to
 * DrawPicture or DrawRadial, and texts to DrawText. They share one pen holding a single path, so
 * each outline built here starts with a Clear.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderTextures.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kPi = Mathf::PI;
constexpr float kFocusGap = 8.0f;         // canvas units between a widget and its focus ring
constexpr float kFocusThickness = 6.0f;

using namespace pen;

// Screen-aligned bounds of a canvas rectangle. All four corners are mapped because, once the node
// is turned, any of them can be the outermost.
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
    // Only the object itself and its direct parent are asked; a Selectable further up does not
    // affect the graphic.
    if (auto* s = g.GetComponent<Selectable>(); s && s->TargetGraphic() == &graphic) return s;
    if (const Transform* p = g.transform().parent())
        if (auto* s = p->gameObject()->GetComponent<Selectable>(); s && s->targetGraphic.get() == &graphic) return s;
    return nullptr;
}

// Bytes of the UTF-8 character at p (1 for a stray byte), never past end.
int CharLength(const char* p, const char* end) {
    const auto lead = static_cast<unsigned char>(*p);
    // Lead bytes below 0xC0 count as one byte, 0xC0 to 0xDF as two, 0xE0 to 0xEF as three. A
    // character cut off by the end is shortened: lead 0xE2 with two bytes left gives 2.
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
        // A blank line still reports an empty range, so it takes up height: "a\n\nb" gives three
        // lines. A newline at the very end adds none.
        if (p == nl) fn(p, p);
        while (p < nl) {
            const char* e = wrapWidth > 0.0f ? font->CalcWordWrapPositionA(px / font->FontSize, p, nl, wrapWidth) : nl;
            // When not even one character fits, the wrap position may not advance; taking one
            // whole character keeps the loop from running forever.
            if (e <= p) e = p + CharLength(p, nl);
            fn(p, e);
            // Blanks at the break are dropped, so a wrapped line does not start indented.
            p = e;
            while (p < nl && (*p == ' ' || *p == '\t')) ++p;
        }
        s = nl < end ? nl + 1 : end;
    }
}

} // namespace

// A null list turns Visit and DrawFocusRing into no-ops, and a null small font leaves out all
// text. A missing large font falls back to the small one.
void UiPainter::Begin(ImDrawList* list, ImFont* small, ImFont* large, const Vec2& screenSize) {
    list_ = list;
    pen_.Begin(list);
    small_ = small;
    large_ = large ? large : small;
    screen_ = {0.0f, 0.0f, screenSize.x, screenSize.y};
}

void UiPainter::Visit(const UiNode& n) {
    if (!list_) return;
    if (focus_ && n.object == focus_) {
        // Copied rather than pointed at, because the ring is drawn after the walk, when the
        // walker's node may be gone.
        focusNode_ = n;
        focusSeen_ = true;
    }
    pen_.At(n);
    const bool clipped = IsClipped(n);
    if (clipped) {
        // Nothing has been pushed yet, so returning here leaves the clip stack balanced.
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
            pen_.Clear();
            // Corners are 15% of the shorter side, at most 12 units: a field 60 high gets 9, one
            // 100 high gets 12.
            pen_.RoundRect(n.rect, std::min(12.0f, std::min(n.rect.width, n.rect.height) * 0.15f));
            pen_.Stroke(UiTheme::kAccent, 5.0f, true);
        }
    }
    if (clipped) list_->PopClipRect();
}

void UiPainter::DrawFocusRing() {
    if (!list_ || !focusSeen_) return;
    const UiNode& n = focusNode_;
    if (IsClipped(n)) {
        if (n.clip.width <= 0.0f || n.clip.height <= 0.0f) return;
        list_->PushClipRect(ImVec2(n.clip.x, n.clip.y), ImVec2(n.clip.xMax(), n.clip.yMax()), true);
    }
    pen_.At(n);
    // Shaped like the widget's own face: round for a glyph on a plate, else the button's
    // rounded corners, taking in the bevel below it.
    Rect r = n.rect;
    const auto* s = n.object->GetComponent<Selectable>();
    const auto* face = s ? dynamic_cast<const Image*>(s->TargetGraphic()) : nullptr;
    const Glyph& style = UiTheme::StyleFor(face ? std::string_view(face->sprite) : std::string_view());
    // The face may belong to a child; its square or plate shape says nothing about this node's
    // rectangle, so the ring then follows the rectangle as it is.
    const bool ownFace = face && face->gameObject() == n.object;
    if (ownFace && (style.square || face->keepProportions)) r = Square(r);
    // Canvas y points up, so lowering y and adding the same height extends the bottom and keeps
    // the top edge.
    if (style.bevel) r = {r.x, r.y - UiTheme::kBevel, r.width, r.height + UiTheme::kBevel};
    // A negative inset grows the rectangle by 8 on each side: 100 wide becomes 116.
    r = Inset(r, -kFocusGap);
    pen_.Clear();
    if (ownFace && style.plate) pen_.Ellipse(r, 0.0f, 2.0f * kPi, 48, false);
    else pen_.RoundRect(r, std::min(UiTheme::kMaxRounding, Side(r) * UiTheme::kButtonRounding) + kFocusGap);
    pen_.Stroke(UiTheme::kAccent, kFocusThickness, true);
    if (IsClipped(n)) list_->PopClipRect();
    // Cleared once drawn, so another call draws no ring until Visit meets the focused object
    // again.
    focusSeen_ = false;
}

// A clip equal to the whole screen needs no push. The comparison is exact, so the slightest
// difference counts as clipped.
bool UiPainter::IsClipped(const UiNode& n) const {
    return n.clip.x != screen_.x || n.clip.y != screen_.y || n.clip.width != screen_.width ||
           n.clip.height != screen_.height;
}

void UiPainter::DrawImage(const UiNode& n, const Image& image, const Selectable* look) {
    // An empty swapped sprite means no swap, and the image's own name is used. The resulting name
    // picks both the picture and the theme style.
    const std::string& swapped = look ? look->CurrentSprite() : image.sprite;
    const std::string_view sprite = swapped.empty() ? std::string_view(image.sprite) : std::string_view(swapped);
    const RenderTexture* picture = RenderTextures::Find(sprite);
    const Glyph& style = UiTheme::StyleFor(sprite);

    // Plain white means "the theme's colour" (or a picture as drawn); anything else is the designer's.
    const Vec4 own = image.color;
    const bool white = own.x >= 0.999f && own.y >= 0.999f && own.z >= 0.999f;
    const Vec4 tint = look && look->transition == SelectableTransition::ColorTint ? look->CurrentTint() : Vec4(1.0f);
    const bool greyed = look && !look->IsInteractable();
    // Applies the tint, then for a control that is not interactable moves each channel 80% towards
    // its brightness, leaving alpha alone. Pure red has brightness 0.3 and becomes (0.44, 0.24,
    // 0.24).
    auto finish = [&](Vec4 c) {
        c *= tint;
        if (greyed) {
            const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
            c = {Mathf::Lerp(c.x, grey, 0.8f), Mathf::Lerp(c.y, grey, 0.8f), Mathf::Lerp(c.z, grey, 0.8f), c.w};
        }
        return c;
    };
    // A picture keeps the image's own colour, with no theme colour for white, and skips the fill,
    // bevel and plate steps below.
    if (picture) {
        DrawPicture(n, image, *picture, finish(own));
        return;
    }
    // The theme's alpha and the image's multiply, so fading a white image also fades its theme
    // colour: 0.5 and 0.5 give 0.25.
    const Vec4 color = finish(white ? WithAlpha(style.color, style.color.w * own.w) : own);
    if (color.w <= 0.004f) return;

    Rect r = n.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    if (style.square || image.keepProportions) r = Square(r);

    // Horizontal and vertical fills shrink the rectangle and go on to the normal drawing, so the
    // shape is fitted into the smaller area. With width 200, amount 0.25 and origin 1, x moves by
    // 150 and width becomes 50: the right edge stays put. Radial fills are drawn whole by
    // DrawRadial and return.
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
        case FillMethod::Radial360: DrawRadial(n, image, style.radial, r, color); return;
        }
    }

    const bool sunk = look && look->pressed();
    if (style.bevel && !sunk) {
        // The bevel the face sinks into when pressed (UiWalker moves a pressed control down).
        const float radius = std::min(UiTheme::kMaxRounding, std::min(r.width, r.height) * UiTheme::kButtonRounding);
        pen_.Clear();
        // The same shape as the face, shifted down and drawn first; the face then covers all but
        // the strip at the bottom.
        pen_.RoundRect({r.x, r.y - UiTheme::kBevel, r.width, r.height}, radius);
        // `color` has already been through `finish`, so it is only darkened here; a fresh theme
        // colour still needs the tint and greying.
        pen_.Fill(white ? finish(WithAlpha(UiTheme::kAccentDark, own.w)) : Scaled(color, 0.62f), true);
    }
    if (style.plate && look) {
        // A glyph as a button's face sits on a round plate, which takes the button's colour.
        const Vec4 plate = white ? finish(WithAlpha(UiTheme::kPlate, UiTheme::kPlate.w * own.w)) : color;
        if (!sunk) {
            pen_.Clear();
            pen_.Ellipse({r.x, r.y - UiTheme::kBevel, r.width, r.height}, 0.0f, 2.0f * kPi, 40, false);
            pen_.Fill(Scaled(plate, 0.5f), true);
        }
        pen_.Clear();
        pen_.Ellipse(r, 0.0f, 2.0f * kPi, 40, false);
        pen_.Fill(plate, true);
        pen_.Stroke(WithAlpha(UiTheme::kLight, 0.35f * plate.w), 3.0f, true);
        // The plate has taken the designer's colour, so the glyph on it goes light to stand out;
        // only a white image keeps the theme's glyph colour.
        const Vec4 glyph = finish(white ? WithAlpha(style.color, own.w) : WithAlpha(UiTheme::kLight, own.w));
        // Half of the unused share goes to each side, leaving the glyph kGlyphOnPlate of the
        // plate's width.
        style.draw(pen_, Inset(r, r.width * (1.0f - UiTheme::kGlyphOnPlate) * 0.5f), glyph);
        return;
    }
    style.draw(pen_, r, color);
}

void UiPainter::DrawPicture(const UiNode& n, const Image& image, const RenderTexture& picture, const Vec4& color) {
    if (color.w <= 0.004f) return;
    Rect r = n.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    if (image.keepProportions && picture.width > 0 && picture.height > 0) {
        // The largest rectangle of the picture's shape, centred.
        const float shape = static_cast<float>(picture.width) / static_cast<float>(picture.height);
        // A 2:1 picture in a 100 by 100 rectangle gets w = min(100, 200) = 100 and h = 50, then
        // moves up 25 to sit in the middle.
        const float w = std::min(r.width, r.height * shape), h = w / shape;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    const auto id = reinterpret_cast<ImTextureID>(picture.id);
    const ImU32 col = ToU32(color);
    // GL rows run bottom-up, so the rectangle's top takes v = 1.
    const Vec2 topLeft = n.ToScreen({r.xMin(), r.yMax()}), bottomRight = n.ToScreen({r.xMax(), r.yMin()});
    // AddImageRounded takes an upright rectangle from two corners, which holds only while the map
    // neither turns nor mirrors. Otherwise the quad below maps each corner separately, without
    // rounding.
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

// Angles run counter-clockwise with y up, so a clockwise fill subtracts its sweep. Origin 2,
// clockwise, at 0.25 runs from half pi to 0: the top right quarter. An origin outside 0 to 3 is
// treated as bottom.
void UiPainter::DrawRadial(const UiNode& n, const Image& image, RadialCut cut, const Rect& r, const Vec4& color) {
    const float amount = image.fillAmount();
    static constexpr float kOrigins[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};   // bottom, right, top, left
    const float from = kOrigins[image.fillOrigin >= 0 && image.fillOrigin < 4 ? image.fillOrigin : 0];
    const float sweep = amount * 2.0f * kPi;
    const float to = image.fillClockwise ? from - sweep : from + sweep;
    // Segments follow the sweep to keep curves equally smooth: a quarter gets 16, and a sliver
    // still gets 3.
    const int segments = std::max(3, static_cast<int>(64.0f * amount));
    const float side = std::min(r.width, r.height);

    switch (cut) {
    case RadialCut::Ring:
        pen_.Clear();
        // The stroke is centred on the path, so insetting by half its thickness puts its outer
        // edge on the rectangle: side 100 gives inset 6 and stroke 12.
        pen_.Ellipse(Inset(r, side * 0.06f), from, to, segments, false);
        pen_.Stroke(color, side * 0.12f, amount >= 1.0f);
        return;
    case RadialCut::Disc:
        pen_.Clear();
        pen_.Ellipse(r, from, to, segments, true);
        // A pie of up to half a turn is convex; a larger one has a notch at the centre and must be
        // drawn as a fan.
        pen_.Fill(color, amount <= 0.5f);
        return;
    case RadialCut::Box: break;
    }
    // A square or bar sweeps its whole area: a pie of the circle around it, cut to the rectangle.
    const Rect box = ScreenBox(n, r);
    // Half-axes of about 0.707 times the sides put the rectangle's corners on the ellipse, so the
    // pie reaches into them before the clip cuts it.
    const float grow = 0.5f * std::sqrt(2.0f);
    const Vec2 c = r.center();
    const Rect around{c.x - r.width * grow, c.y - r.height * grow, r.width * 2.0f * grow, r.height * 2.0f * grow};
    list_->PushClipRect(ImVec2(box.x, box.y), ImVec2(box.xMax(), box.yMax()), true);
    pen_.Clear();
    pen_.Ellipse(around, from, to, segments, true);
    pen_.Fill(color, amount <= 0.5f);
    list_->PopClipRect();
}

// Text is laid out in screen pixels inside the node's screen box, not through the pen, so it stays
// upright even when the node is turned.
void UiPainter::DrawText(const UiNode& n, const Text& text) {
    if (text.text.empty() || !small_) return;
    const float scale = n.view.scale * n.map.ScaleY();
    float px = static_cast<float>(text.fontSize) * scale;
    // This must precede the minimum size below, or a widget scaled to zero would still show tiny
    // readable text. The negated test also rejects NaN.
    if (!(px >= 0.5f)) return;   // popped down to nothing
    px = std::max(px, UiTheme::kMinTextPixels);
    // The font is chosen by final pixels, not by fontSize: size 20 at scale 2 is 40 pixels and
    // takes the large one.
    ImFont* font = px <= kSmallFontLimit ? small_ : large_;
    const Rect box = ScreenBox(n, n.rect);
    const float wrap = box.width > 1.0f ? box.width : 0.0f;
    const char* begin = text.text.data();
    const char* end = begin + text.text.size();

    // The lines are counted first because the starting y depends on the total height. Both passes
    // use the same arguments, so they break alike.
    int lines = 0;
    ForEachLine(font, px, wrap, begin, end, [&](const char*, const char*) { ++lines; });
    const float total = static_cast<float>(lines) * px;
    // The alignment's number packs row and column in threes: 5 gives column 2 and row 1, the right
    // of the middle row.
    const int column = static_cast<int>(text.alignment) % 3;   // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;      // upper, middle, lower
    // Text taller than its box spills over the bottom, both ends or the top, depending on the row.
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - total) * 0.5f : box.yMax() - total;

    const Vec4& c = text.color;
    const ImU32 col = ToU32(c);
    const bool light = 0.299f * c.x + 0.587f * c.y + 0.114f * c.z > 0.55f;
    const ImU32 shadow = ToU32(WithAlpha(Vec4(0.0f), 0.55f * c.w));
    const float drop = std::max(1.0f, std::round(px * 0.06f));
    ForEachLine(font, px, wrap, begin, end, [&](const char* b, const char* e) {
        const float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, b, e).x;
        float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) * 0.5f : box.xMax() - w;
        // Positions are rounded to whole pixels so that the letters stay sharp.
        const ImVec2 at(std::floor(x + 0.5f), std::floor(y + 0.5f));
        // A drop shadow keeps light text readable over the moving road.
        if (light) list_->AddText(font, px, ImVec2(at.x + drop, at.y + drop), shadow, b, e);
        list_->AddText(font, px, at, col, b, e);
        y += px;
    });
}

} // namespace engine
