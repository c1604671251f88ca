/*
 * Draws the interface's icons, panels and scenery as vector shapes, and lists them in a table that
 * pairs each drawing with a name, matching words, a default colour and flags. A drawing function
 * builds a path in the pen, fills or strokes it, then clears it for the next, so later shapes lie
 * over earlier ones and the order of the calls is part of the picture. Positions are mostly
 * fractions of the glyph's rectangle with y pointing up, while line widths and radii come from its
 * side. Where a fixed colour takes color.w as its alpha, it fades along with the glyph.
 */
#include "engine/ui/UiGlyphs.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiPen.h"
#include "engine/ui/UiTheme.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

using namespace pen;
using T = UiTheme;

constexpr float kPi = Mathf::PI;

// The dark of wheel hubs, brake slots and needle pivots.
Vec4 Dark(const Vec4& color) { return {0.12f, 0.13f, 0.16f, color.w}; }

// Starts a path through unit points of r (see pen::U).
void Path(UiPen& p, const Rect& r, std::initializer_list<Vec2> points) {
    // Replaces the pen's current path, so whatever was built before must already be filled or
    // stroked.
    p.Clear();
    for (const Vec2& u : points) p.Point(U(r, u.x, u.y));
}

// Starts a rounded rectangle over a part of r: from unit point (ux, uy), uw by uh of it.
void RoundPart(UiPen& p, const Rect& r, float ux, float uy, float uw, float uh, float radius) {
    // With r at (10, 20) and 200 by 100, the part 0.2, 0.1, 0.6, 0.5 is a box at (50, 30), 120 by
    // 50. The radius is a length and not a fraction, which is why callers multiply theirs by
    // Side(r).
    p.Clear();
    p.RoundRect({r.x + r.width * ux, r.y + r.height * uy, r.width * uw, r.height * uh}, radius);
}

// Sharp when it fills its canvas (backdrops), else softly rounded.
void DrawRect(UiPen& p, const Rect& r, const Vec4& color) {
    const Vec2 reference = p.node().view.reference;
    // Both sides must come within 2% of the canvas: on a 1000 by 500 reference a 990 by 495
    // rectangle gets sharp corners, while a full-width banner 60 high stays rounded.
    const bool full = r.width >= reference.x * 0.98f && r.height >= reference.y * 0.98f;
    p.Clear();
    // A 40 by 40 rectangle gets a radius of 6; from a side of 80 upwards the cap of 12 holds.
    p.RoundRect(r, full ? 0.0f : std::min(12.0f, Side(r) * 0.15f));
    p.Fill(color, true);
}

// A dialog or panel box with a border and a shadow.
void DrawCard(UiPen& p, const Rect& r, const Vec4& color) {
    const float radius = std::min(T::kCardRounding, Side(r) * 0.2f);
    p.Clear();
    // The shadow is the card's own shape 8 units lower, painted first so that an opaque card
    // leaves only its lower edge showing. Its alpha is multiplied by the card's, so the two fade
    // together.
    p.RoundRect({r.x, r.y - 8.0f, r.width, r.height}, radius);
    p.Fill(WithAlpha(T::kShadow, T::kShadow.w * color.w), true);
    p.Clear();
    p.RoundRect(r, radius);
    p.Fill(color, true);
    // Filling leaves the path in the pen, so the border follows the same outline without building
    // it again.
    p.Stroke(WithAlpha(T::kCardBorder, color.w), 3.0f, true);
}

void DrawButton(UiPen& p, const Rect& r, const Vec4& color) {
    // The radius grows with the button up to a fixed cap; the gloss below derives its inset and
    // its own radius from it.
    const float radius = std::min(T::kMaxRounding, Side(r) * T::kButtonRounding);
    p.Clear();
    p.RoundRect(r, radius);
    p.Fill(color, true);
    // A soft gloss on the upper half keeps flat buttons from reading as plain boxes.
    p.Clear();
    // For a 200 by 100 button at the origin with radius 20 the gloss is 184 by 40 at (8, 52) with
    // radius 12, which leaves 8 units of plain button at the left, right and top.
    p.RoundRect({r.x + radius * 0.4f, r.y + r.height * 0.52f, r.width - radius * 0.8f, r.height * 0.4f}, radius * 0.6f);
    p.Fill(Vec4(1.0f, 1.0f, 1.0f, 0.18f * color.w), true);
}

// The groove of a bar or slider, and the filled part of a bar.
void DrawPill(UiPen& p, const Rect& r, const Vec4& color) {
    p.Clear();
    // Half the side as radius rounds the ends completely.
    p.RoundRect(r, Side(r) * 0.5f);
    p.Fill(color, true);
}

void DrawCircle(UiPen& p, const Rect& r, const Vec4& color) {
    p.Clear();
    p.Ellipse(r, 0.0f, 2.0f * kPi, 48, false);
    p.Fill(color, true);
}

void DrawRing(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    p.Clear();
    // The path is drawn in by half the stroke's width so the ring's outer edge meets r. In a
    // 100-unit square the path has radius 44 and the 12-unit stroke covers 38 to 50.
    p.Ellipse(Inset(r, side * 0.06f), 0.0f, 2.0f * kPi, 48, false);
    p.Stroke(color, side * 0.12f, true);
}

// A slider handle: a disc with a rim and a shadow.
void DrawKnob(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    p.Clear();
    // The shadow disc sits 6% of the side lower and goes first, so it peeks out under the knob.
    p.Ellipse({r.x, r.y - side * 0.06f, r.width, r.height}, 0.0f, 2.0f * kPi, 32, false);
    p.Fill(WithAlpha(T::kShadow, T::kShadow.w * color.w), true);
    p.Clear();
    p.Ellipse(r, 0.0f, 2.0f * kPi, 32, false);
    p.Fill(color, true);
    // The rim is a darker shade of the knob's own colour, so it suits whatever tint is passed in.
    p.Stroke(Scaled(color, 0.7f), side * 0.08f, true);
}

// A gauge face with ticks. A quarter of the circle is left open at the bottom; the scale runs
// clockwise over the rest, with a red zone at the top of its range when `redline`.
void DrawDialFace(UiPen& p, const Rect& r, const Vec4& face, bool redline) {
    // The face colour's alpha also drives the border, the ticks and the red zone, so the whole
    // gauge fades as one.
    p.Clear();
    p.Ellipse(r, 0.0f, 2.0f * kPi, 56, false);
    p.Fill(face, true);
    p.Stroke(WithAlpha(T::kCardBorder, face.w), Side(r) * 0.03f, true);

    const Vec4 color = WithAlpha(T::kLight, 0.9f * face.w);
    const Vec2 c = r.center();
    const float outer = Side(r) * 0.5f;
    constexpr int kTicks = 10;
    for (int i = 0; i <= kTicks; ++i) {
        // The scale starts at 225 degrees, lower left, and drops 27 degrees a tick: tick 5 stands
        // at 90, straight up, and tick 10 at -45, lower right.
        const float a = (225.0f - 270.0f * static_cast<float>(i) / kTicks) * Mathf::Deg2Rad;
        const Vec2 dir{std::cos(a), std::sin(a)};
        // Even ticks are the major ones, six of them, longer and thicker than the five between.
        const bool major = i % 2 == 0;
        p.Clear();
        p.Point(c + dir * outer * (major ? 0.70f : 0.78f));
        p.Point(c + dir * outer * 0.88f);
        // Tick 8 stands at 0.8 of the scale, so the last three ticks turn red. The arc below uses
        // the same 0.8, and the two must change together.
        p.Stroke(redline && i >= 8 ? WithAlpha(T::kRed, color.w) : color, outer * (major ? 0.06f : 0.035f), false);
    }
    if (redline) {
        p.Clear();
        // The arc runs from 225 - 216 = 9 degrees, where tick 8 stands, clockwise to -45, where
        // the scale ends. On a square face it lies at 0.94 of the radius, clear of the ticks,
        // which stop at 0.88.
        p.Ellipse(Inset(r, outer * 0.06f), (225.0f - 270.0f * 0.8f) * Mathf::Deg2Rad, -45.0f * Mathf::Deg2Rad, 12, false);
        p.Stroke(WithAlpha(T::kRed, color.w), outer * 0.05f, false);
    }
}

// The table stores functions of three parameters, so the two gauges are thin wrappers that fix the
// redline flag.
void DrawDial(UiPen& p, const Rect& r, const Vec4& color) { DrawDialFace(p, r, color, false); }
void DrawDialRedline(UiPen& p, const Rect& r, const Vec4& color) { DrawDialFace(p, r, color, true); }

// A dial pointer from its pivot (where the needle turns) to its top edge, with a hub over the pivot.
void DrawNeedle(UiPen& p, const Rect& r, const Vec4& color) {
    // Bottom centre serves when the node has no object or the object has no RectTransform.
    Vec2 pivot{0.5f, 0.0f};
    if (GameObject* g = p.node().object)
        if (auto* rt = g->GetComponent<RectTransform>()) pivot = rt->pivot;
    // The base goes where the widget turns, so the needle swings about its hub. With a pivot at
    // 0.2 of a 100-high rectangle the needle is 80 long, and only the hub reaches below the pivot.
    const Vec2 base{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    const float half = r.width * 0.5f;
    p.Clear();
    p.Point({base.x - half, base.y});
    p.Point({base.x + half, base.y});
    // The tip keeps a quarter of the base's width: 2.5 units for a needle 10 wide.
    p.Point({base.x + half * 0.25f, r.yMax()});
    p.Point({base.x - half * 0.25f, r.yMax()});
    p.Fill(color, true);
    p.Clear();
    // The hub's radius is 0.8 of the needle's width, so it hides the square end of the base. A
    // needle 10 wide gets a hub 16 across.
    p.Ellipse({base.x - half * 1.6f, base.y - half * 1.6f, half * 3.2f, half * 3.2f}, 0.0f, 2.0f * kPi, 20, false);
    p.Fill(Dark(color), true);
}

// Dark glass with a sheen across it.
void DrawMirror(UiPen& p, const Rect& r, const Vec4& color) {
    p.Clear();
    p.RoundRect(r, Side(r) * 0.12f);
    p.Fill(color, true);
    // A slanted band 0.13 of the width across, whose top lies 0.23 further right than its bottom.
    // It is painted over the glass at 8% white.
    Path(p, r, {{0.55f, 1.0f}, {0.68f, 1.0f}, {0.45f, 0.0f}, {0.32f, 0.0f}});
    p.Fill(Vec4(1.0f, 1.0f, 1.0f, 0.08f * color.w), true);
}

// A cracked screen over everything: a faint frost and the cracks running out from the impact.
void DrawCracks(UiPen& p, const Rect& r, const Vec4& color) {
    p.Clear();
    p.RoundRect(r, 0.0f);
    p.Fill(Vec4(0.85f, 0.9f, 1.0f, 0.12f * color.w), true);
    // Each row is one crack: three x, y offsets from the impact, in fractions of the longer side
    // and ordered outwards.
    static constexpr float kRays[][6] = {
        {0.08f, 0.05f, 0.2f, 0.12f, 0.45f, 0.18f},      {0.1f, -0.04f, 0.22f, -0.12f, 0.5f, -0.2f},
        {-0.06f, 0.07f, -0.15f, 0.2f, -0.3f, 0.45f},    {-0.09f, -0.03f, -0.25f, -0.02f, -0.6f, -0.1f},
        {0.02f, 0.1f, 0.05f, 0.25f, 0.02f, 0.45f},      {0.0f, -0.09f, -0.05f, -0.25f, -0.12f, -0.55f},
        {-0.07f, -0.08f, -0.2f, -0.22f, -0.35f, -0.5f}, {0.07f, 0.09f, 0.18f, 0.3f, 0.32f, 0.5f},
    };
    const Vec2 hit = U(r, 0.62f, 0.58f);
    // One length scales both axes, so the cracks keep their angles whatever the screen's shape. On
    // a wide screen the second crack ends at 0.62 + 0.5 = 1.12 of the width, past the right edge.
    const float reach = std::max(r.width, r.height);
    for (const auto& ray : kRays) {
        p.Clear();
        p.Point(hit);
        // With a reach of 1000 the first crack ends 450 to the right of the impact and 180 above
        // it.
        for (int i = 0; i < 3; ++i) p.Point(hit + Vec2(ray[2 * i], ray[2 * i + 1]) * reach);
        p.Stroke(Vec4(1.0f, 1.0f, 1.0f, 0.75f * color.w), 3.0f, false);
    }
    p.Clear();
    // Nine segments leave visible corners, so the hole looks chipped rather than round.
    p.Ellipse({hit.x - reach * 0.05f, hit.y - reach * 0.05f, reach * 0.1f, reach * 0.1f}, 0.0f, 2.0f * kPi, 9, false);
    p.Stroke(Vec4(1.0f, 1.0f, 1.0f, 0.8f * color.w), 3.0f, true);
}

void DrawCoin(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    p.Clear();
    p.Ellipse(r, 0.0f, 2.0f * kPi, 40, false);
    p.Fill(color, true);
    // The rim and the inner ring are darker shades of the coin's colour, so a tinted coin stays
    // consistent.
    p.Stroke(Scaled(color, 0.72f), side * 0.08f, true);
    p.Clear();
    // In a 100-unit square this ring has radius 28 inside the coin's 50.
    p.Ellipse(Inset(r, side * 0.22f), 0.0f, 2.0f * kPi, 32, false);
    p.Stroke(Scaled(color, 0.8f), side * 0.06f, true);
}

void DrawClock(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    p.Clear();
    p.Ellipse(r, 0.0f, 2.0f * kPi, 40, false);
    p.Stroke(color, side * 0.1f, true);
    // The long hand reaches 0.32 up to twelve, the shorter one about 0.26 towards a little before
    // four.
    Path(p, r, {{0.5f, 0.82f}, {0.5f, 0.5f}, {0.74f, 0.4f}});   // the hands, through the centre
    p.Stroke(color, side * 0.09f, false);
}

// A steering wheel: rim, three spokes and a hub.
void DrawWheel(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    const Vec2 c = r.center();
    const float rim = side * 0.12f;
    p.Clear();
    // Pulled in by half the rim's width, so the stroke stays inside r.
    p.Ellipse(Inset(r, rim * 0.5f), 0.0f, 2.0f * kPi, 48, false);
    p.Stroke(color, rim, true);
    // The spokes point right, left and straight down, which leaves the top half of the wheel open.
    for (float a : {0.0f, kPi, 1.5f * kPi}) {
        // This is the spoke's direction turned a quarter round; it gives the bar its width.
        const Vec2 dir{std::cos(a), std::sin(a)}, across{-dir.y, dir.x};
        // The spoke ends at the middle of the rim, so no gap shows between them. In a 100-unit
        // square it is 44 long and 10 wide.
        const float reach = side * 0.5f - rim * 0.5f, half = side * 0.05f;
        p.Clear();
        p.Point(c + across * half);
        p.Point(c - across * half);
        p.Point(c + dir * reach - across * half);
        p.Point(c + dir * reach + across * half);
        p.Fill(color, true);
    }
    p.Clear();
    // The hub has radius 0.14 of the side and covers the inner ends of the spokes.
    p.Ellipse(Inset(r, side * 0.36f), 0.0f, 2.0f * kPi, 24, false);
    p.Fill(color, true);
}

// A triangle pointing right, turned counter-clockwise by `turn` degrees.
void DrawArrow(UiPen& p, const Rect& r, const Vec4& color, float turn) {
    Path(p, r, {{0.85f, 0.5f}, {0.2f, 0.88f}, {0.2f, 0.12f}});
    // The turn happens after the points are mapped to r, so a stretched rectangle would push the
    // tip off its place. The arrow glyphs are marked square in the table for this shape to hold.
    p.Rotate(r.center(), turn);
    p.Fill(color, true);
}

void DrawArrowRight(UiPen& p, const Rect& r, const Vec4& color) { DrawArrow(p, r, color, 0.0f); }
// A quarter turn takes the tip from (0.85, 0.5) to (0.5, 0.85) in a square, which is up.
void DrawArrowUp(UiPen& p, const Rect& r, const Vec4& color) { DrawArrow(p, r, color, 90.0f); }
void DrawArrowLeft(UiPen& p, const Rect& r, const Vec4& color) { DrawArrow(p, r, color, 180.0f); }
void DrawArrowDown(UiPen& p, const Rect& r, const Vec4& color) { DrawArrow(p, r, color, 270.0f); }

void DrawPause(UiPen& p, const Rect& r, const Vec4& color) {
    // The bars span 0.2 to 0.42 and 0.58 to 0.8, symmetric about the middle with a gap of 0.16.
    for (float x : {0.2f, 0.58f}) {
        RoundPart(p, r, x, 0.15f, 0.22f, 0.7f, Side(r) * 0.05f);
        p.Fill(color, true);
    }
}

void DrawPlay(UiPen& p, const Rect& r, const Vec4& color) {
    Path(p, r, {{0.85f, 0.5f}, {0.25f, 0.88f}, {0.25f, 0.12f}});
    p.Fill(color, true);
}

void DrawCheck(UiPen& p, const Rect& r, const Vec4& color) {
    // One open stroke: down to the low point at 0.42 across, then up the longer arm.
    Path(p, r, {{0.15f, 0.5f}, {0.42f, 0.22f}, {0.86f, 0.8f}});
    p.Stroke(color, Side(r) * 0.14f, false);
}

void DrawCross(UiPen& p, const Rect& r, const Vec4& color) {
    for (int i = 0; i < 2; ++i) {
        // Pass 0 runs from the lower left to the upper right, pass 1 from the upper left to the
        // lower right. They are separate paths because one path would join the two strokes.
        Path(p, r, {{0.2f, i ? 0.8f : 0.2f}, {0.8f, i ? 0.2f : 0.8f}});
        p.Stroke(color, Side(r) * 0.13f, false);
    }
}

void DrawHeart(UiPen& p, const Rect& r, const Vec4& color) {
    // The lobes span 0.05 to 0.55 and 0.45 to 0.95, so they overlap in the middle.
    for (float x : {0.05f, 0.45f}) {
        p.Clear();
        p.Ellipse({r.x + r.width * x, r.y + r.height * 0.42f, r.width * 0.5f, r.height * 0.5f}, 0.0f, 2.0f * kPi, 24, false);
        p.Fill(color, true);
    }
    // The diamond fills the space under the lobes down to the point. Its top corner at 0.7 lies
    // inside their overlap, which at the centre line runs from 0.52 to 0.82, so no notch is left
    // open.
    Path(p, r, {{0.5f, 0.05f}, {0.93f, 0.55f}, {0.5f, 0.7f}, {0.07f, 0.55f}});
    p.Fill(color, true);
}

void DrawStar(UiPen& p, const Rect& r, const Vec4& color) {
    const Vec2 c = r.center();
    p.Clear();
    // The path begins at the centre, and the rim points are laid round it.
    p.Point(c);
    // Ten rim points are 36 degrees apart, starting straight up; the eleventh repeats the first
    // and closes the rim round the centre.
    for (int i = 0; i <= 10; ++i) {
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        // The factors multiply the full width and height, so 0.5 puts a tip on r's edge and 0.21
        // sets the notch between two tips.
        const float k = i % 2 == 0 ? 0.5f : 0.21f;
        p.Point(c + Vec2(std::cos(a) * r.width * k, std::sin(a) * r.height * k));
    }
    p.Fill(color, false);
}

void DrawHorn(UiPen& p, const Rect& r, const Vec4& color) {
    // The mouthpiece and the flare are two quads sharing the edge at x 0.36, because a single
    // outline would bend inwards there.
    Path(p, r, {{0.12f, 0.38f}, {0.36f, 0.38f}, {0.36f, 0.62f}, {0.12f, 0.62f}});
    p.Fill(color, true);
    Path(p, r, {{0.36f, 0.38f}, {0.86f, 0.12f}, {0.86f, 0.88f}, {0.36f, 0.62f}});
    p.Fill(color, true);
}

// Two lanes and the way across them.
void DrawLaneChange(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    for (float x : {0.12f, 0.88f})
        for (float y : {0.08f, 0.4f, 0.72f}) {
            // Here x is the middle of the dash: 0.12 gives a dash from 0.08 to 0.16. The lane
            // marks are fainter than the arrow, which keeps the move itself in front.
            RoundPart(p, r, x - 0.04f, y, 0.08f, 0.2f, side * 0.03f);
            p.Fill(WithAlpha(color, 0.6f * color.w), true);
        }
    Path(p, r, {{0.32f, 0.12f}, {0.32f, 0.4f}, {0.6f, 0.62f}});
    p.Stroke(color, side * 0.1f, false);
    // The middle of the head's back edge falls near (0.58, 0.63), close to where the line stops,
    // so the head covers the line's end.
    Path(p, r, {{0.74f, 0.82f}, {0.47f, 0.74f}, {0.68f, 0.52f}});
    p.Fill(color, true);
}

// A pedal with its grip slots.
void DrawBrake(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    // The pedal spans 0.22 to 0.78 and the slots 0.32 to 0.68, both centred.
    RoundPart(p, r, 0.22f, 0.1f, 0.56f, 0.8f, side * 0.12f);
    p.Fill(color, true);
    for (float y : {0.28f, 0.46f, 0.64f}) {
        RoundPart(p, r, 0.32f, y, 0.36f, 0.07f, side * 0.03f);
        // The slots are painted over the pedal, not cut out of it, so the background does not show
        // through them.
        p.Fill(Dark(color), true);
    }
}

void DrawBus(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    RoundPart(p, r, 0.04f, 0.28f, 0.92f, 0.5f, side * 0.1f);
    p.Fill(color, true);
    for (int i = 0; i < 4; ++i) {
        // Windows start at 0.1, 0.3, 0.5 and 0.7 with gaps of 0.05, so the last one ends at 0.85,
        // inside the body's 0.96.
        RoundPart(p, r, 0.1f + 0.2f * static_cast<float>(i), 0.52f, 0.15f, 0.18f, side * 0.02f);
        p.Fill(Vec4(0.55f, 0.8f, 0.95f, color.w), true);
    }
    for (float x : {0.25f, 0.75f}) {
        p.Clear();
        // The wheels are sized by the side alone to stay round. In a square they span 0.18 to 0.38
        // upwards, and as the body starts at 0.28, half of each wheel hangs below it.
        p.Ellipse({r.x + r.width * x - side * 0.1f, r.y + r.height * 0.18f, side * 0.2f, side * 0.2f}, 0.0f, 2.0f * kPi,
                  16, false);
        p.Fill(Dark(color), true);
    }
}

// Left and right halves of the screen to tap.
void DrawTouchArrows(UiPen& p, const Rect& r, const Vec4& color) {
    Path(p, r, {{0.05f, 0.5f}, {0.42f, 0.2f}, {0.42f, 0.8f}});
    p.Fill(color, true);
    // This mirrors the first arrow, with the last two points swapped so that both outlines run
    // counter-clockwise.
    Path(p, r, {{0.95f, 0.5f}, {0.58f, 0.8f}, {0.58f, 0.2f}});
    p.Fill(color, true);
}

// A phone leaning over, and the swing it makes.
void DrawPhoneTilt(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    RoundPart(p, r, 0.3f, 0.1f, 0.4f, 0.8f, side * 0.07f);
    // A negative turn leans the phone clockwise. Only the path built so far is turned; the arc
    // below starts a new path and stays where it is.
    p.Rotate(r.center(), -25.0f);
    p.Stroke(color, side * 0.08f, true);
    p.Clear();
    // The arc covers 108 to 162 degrees, the upper left, which is the side the phone has swung
    // away from.
    p.Ellipse(Inset(r, side * 0.02f), 0.6f * kPi, 0.9f * kPi, 8, false);
    p.Stroke(WithAlpha(color, 0.7f * color.w), side * 0.05f, false);
}

// The menus' icons.

// A padlock: the shackle over a body with a keyhole.
void DrawLock(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    // The shackle: up the left post, over the top and down into the body on the right.
    p.Clear();
    // The angle falls from 180 degrees to 0 in steps of 15, so the arc starts at (0.31, 0.66),
    // passes over the top at 0.86 and ends at (0.69, 0.66), just above the right post's foot.
    for (int i = 0; i <= 12; ++i) {
        const float a = kPi - static_cast<float>(i) * kPi / 12.0f;
        p.Point(U(r, 0.5f + 0.19f * std::cos(a), 0.66f + 0.2f * std::sin(a)));
    }
    p.Point(U(r, 0.69f, 0.5f));
    p.Stroke(color, side * 0.09f, false);
    p.Clear();
    // The left post is a stroke of its own that meets the arc's first point at 0.66.
    p.Point(U(r, 0.31f, 0.5f));
    p.Point(U(r, 0.31f, 0.66f));
    p.Stroke(color, side * 0.09f, false);
    // The body's top is at 0.56 while both posts reach down to 0.5, so painting it after the
    // shackle hides their ends.
    RoundPart(p, r, 0.2f, 0.1f, 0.6f, 0.46f, side * 0.08f);
    p.Fill(color, true);
    RoundPart(p, r, 0.46f, 0.2f, 0.08f, 0.18f, side * 0.03f);
    p.Fill(Dark(color), true);
}

// A cog: twelve teeth round a rim, with a hole.
void DrawGear(UiPen& p, const Rect& r, const Vec4& color) {
    const Vec2 c = r.center();
    p.Clear();
    p.Point(c);
    // The points are 7.5 degrees apart, and point 48 falls on point 0, which closes the rim.
    for (int i = 0; i <= 48; ++i) {
        const float a = static_cast<float>(i) * kPi / 24.0f;
        // The radius changes every two points: 0 and 1 are out, 2 and 3 in, 4 and 5 out again.
        // Forty-eight steps therefore give twelve teeth with as many gaps of equal angle.
        const float k = (i / 2) % 2 == 0 ? 0.48f : 0.36f;
        p.Point(c + Vec2(std::cos(a) * r.width * k, std::sin(a) * r.height * k));
    }
    p.Fill(color, false);
    p.Clear();
    // The hole is a dark disc of radius 0.16 of the side painted on top, not an opening in the
    // cog.
    p.Ellipse(Inset(r, Side(r) * 0.34f), 0.0f, 2.0f * kPi, 24, false);
    p.Fill(Dark(color), true);
}

// A loudspeaker and the waves it sends.
void DrawSpeaker(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    // The magnet and the cone are two quads that meet at x 0.3, since their joint outline would
    // bend inwards there.
    Path(p, r, {{0.1f, 0.38f}, {0.3f, 0.38f}, {0.3f, 0.62f}, {0.1f, 0.62f}});
    p.Fill(color, true);
    Path(p, r, {{0.3f, 0.38f}, {0.55f, 0.15f}, {0.55f, 0.85f}, {0.3f, 0.62f}});
    p.Fill(color, true);
    for (float k : {0.2f, 0.34f}) {
        p.Clear();
        // Here k is the wave's radius as a fraction of r, with the centre at (0.55, 0.5) in the
        // mouth of the cone. The arcs reach 54 degrees up and down, and their right edges lie at
        // 0.75 and 0.89.
        p.Ellipse({r.x + r.width * (0.55f - k), r.y + r.height * (0.5f - k), r.width * 2.0f * k, r.height * 2.0f * k},
                  -0.3f * kPi, 0.3f * kPi, 10, false);
        p.Stroke(color, side * 0.07f, false);
    }
}

// A pair of quavers.
void DrawNote(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    for (float x : {0.18f, 0.58f}) {
        p.Clear();
        p.Ellipse({r.x + r.width * x, r.y + r.height * 0.12f, r.width * 0.26f, r.height * 0.2f}, 0.0f, 2.0f * kPi, 16, false);
        p.Fill(color, true);
    }
    // One open stroke makes the left stem, the rising beam and the right stem. The stems start at
    // 0.22, the height of the heads' centres, and stand just inside the heads' right edges.
    Path(p, r, {{0.42f, 0.22f}, {0.42f, 0.84f}, {0.82f, 0.92f}, {0.82f, 0.22f}});
    p.Stroke(color, side * 0.08f, false);
}

// A phone that shakes.
void DrawVibrate(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    RoundPart(p, r, 0.32f, 0.1f, 0.36f, 0.8f, side * 0.06f);
    p.Stroke(color, side * 0.08f, true);
    for (float x : {0.12f, 0.8f}) {
        // Each zigzag is 0.08 wide; the left runs from 0.12 and the right up to 0.88, so they
        // stand equally far from the phone.
        Path(p, r, {{x, 0.3f}, {x + 0.08f, 0.4f}, {x, 0.5f}, {x + 0.08f, 0.6f}, {x, 0.7f}});
        p.Stroke(color, side * 0.05f, false);
    }
}

// The frame round a chosen card.
void DrawOutline(UiPen& p, const Rect& r, const Vec4& color) {
    p.Clear();
    // An inset of 3 under a 6-unit stroke keeps the frame's outer edge on r. The radius follows
    // the same rule as DrawCard, so the frame's corners suit the card's.
    p.RoundRect(Inset(r, 3.0f), std::min(T::kCardRounding, Side(r) * 0.2f));
    p.Stroke(color, 6.0f, true);
}

// Main menu: the profile's avatars. Each is a face on a coloured disc; the glyph's colour is
// the disc, so an avatar reads at a glance even at the size of the menu's profile button.
constexpr Vec4 kSkin{0.98f, 0.80f, 0.64f, 1.0f};
// The alpha of 1 in these skin and hair colours is replaced by the glyph's alpha when they are
// painted.
constexpr Vec4 kSkinDark{0.70f, 0.48f, 0.33f, 1.0f};
constexpr Vec4 kHairDark{0.22f, 0.15f, 0.10f, 1.0f};

// An ellipse over a part of r: from unit point (ux, uy), uw by uh of it.
void EllipsePart(UiPen& p, const Rect& r, float ux, float uy, float uw, float uh) {
    // The point given is the box's lower left corner and not the centre: 0.26 with a width of 0.48
    // is centred on 0.5.
    p.Clear();
    p.Ellipse({r.x + r.width * ux, r.y + r.height * uy, r.width * uw, r.height * uh}, 0.0f, 2.0f * kPi, 32, false);
}

void AvatarDisc(UiPen& p, const Rect& r, const Vec4& color) {
    // The disc covers all of r, so an avatar has to paint it before the hair, hat and face.
    p.Clear();
    p.Ellipse(r, 0.0f, 2.0f * kPi, 48, false);
    p.Fill(color, true);
    p.Stroke(WithAlpha(T::kLight, 0.9f * color.w), Side(r) * 0.045f, true);
}

// The face, with eyes, cheeks and a smile; `skin` its colour.
void AvatarFace(UiPen& p, const Rect& r, const Vec4& skin, float alpha) {
    // Parts are laid from the skin outwards. The face ends at 0.72, which leaves room for a cap or
    // hair above; whatever should cover the forehead is painted after this call, whatever should
    // frame the face before it.
    const float side = Side(r);
    EllipsePart(p, r, 0.26f, 0.16f, 0.48f, 0.56f);
    p.Fill(WithAlpha(skin, alpha), true);
    for (float x : {0.38f, 0.62f}) {
        // Here x is the eye's centre, so half of its width is taken off; the cheek below shares
        // that centre.
        EllipsePart(p, r, x - 0.035f, 0.43f, 0.07f, 0.08f);
        p.Fill(Vec4(0.12f, 0.12f, 0.16f, alpha), true);
        EllipsePart(p, r, x - 0.05f, 0.3f, 0.1f, 0.06f);
        p.Fill(Vec4(0.95f, 0.45f, 0.45f, 0.35f * alpha), true);
    }
    p.Clear();
    // The arc runs from 207 to 333 degrees, the lower part of its ellipse, so its ends turn up
    // into a smile.
    p.Ellipse({r.x + r.width * 0.4f, r.y + r.height * 0.26f, r.width * 0.2f, r.height * 0.16f}, 1.15f * kPi,
              1.85f * kPi, 12, false);
    p.Stroke(Vec4(0.55f, 0.2f, 0.2f, alpha), side * 0.03f, false);
}

// A driver's cap with a gold badge.
void DrawAvatarDriver(UiPen& p, const Rect& r, const Vec4& color) {
    AvatarDisc(p, r, color);
    AvatarFace(p, r, kSkin, color.w);
    const Vec4 cap{0.12f, 0.18f, 0.36f, color.w};
    // The cap starts at 0.62, below the top of the face at 0.72, so it sits on the head instead of
    // floating over it.
    Path(p, r, {{0.2f, 0.62f}, {0.8f, 0.62f}, {0.76f, 0.8f}, {0.5f, 0.86f}, {0.24f, 0.8f}});
    p.Fill(cap, true);
    // The peak reaches from 0.57 to 0.64 and covers the cap's lower edge.
    RoundPart(p, r, 0.22f, 0.57f, 0.56f, 0.07f, Side(r) * 0.03f);
    p.Fill(Vec4(0.06f, 0.08f, 0.14f, color.w), true);
    // This centres the badge at (0.5, 0.72), on the front of the cap.
    EllipsePart(p, r, 0.45f, 0.67f, 0.1f, 0.1f);
    p.Fill(WithAlpha(T::kGold, color.w), true);
}

// A racing helmet with its visor up.
void DrawAvatarRacer(UiPen& p, const Rect& r, const Vec4& color) {
    AvatarDisc(p, r, color);
    p.Clear();
    // The shell must come before the face, which is then painted into it as though seen through
    // the opening.
    p.Ellipse({r.x + r.width * 0.18f, r.y + r.height * 0.12f, r.width * 0.64f, r.height * 0.72f}, 0.0f, 2.0f * kPi,
              40, false);
    p.Fill(Vec4(0.96f, 0.96f, 0.98f, color.w), true);
    // The stripe crosses the whole helmet, but the face painted next hides its middle, so it shows
    // only at the sides.
    Path(p, r, {{0.2f, 0.6f}, {0.8f, 0.6f}, {0.78f, 0.66f}, {0.22f, 0.66f}});
    p.Fill(Vec4(0.92f, 0.22f, 0.18f, color.w), true);
    // The smaller rectangle shrinks the face to leave a band of shell round it: in a 100-unit
    // square the face spans about 30 to 70 and the shell 18 to 82.
    AvatarFace(p, Inset(r, Side(r) * 0.08f), kSkinDark, color.w);
    // The visor lies across the forehead, clear of the eyes, and at 85% it lets a little of the
    // face through.
    RoundPart(p, r, 0.26f, 0.62f, 0.48f, 0.1f, Side(r) * 0.04f);
    p.Fill(Vec4(0.15f, 0.2f, 0.3f, 0.85f * color.w), true);
}

// Sunglasses and a crest of hair.
void DrawAvatarCool(UiPen& p, const Rect& r, const Vec4& color) {
    AvatarDisc(p, r, color);
    // Three peaks with notches at 0.72, the height of the top of the face. The hair goes under the
    // face, so its straight base at 0.58 stays hidden.
    Path(p, r, {{0.26f, 0.58f}, {0.3f, 0.82f}, {0.4f, 0.72f}, {0.5f, 0.9f}, {0.6f, 0.72f}, {0.7f, 0.82f}, {0.74f, 0.58f}});
    p.Fill(Vec4(0.98f, 0.72f, 0.12f, color.w), false);
    AvatarFace(p, r, kSkin, color.w);
    for (float x : {0.29f, 0.51f}) {
        // The lenses span 0.29 to 0.49 and 0.51 to 0.71 across and 0.4 to 0.52 up, which covers
        // the eyes drawn by AvatarFace. They have to move if the eyes do.
        RoundPart(p, r, x, 0.4f, 0.2f, 0.12f, Side(r) * 0.04f);
        p.Fill(Vec4(0.08f, 0.08f, 0.1f, color.w), true);
    }
    // The bridge closes the gap of 0.02 between the lenses and overlaps both.
    RoundPart(p, r, 0.45f, 0.45f, 0.1f, 0.03f, 0.0f);
    p.Fill(Vec4(0.08f, 0.08f, 0.1f, color.w), true);
}

// Long hair with a bow.
void DrawAvatarPigtails(UiPen& p, const Rect& r, const Vec4& color) {
    AvatarDisc(p, r, color);
    const Vec4 hair = WithAlpha(kHairDark, color.w);
    // The hair behind the head is larger than the face on every side and goes first, so it remains
    // as a border.
    EllipsePart(p, r, 0.2f, 0.14f, 0.6f, 0.66f);
    p.Fill(hair, true);
    for (float x : {0.1f, 0.72f}) {
        EllipsePart(p, r, x, 0.22f, 0.18f, 0.3f);
        p.Fill(hair, true);
    }
    AvatarFace(p, r, kSkin, color.w);
    // The fringe comes after the face to lie on the forehead. Its lower edge rises to 0.74 in the
    // middle and falls to 0.6 at the temples, which parts the hair.
    Path(p, r, {{0.27f, 0.6f}, {0.5f, 0.74f}, {0.73f, 0.6f}, {0.7f, 0.76f}, {0.5f, 0.82f}, {0.3f, 0.76f}});
    p.Fill(hair, false);
    for (float turn : {0.0f, 180.0f}) {
        Path(p, r, {{0.66f, 0.8f}, {0.8f, 0.88f}, {0.8f, 0.72f}});
        // Both halves of the bow are one triangle turned about the knot at (0.66, 0.8). The half
        // turn puts the second one's far corners at x 0.52 in a square.
        p.Rotate(U(r, 0.66f, 0.8f), turn);
        p.Fill(Vec4(0.95f, 0.3f, 0.55f, color.w), true);
    }
}

// Main menu: starting over, a circling arrow.
void DrawReset(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    p.Clear();
    // The arc covers 63 to 351 degrees, which leaves a gap of 72 degrees at the right, mostly
    // above the middle.
    p.Ellipse(Inset(r, side * 0.18f), 0.35f * kPi, 1.95f * kPi, 24, false);
    p.Stroke(color, side * 0.12f, false);
    // The arc's 63 degree end lies near (0.65, 0.78) in a square, by the back edge of this head.
    // The head points right, so the arrow circles clockwise.
    Path(p, r, {{0.62f, 0.98f}, {0.62f, 0.6f}, {0.92f, 0.79f}});
    p.Fill(color, true);
}

// Daily reward: a present, its box under a lid, a ribbon over both and a bow on top.
void DrawGift(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    const Vec4 ribbon{1.0f, 0.84f, 0.25f, color.w};
    RoundPart(p, r, 0.14f, 0.06f, 0.72f, 0.5f, side * 0.05f);
    p.Fill(color, true);
    // The lid is wider than the box and starts at 0.54, just under the box's top at 0.56, so no
    // seam shows.
    RoundPart(p, r, 0.08f, 0.54f, 0.84f, 0.18f, side * 0.04f);
    p.Fill(Scaled(color, 1.15f), true);
    // The ribbon rises from the box's foot at 0.06 to the lid's top at 0.72, so it has to follow
    // both.
    RoundPart(p, r, 0.43f, 0.06f, 0.14f, 0.66f, 0.0f);
    p.Fill(ribbon, true);
    for (float x : {0.2f, 0.5f}) {
        p.Clear();
        // In a square the loops span 0.2 to 0.5 and 0.5 to 0.8 and meet above the ribbon.
        p.Ellipse({r.x + r.width * x, r.y + r.height * 0.7f, side * 0.3f, side * 0.22f}, 0.0f, 2.0f * kPi, 20, false);
        p.Stroke(ribbon, side * 0.07f, true);
    }
}

// Mode, environment and level selection.

// Two lanes running the same way: a dashed divider between two arrows up.
void DrawOneWay(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    for (float y : {0.08f, 0.38f, 0.68f}) {
        RoundPart(p, r, 0.47f, y, 0.06f, 0.2f, side * 0.02f);
        p.Fill(WithAlpha(color, 0.55f * color.w), true);
    }
    for (float x : {0.24f, 0.76f}) {
        // The shaft ends at 0.63 and the head starts at 0.6; the small overlap joins them without
        // a seam.
        RoundPart(p, r, x - 0.07f, 0.08f, 0.14f, 0.55f, side * 0.03f);
        p.Fill(color, true);
        Path(p, r, {{x, 0.94f}, {x - 0.2f, 0.6f}, {x + 0.2f, 0.6f}});
        p.Fill(color, true);
    }
}

// Traffic both ways: an arrow up, an arrow down, the double centre line between them.
void DrawTwoWay(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    for (float x : {0.455f, 0.515f}) {
        // The lines span 0.455 to 0.485 and 0.515 to 0.545, evenly about the middle.
        RoundPart(p, r, x, 0.06f, 0.03f, 0.88f, 0.0f);
        p.Fill(Vec4(1.0f, 0.8f, 0.2f, color.w), true);
    }
    RoundPart(p, r, 0.15f, 0.08f, 0.14f, 0.55f, side * 0.03f);
    p.Fill(color, true);
    Path(p, r, {{0.22f, 0.94f}, {0.02f, 0.6f}, {0.42f, 0.6f}});
    p.Fill(color, true);
    // This is the left arrow turned half round: its shaft runs from 0.37 to 0.92, that is 1 - 0.63
    // to 1 - 0.08, and its head points down to 0.06.
    RoundPart(p, r, 0.71f, 0.37f, 0.14f, 0.55f, side * 0.03f);
    p.Fill(color, true);
    Path(p, r, {{0.78f, 0.06f}, {0.98f, 0.4f}, {0.58f, 0.4f}});
    p.Fill(color, true);
}

// A stopwatch: its face with ticks and a hand, the crown on top and the button beside it.
void DrawStopwatch(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    // The face takes the lower 80% of r and leaves the rest to the crown, so the dial's centre is
    // at 0.4 of the height and not at r's own centre.
    const Rect face{r.x + r.width * 0.1f, r.y, r.width * 0.8f, r.height * 0.8f};
    RoundPart(p, r, 0.42f, 0.8f, 0.16f, 0.1f, side * 0.02f);
    p.Fill(color, true);
    RoundPart(p, r, 0.34f, 0.88f, 0.32f, 0.08f, side * 0.03f);
    p.Fill(color, true);
    Path(p, r, {{0.78f, 0.74f}, {0.86f, 0.82f}, {0.92f, 0.76f}, {0.84f, 0.68f}});
    p.Fill(color, true);
    p.Clear();
    p.Ellipse(face, 0.0f, 2.0f * kPi, 44, false);
    // A 16% tint lets the background show through the face, while the rim is stroked in the full
    // colour.
    p.Fill(WithAlpha(color, 0.16f * color.w), true);
    p.Stroke(color, side * 0.08f, true);
    const Vec2 c = face.center();
    const float radius = Side(face) * 0.5f;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6.0f;
        const Vec2 dir{std::cos(a), std::sin(a)};
        p.Clear();
        p.Point(c + dir * radius * 0.62f);
        p.Point(c + dir * radius * 0.76f);
        // The ticks are 30 degrees apart, and every third one, at twelve, three, six and nine, is
        // twice as thick.
        p.Stroke(color, side * (i % 3 == 0 ? 0.05f : 0.025f), false);
    }
    p.Clear();
    p.Point(c);
    // The hand points a little past one o'clock and is about 0.65 of the radius long. The hub is
    // painted after it to cover its inner end.
    p.Point(c + Vec2(0.5f, 0.7f) * radius * 0.75f);
    p.Stroke(T::kRed, side * 0.06f, false);
    p.Clear();
    p.Ellipse({c.x - side * 0.05f, c.y - side * 0.05f, side * 0.1f, side * 0.1f}, 0.0f, 2.0f * kPi, 12, false);
    p.Fill(color, true);
}

// A passenger waiting at a stop: the sign on its pole, the kerb and the figure beside it.
void DrawPassengerStop(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    RoundPart(p, r, 0.02f, 0.02f, 0.96f, 0.07f, side * 0.02f);
    p.Fill(WithAlpha(color, 0.6f * color.w), true);
    // The pole stands on the kerb's top at 0.09 and runs up into the sign, which is painted over
    // its end. Pole, sign and the mark on the sign all centre on x 0.225.
    RoundPart(p, r, 0.2f, 0.09f, 0.05f, 0.62f, 0.0f);
    p.Fill(color, true);
    p.Clear();
    p.Ellipse({r.x + r.width * 0.06f, r.y + r.height * 0.62f, r.width * 0.33f, r.height * 0.33f}, 0.0f, 2.0f * kPi,
              32, false);
    p.Fill(T::kAccent, true);
    p.Stroke(color, side * 0.04f, true);
    RoundPart(p, r, 0.145f, 0.735f, 0.16f, 0.1f, side * 0.02f);
    p.Fill(Vec4(0.12f, 0.15f, 0.25f, color.w), true);
    // The passenger: head, body, legs, and a bag in hand.
    p.Clear();
    p.Ellipse({r.x + r.width * 0.57f, r.y + r.height * 0.7f, r.width * 0.17f, r.height * 0.17f}, 0.0f, 2.0f * kPi, 24,
              false);
    p.Fill(color, true);
    RoundPart(p, r, 0.53f, 0.34f, 0.25f, 0.34f, side * 0.08f);
    p.Fill(color, true);
    for (float x : {0.56f, 0.68f}) {
        // The legs also start on the kerb at 0.09 and reach 0.39, a little into the body, which
        // begins at 0.34.
        RoundPart(p, r, x, 0.09f, 0.09f, 0.3f, side * 0.03f);
        p.Fill(color, true);
    }
    RoundPart(p, r, 0.8f, 0.2f, 0.14f, 0.18f, side * 0.03f);
    p.Fill(T::kAccent, true);
}

// A police car from the side with its light bar, red and blue.
void DrawPoliceCar(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    // The cabin starts at 0.5, below the body's top at 0.54, so the two blend into one shape.
    RoundPart(p, r, 0.28f, 0.5f, 0.44f, 0.26f, side * 0.08f);
    p.Fill(color, true);
    RoundPart(p, r, 0.03f, 0.24f, 0.94f, 0.3f, side * 0.08f);
    p.Fill(color, true);
    RoundPart(p, r, 0.03f, 0.33f, 0.94f, 0.08f, 0.0f);
    p.Fill(Vec4(0.14f, 0.26f, 0.62f, color.w), true);
    for (float x : {0.33f, 0.52f}) {
        RoundPart(p, r, x, 0.55f, 0.15f, 0.15f, side * 0.02f);
        p.Fill(Vec4(0.55f, 0.78f, 0.95f, color.w), true);
    }
    // The lamps rest on the cabin's roof at 0.76 and meet at the middle of the car.
    RoundPart(p, r, 0.38f, 0.76f, 0.12f, 0.08f, side * 0.02f);
    p.Fill(Vec4(0.95f, 0.2f, 0.2f, color.w), true);
    RoundPart(p, r, 0.5f, 0.76f, 0.12f, 0.08f, side * 0.02f);
    p.Fill(Vec4(0.2f, 0.45f, 1.0f, color.w), true);
    for (float x : {0.24f, 0.76f}) {
        p.Clear();
        p.Ellipse({r.x + r.width * x - side * 0.11f, r.y + r.height * 0.12f, side * 0.22f, side * 0.22f}, 0.0f,
                  2.0f * kPi, 20, false);
        p.Fill(Dark(color), true);
        p.Clear();
        // The hubcap is 0.1 of the side across in a 0.22 tyre, so an offset of (0.22 - 0.1) / 2 =
        // 0.06 centres it.
        p.Ellipse({r.x + r.width * x - side * 0.05f, r.y + r.height * 0.12f + side * 0.06f, side * 0.1f, side * 0.1f},
                  0.0f, 2.0f * kPi, 12, false);
        p.Fill(Scaled(color, 0.75f), true);
    }
}

// A level not open yet: a sunk navy tile with a padlock. ("locked" names the padlock itself.)
void DrawLockedTile(UiPen& p, const Rect& r, const Vec4& color) {
    // This is the rule DrawButton uses, so locked and open tiles of one size have the same
    // corners.
    const float radius = std::min(T::kMaxRounding, Side(r) * T::kButtonRounding);
    p.Clear();
    p.RoundRect(r, radius);
    p.Fill(WithAlpha(T::kTrack, 0.95f * color.w), true);
    p.Stroke(WithAlpha(T::kCardBorder, 0.8f * color.w), 3.0f, true);
    // The colour passed in tints only the padlock; the tile keeps its own, apart from the alpha.
    // The entry is not marked square, so the lock gets a square cut from r to keep its shape on a
    // wide tile.
    DrawLock(p, Inset(Square(r), Side(r) * 0.2f), color);
}

// Sky from its horizon up: strips of the colour that thin out towards the zenith, over a sky
// filled with the zenith's colour.
void DrawHaze(UiPen& p, const Rect& r, const Vec4& color) {
    constexpr int kStrips = 10;
    // The horizon itself in the full colour.
    p.Clear();
    p.RoundRect({r.x, r.y, r.width, r.height * 0.08f}, 0.0f);
    p.Fill(color, true);
    // The strips all start at the bottom and get shorter, so they pile up there. With an opaque
    // colour one strip covers 22% at the top, while ten layers near the bottom cover 1 - 0.78^10,
    // about 92%.
    for (int i = 0; i < kStrips; ++i) {
        const float t = static_cast<float>(i) / kStrips;
        p.Clear();
        p.RoundRect({r.x, r.y, r.width, r.height * (1.0f - t)}, 0.0f);
        p.Fill(WithAlpha(color, color.w * 0.22f), true);
    }
}

// The road ahead to the horizon over the ground (the colour): shoulders, edges and a dashed centre.
void DrawRoadView(UiPen& p, const Rect& r, const Vec4& color) {
    p.Clear();
    p.RoundRect(r, 0.0f);
    p.Fill(color, true);
    const Vec4 asphalt{0.24f, 0.25f, 0.28f, color.w};
    // The shoulders go under the asphalt and show as strips that narrow from 0.06 of the width at
    // the near edge to 0.015 at the horizon.
    Path(p, r, {{0.06f, 0.0f}, {0.94f, 0.0f}, {0.55f, 1.0f}, {0.45f, 1.0f}});
    p.Fill(Vec4(0.55f, 0.53f, 0.5f, color.w), true);
    Path(p, r, {{0.12f, 0.0f}, {0.88f, 0.0f}, {0.535f, 1.0f}, {0.465f, 1.0f}});
    p.Fill(asphalt, true);
    const Vec4 paint{0.96f, 0.96f, 0.96f, color.w};
    for (float side : {-1.0f, 1.0f}) {
        // The edge lines run from 0.36 off the centre to 0.03, staying just inside the asphalt's
        // 0.38 and 0.035.
        Path(p, r, {{0.5f + side * 0.36f, 0.0f}, {0.5f + side * 0.03f, 1.0f}});
        p.Stroke(paint, 3.0f, false);
    }
    for (float y : {0.04f, 0.42f, 0.7f, 0.88f}) {
        // Dashes shrink with distance: the nearest is about 0.21 of the height long, the farthest
        // about 0.026. The half-width has a constant part of 0.004 so far dashes do not vanish.
        const float h = 0.22f * (1.0f - y);
        const float w = 0.018f * (1.0f - y) + 0.004f;
        Path(p, r, {{0.5f - w, y}, {0.5f + w, y}, {0.5f + w * 0.8f, y + h}, {0.5f - w * 0.8f, y + h}});
        p.Fill(paint, true);
    }
}

// Round trees on rolling hills.
void DrawGreenlandScenery(UiPen& p, const Rect& r, const Vec4& color) {
    for (float x : {0.0f, 0.42f}) {
        p.Clear();
        // The ellipse's centre lies on r's bottom edge, so its upper half is a hill 0.4 of the
        // height tall with a flat foot.
        p.Ellipse({r.x + r.width * x, r.y - r.height * 0.4f, r.width * 0.58f, r.height * 0.8f}, 0.0f, kPi, 24, false);
        p.Fill(Scaled(color, 0.8f), true);
    }
    for (const Vec2& t : {Vec2{0.12f, 0.0f}, Vec2{0.3f, 0.1f}, Vec2{0.74f, 0.05f}, Vec2{0.9f, 0.0f}}) {
        // Each point is the foot of a tree. The trunk is 0.4 tall and the crown begins 0.3 above
        // the foot, so the two overlap.
        RoundPart(p, r, t.x - 0.015f, t.y, 0.03f, 0.4f, 0.0f);
        p.Fill(Vec4(0.4f, 0.27f, 0.15f, color.w), true);
        p.Clear();
        p.Ellipse({r.x + r.width * (t.x - 0.08f), r.y + r.height * (t.y + 0.3f), r.width * 0.16f, r.height * 0.5f},
                  0.0f, 2.0f * kPi, 20, false);
        p.Fill(color, true);
    }
}

// White peaks behind snowy pines.
void DrawSnowScenery(UiPen& p, const Rect& r, const Vec4& color) {
    const Vec4 rock{0.56f, 0.62f, 0.72f, color.w};
    Path(p, r, {{0.0f, 0.0f}, {0.22f, 0.78f}, {0.45f, 0.0f}});
    p.Fill(rock, true);
    Path(p, r, {{0.3f, 0.0f}, {0.62f, 0.95f}, {0.95f, 0.0f}});
    p.Fill(rock, true);
    // The caps' lower corners lie on the slopes: the first peak's left side is at x 0.15 when it
    // reaches 0.53. Moving a peak means working out its cap anew.
    Path(p, r, {{0.15f, 0.53f}, {0.22f, 0.78f}, {0.29f, 0.53f}});
    p.Fill(color, true);
    Path(p, r, {{0.52f, 0.65f}, {0.62f, 0.95f}, {0.72f, 0.65f}});
    p.Fill(color, true);
    const Vec4 pine{0.12f, 0.32f, 0.24f, color.w};
    for (float x : {0.08f, 0.2f, 0.8f, 0.93f})
        for (int tier = 0; tier < 2; ++tier) {
            // The upper tier starts 0.12 above the lower one, whose tip is 0.22 above its base, so
            // the tiers overlap into one tree.
            const float y = 0.02f + 0.12f * static_cast<float>(tier);
            Path(p, r, {{x - 0.06f, y}, {x, y + 0.22f}, {x + 0.06f, y}});
            p.Fill(pine, true);
            Path(p, r, {{x - 0.025f, y + 0.13f}, {x, y + 0.22f}, {x + 0.025f, y + 0.13f}});
            p.Fill(color, true);
        }
}

// A skyline of towers with lit windows.
void DrawCityScenery(UiPen& p, const Rect& r, const Vec4& color) {
    // Each row is a tower's left edge, width and height as fractions of r. Most neighbours touch
    // or nearly touch, with later towers painted over earlier ones.
    static constexpr float kTowers[][3] = {{0.0f, 0.14f, 0.5f},  {0.13f, 0.12f, 0.8f}, {0.26f, 0.1f, 0.4f},
                                           {0.37f, 0.13f, 0.95f}, {0.52f, 0.1f, 0.6f}, {0.63f, 0.14f, 0.75f},
                                           {0.78f, 0.1f, 0.45f},  {0.88f, 0.12f, 0.68f}};
    int n = 0;
    for (const auto& t : kTowers) {
        // Alternating two shades keeps neighbouring towers apart.
        const Vec4 wall = Scaled(color, n++ % 2 == 0 ? 1.0f : 0.82f);
        RoundPart(p, r, t[0], 0.0f, t[1], t[2], 0.0f);
        p.Fill(wall, true);
        // The limits keep windows off the roof and the right wall. The first tower, 0.14 wide and
        // 0.5 high, gets rows at 0.08, 0.2 and 0.32 and columns at 0.025 and 0.07, six windows in
        // all.
        for (float y = 0.08f; y < t[2] - 0.08f; y += 0.12f)
            for (float x = t[0] + 0.025f; x < t[0] + t[1] - 0.03f; x += 0.045f) {
                RoundPart(p, r, x, y, 0.022f, 0.05f, 0.0f);
                p.Fill(Vec4(1.0f, 0.88f, 0.55f, 0.85f * color.w), true);
            }
    }
}

// Dunes, a cactus and the sun low over them.
void DrawDesertScenery(UiPen& p, const Rect& r, const Vec4& color) {
    const float side = Side(r);
    p.Clear();
    // The sun takes both dimensions from the side, so it stays round on a wide strip of scenery.
    p.Ellipse({r.x + r.width * 0.7f, r.y + r.height * 0.45f, side * 0.32f, side * 0.32f}, 0.0f, 2.0f * kPi, 24, false);
    p.Fill(Vec4(1.0f, 0.9f, 0.6f, 0.9f * color.w), true);
    for (float x : {0.0f, 0.4f}) {
        p.Clear();
        p.Ellipse({r.x + r.width * x, r.y - r.height * 0.25f, r.width * 0.6f, r.height * 0.6f}, 0.0f, kPi, 24, false);
        // The second dune overlaps the first and takes the full colour; the one behind is slightly
        // darker, which separates them.
        p.Fill(x > 0.0f ? color : Scaled(color, 0.9f), true);
    }
    const Vec4 cactus{0.3f, 0.52f, 0.25f, color.w};
    RoundPart(p, r, 0.22f, 0.0f, 0.05f, 0.5f, side * 0.02f);
    p.Fill(cactus, true);
    RoundPart(p, r, 0.15f, 0.18f, 0.04f, 0.2f, side * 0.02f);
    p.Fill(cactus, true);
    // This bar joins the left arm to the trunk: it ends at 0.24, inside the trunk's 0.22 to 0.27.
    // The bar at 0.25 does the same for the right arm.
    RoundPart(p, r, 0.15f, 0.18f, 0.09f, 0.04f, 0.0f);
    p.Fill(cactus, true);
    RoundPart(p, r, 0.3f, 0.26f, 0.04f, 0.16f, side * 0.02f);
    p.Fill(cactus, true);
    RoundPart(p, r, 0.25f, 0.26f, 0.09f, 0.04f, 0.0f);
    p.Fill(cactus, true);
}

constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// In matching order; see UiGlyphs::All. The first row is the plain rectangle, which no word selects.
constexpr Glyph kGlyphs[] = {
    {.name = "rect", .words = "", .color = kWhite, .draw = DrawRect},
    {.name = "button", .words = "button", .color = T::kAccent, .draw = DrawButton, .bevel = true},
    {.name = "card", .words = "card, box, window, dialog, popup, frame", .color = T::kCard, .draw = DrawCard},
    {.name = "track", .words = "track, bar bg", .color = T::kTrack, .draw = DrawPill},
    {.name = "fill", .words = "fill, bar", .color = T::kAccent, .draw = DrawPill},
    {.name = "knob", .words = "handle, knob", .color = T::kLight, .draw = DrawKnob, .radial = RadialCut::Disc,
     .square = true},
    {.name = "needle", .words = "needle", .color = T::kRed, .draw = DrawNeedle},
    {.name = "dial_redline", .words = "rpm", .color = T::kCard, .draw = DrawDialRedline, .radial = RadialCut::Disc,
     .square = true},
    {.name = "dial", .words = "dial, gauge", .color = T::kCard, .draw = DrawDial, .radial = RadialCut::Disc,
     .square = true},
    {.name = "cracks", .words = "broken, glass, crack", .color = kWhite, .draw = DrawCracks},
    {.name = "mirror", .words = "rear view, mirror", .color = {0.16f, 0.2f, 0.28f, 0.9f}, .draw = DrawMirror},
    {.name = "coin", .words = "coin", .color = T::kGold, .draw = DrawCoin, .radial = RadialCut::Disc, .square = true,
     .plate = true},
    {.name = "clock", .words = "clock, timer", .color = T::kLight, .draw = DrawClock, .radial = RadialCut::Disc,
     .square = true, .plate = true},
    {.name = "wheel", .words = "steering, wheel", .color = {0.16f, 0.17f, 0.20f, 0.92f}, .draw = DrawWheel,
     .radial = RadialCut::Disc, .square = true, .plate = true},
    {.name = "ring", .words = "ring", .color = T::kLight, .draw = DrawRing, .radial = RadialCut::Ring},
    {.name = "circle", .words = "circle, round, dot", .color = T::kCard, .draw = DrawCircle, .radial = RadialCut::Disc},
    {.name = "arrow_left", .words = "steer left, arrow left", .color = T::kLight, .draw = DrawArrowLeft, .square = true,
     .plate = true},
    {.name = "arrow_right", .words = "steer right, arrow right", .color = T::kLight, .draw = DrawArrowRight,
     .square = true, .plate = true},
    {.name = "arrow_up", .words = "arrow up", .color = T::kLight, .draw = DrawArrowUp, .square = true, .plate = true},
    {.name = "arrow_down", .words = "arrow down", .color = T::kLight, .draw = DrawArrowDown, .square = true,
     .plate = true},
    {.name = "pause", .words = "pause", .color = T::kLight, .draw = DrawPause, .square = true, .plate = true},
    {.name = "play", .words = "play, resume", .color = T::kLight, .draw = DrawPlay, .square = true, .plate = true},
    {.name = "check", .words = "check, tick, selected", .color = {0.30f, 0.85f, 0.40f, 1.0f}, .draw = DrawCheck,
     .square = true, .plate = true},
    {.name = "cross", .words = "close, cross", .color = T::kLight, .draw = DrawCross, .square = true, .plate = true},
    {.name = "heart", .words = "heart, life", .color = {0.93f, 0.25f, 0.30f, 1.0f}, .draw = DrawHeart, .square = true,
     .plate = true},
    {.name = "star", .words = "star", .color = T::kGold, .draw = DrawStar, .square = true, .plate = true},
    {.name = "horn", .words = "horn", .color = T::kLight, .draw = DrawHorn, .square = true, .plate = true},
    {.name = "lane_change", .words = "lane", .color = T::kLight, .draw = DrawLaneChange, .square = true, .plate = true},
    {.name = "brake", .words = "brake", .color = T::kLight, .draw = DrawBrake, .square = true, .plate = true},
    {.name = "bus", .words = "bus", .color = T::kAccent, .draw = DrawBus, .square = true, .plate = true},
    {.name = "touch_arrows", .words = "touch", .color = T::kLight, .draw = DrawTouchArrows, .square = true,
     .plate = true},
    {.name = "phone_tilt", .words = "tilt", .color = T::kLight, .draw = DrawPhoneTilt, .square = true, .plate = true},
    // The menus' icons.
    {.name = "lock", .words = "lock, locked, padlock", .color = T::kLight, .draw = DrawLock, .square = true},
    {.name = "gear", .words = "settings, gear", .color = T::kLight, .draw = DrawGear, .square = true, .plate = true},
    {.name = "speaker", .words = "sound, speaker", .color = T::kLight, .draw = DrawSpeaker, .square = true},
    {.name = "note", .words = "music, note", .color = T::kLight, .draw = DrawNote, .square = true},
    {.name = "vibrate", .words = "vibration, vibrate", .color = T::kLight, .draw = DrawVibrate, .square = true},
    {.name = "outline", .words = "outline, hover, highlight", .color = T::kGold, .draw = DrawOutline},
    // Main menu: starting over, and the profile's avatars.
    {.name = "reset", .words = "reset, restart", .color = T::kLight, .draw = DrawReset, .square = true, .plate = true},
    {.name = "avatar_driver", .words = "avatar driver", .color = {0.16f, 0.62f, 0.66f, 1.0f}, .draw = DrawAvatarDriver,
     .square = true},
    {.name = "avatar_racer", .words = "avatar racer", .color = {0.86f, 0.30f, 0.24f, 1.0f}, .draw = DrawAvatarRacer,
     .square = true},
    {.name = "avatar_cool", .words = "avatar cool", .color = {0.48f, 0.32f, 0.78f, 1.0f}, .draw = DrawAvatarCool,
     .square = true},
    {.name = "avatar_pigtails", .words = "avatar pigtails", .color = {0.30f, 0.68f, 0.34f, 1.0f},
     .draw = DrawAvatarPigtails, .square = true},
    // Daily reward panel.
    {.name = "gift", .words = "gift, present", .color = {0.86f, 0.24f, 0.30f, 1.0f}, .draw = DrawGift, .square = true,
     .plate = true},
    // Mode, environment and level selection.
    {.name = "one_way", .words = "one way", .color = T::kLight, .draw = DrawOneWay, .square = true},
    {.name = "two_way", .words = "two way", .color = T::kLight, .draw = DrawTwoWay, .square = true},
    {.name = "stopwatch", .words = "stopwatch", .color = T::kLight, .draw = DrawStopwatch, .square = true},
    {.name = "passenger_stop", .words = "passenger", .color = T::kLight, .draw = DrawPassengerStop, .square = true},
    {.name = "police_car", .words = "police", .color = T::kLight, .draw = DrawPoliceCar, .square = true},
    {.name = "unopened_tile", .words = "unopened", .color = {0.62f, 0.68f, 0.8f, 1.0f}, .draw = DrawLockedTile},
    {.name = "haze", .words = "haze", .color = T::kLight, .draw = DrawHaze},
    {.name = "road_view", .words = "road view", .color = {0.3f, 0.58f, 0.25f, 1.0f}, .draw = DrawRoadView},
    {.name = "greenland_scenery", .words = "greenland scenery", .color = {0.2f, 0.5f, 0.18f, 1.0f},
     .draw = DrawGreenlandScenery},
    {.name = "snow_scenery", .words = "snow scenery", .color = {0.96f, 0.97f, 1.0f, 1.0f}, .draw = DrawSnowScenery},
    {.name = "city_scenery", .words = "city scenery", .color = {0.5f, 0.55f, 0.62f, 1.0f}, .draw = DrawCityScenery},
    {.name = "desert_scenery", .words = "desert scenery", .color = {0.88f, 0.72f, 0.45f, 1.0f},
     .draw = DrawDesertScenery},
};

} // namespace

// The span views a constant table, so it stays valid while the program runs. Its order is the
// matching order, so a new entry's place matters as much as its words.
std::span<const Glyph> UiGlyphs::All() { return kGlyphs; }

// This relies on the rectangle staying the first entry of kGlyphs.
const Glyph& UiGlyphs::Plain() { return kGlyphs[0]; }

} // namespace engine
