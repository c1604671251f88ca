#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

#include <span>
#include <string_view>

namespace engine {

class UiPen;

// How a radial fill (the lane-change cooldown, clock dials) cuts a glyph: a pie of the circle
// around its whole box, a pie of its own disc, or an arc of its ring.
enum class RadialCut { Box, Disc, Ring };

// A shape the interface draws a sprite as. The game has no image files: a sprite name picks a
// glyph by the words it holds, and the glyph gives the palette colour (which the image's own
// colour, when not plain white, overrides) and how to draw it into a rectangle.
struct Glyph {
    std::string_view name;    // what tests and messages call it
    // The phrases that select it, comma separated; a phrase is one or more whole words of the
    // sprite name in a row ("steer left" is in "icon_steer_left", not in "steering_left").
    std::string_view words;
    Vec4 color{1.0f};
    void (*draw)(UiPen& pen, const Rect& r, const Vec4& color) = nullptr;
    RadialCut radial = RadialCut::Box;
    bool square = false;   // drawn at its own proportions whatever the rectangle
    bool plate = false;    // as a button's face it sits on a round plate
    bool bevel = false;    // stands on a bevel it sinks into when pressed
};

struct UiGlyphs {
    // Every glyph, in the order sprite names are matched: the first whose words a name holds
    // wins, so a "mirror_frame" is a card, not a mirror.
    static std::span<const Glyph> All();
    // The rectangle, for names that hold none of the words (panel, the empty name).
    static const Glyph& Plain();
};

} // namespace engine
