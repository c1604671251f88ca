#pragma once

#include "engine/math/Math.h"

#include <string_view>

namespace engine {

// The shapes the interface draws sprites as. The game has no image files: a sprite name picks
// a shape and a palette colour, and the image's colour (when not plain white) overrides it.
enum class SpriteShape {
    Rect,        // sharp when it fills its canvas (backdrops), else softly rounded
    Card,        // a dialog or panel box with a border
    Button,      // rounded, with a bevel it sinks into when pressed
    Track,       // the groove of a bar or slider
    Fill,        // the filled part of a bar
    Circle,      // an ellipse filling the rectangle
    Ring,        // a thick outline of an ellipse
    Knob,        // a slider handle: a disc with a rim
    Dial,        // a gauge face with ticks
    DialRedline, // ... and a red zone at the top of its range
    Needle,      // a dial pointer from its pivot to its top edge
    Mirror,      // dark glass
    Cracks,      // a cracked screen over everything
    // Glyphs: drawn square; as a button's face they sit on a round plate.
    Coin, Clock, Wheel, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Pause, Play, Check, Cross, Heart,
    Star, Horn, LaneChange, Brake, Bus, TouchArrows, PhoneTilt,
};

struct SpriteStyle {
    SpriteShape shape = SpriteShape::Rect;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};   // used when the image's own colour is plain white
    bool glyph() const { return shape >= SpriteShape::Coin; }
};

// The palette and measures every panel shares. Sprite names are matched by what they contain
// (lower case), first match in this order:
//   button · card box window dialog popup frame · slider_track track bar_bg · slider_fill fill
//   bar · handle knob · needle · dial_rpm rpm · dial gauge · broken glass crack · rear_view
//   mirror · coin · clock timer · steering wheel · ring · circle round dot · steer_left
//   arrow_left · steer_right arrow_right · arrow_up · arrow_down · pause · play resume ·
//   check tick selected · close cross · heart life · star · horn · lane · brake · bus · touch ·
//   tilt
// and everything else (panel, the empty name) is a rectangle.
struct UiTheme {
    static constexpr Vec4 kAccent{1.0f, 0.70f, 0.10f, 1.0f};      // amber: buttons, fills
    static constexpr Vec4 kAccentDark{0.72f, 0.42f, 0.02f, 1.0f}; // the bevel under a button
    static constexpr Vec4 kCard{0.11f, 0.15f, 0.25f, 0.94f};      // deep navy panels
    static constexpr Vec4 kCardBorder{0.30f, 0.40f, 0.62f, 1.0f};
    static constexpr Vec4 kPlate{0.10f, 0.13f, 0.22f, 0.82f};     // under a glyph used as a button
    static constexpr Vec4 kTrack{0.08f, 0.10f, 0.17f, 0.85f};
    static constexpr Vec4 kGold{1.0f, 0.82f, 0.20f, 1.0f};
    static constexpr Vec4 kLight{0.97f, 0.97f, 0.97f, 1.0f};
    static constexpr Vec4 kRed{0.92f, 0.22f, 0.18f, 1.0f};
    static constexpr Vec4 kShadow{0.0f, 0.0f, 0.0f, 0.45f};

    static constexpr float kButtonRounding = 0.32f;   // of the shorter side
    static constexpr float kMaxRounding = 28.0f;      // canvas units
    static constexpr float kCardRounding = 22.0f;
    static constexpr float kBevel = 6.0f;             // equal to UiWalker::kPressDepth
    static constexpr float kGlyphOnPlate = 0.6f;      // of the plate's size
    static constexpr float kMinTextPixels = 11.0f;    // smaller text would not read at a glance

    static SpriteStyle StyleFor(std::string_view sprite);
};

} // namespace engine
