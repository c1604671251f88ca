#pragma once

#include "engine/math/Math.h"

#include <string_view>

namespace engine {

struct Glyph;

// The palette and measures every panel shares, and which glyph (UiGlyphs) a sprite is drawn as.
struct UiTheme {
    static constexpr Vec4 kAccent{1.0f, 0.70f, 0.10f, 1.0f};      // amber: buttons, fills
    static constexpr Vec4 kAccentDark{0.72f, 0.42f, 0.02f, 1.0f}; // the bevel under a button
    static constexpr Vec4 kCard{0.11f, 0.15f, 0.25f, 0.94f};      // deep navy panels
    static constexpr Vec4 kCardBorder{0.30f, 0.40f, 0.62f, 1.0f};
    static constexpr Vec4 kPlate{0.10f, 0.13f, 0.22f, 0.82f};     // under a glyph used as a button
    static constexpr Vec4 kTrack{0.08f, 0.10f, 0.17f, 0.85f};
    static constexpr Vec4 kGold{1.0f, 0.82f, 0.20f, 1.0f};
    static constexpr Vec4 kLight{0.97f, 0.97f, 0.97f, 1.0f};
    static constexpr Vec4 kMuted{0.62f, 0.68f, 0.80f, 1.0f};      // secondary words, captions
    static constexpr Vec4 kDarkText{0.1f, 0.1f, 0.1f, 1.0f};      // words on an amber face
    static constexpr Vec4 kNight{0.05f, 0.06f, 0.10f, 1.0f};      // loading screens, backdrops
    static constexpr Vec4 kRed{0.92f, 0.22f, 0.18f, 1.0f};
    static constexpr Vec4 kShadow{0.0f, 0.0f, 0.0f, 0.45f};

    static constexpr float kButtonRounding = 0.32f;   // of the shorter side
    static constexpr float kMaxRounding = 28.0f;      // canvas units
    static constexpr float kCardRounding = 22.0f;
    static constexpr float kBevel = 6.0f;             // equal to UiWalker::kPressDepth
    static constexpr float kGlyphOnPlate = 0.6f;      // of the plate's size
    static constexpr float kMinTextPixels = 11.0f;    // smaller text would not read at a glance

    // The first glyph whose words the sprite name holds as whole words; the name splits into
    // words at anything but letters and digits, between letters and digits, and where its case
    // turns ("icon_steer_left", "PlayButton"). A word also matches its plural ("coins"). Names
    // that hold none (panel, the empty name) are plain rectangles.
    static const Glyph& StyleFor(std::string_view sprite);
};

} // namespace engine
