/*
 * Checks how a sprite name chooses a glyph and what that glyph then draws. The name tests send
 * strings through UiTheme::StyleFor, first from a fixed list and then from the phrases stored in
 * the glyph table itself, so a new table entry is tested without a new case. The drawing tests
 * open an ImGui frame with no window, let each glyph write into the foreground draw list and
 * measure the vertices it added. Those checks cover position, size and colour, not the shape.
 */
#include "engine/ui/UiGlyphs.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiPen.h"
#include "engine/ui/UiTheme.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>

using namespace engine;

namespace {

// A sprite name and the glyph it must select; "rect" is the answer when no word matches.
struct NameCase {
    const char* sprite;
    const char* glyph;
};

TEST(UiThemeTest, SpriteNamesPickTheirGlyphByWholeWords) {
    const NameCase cases[] = {
        // Every sprite name the game's screens use.
        {"", "rect"},
        {"panel", "rect"},
        {"button", "button"},
        {"icon_coin", "coin"},
        {"icon_heart", "heart"},
        {"icon_clock", "clock"},
        {"mirror_frame", "card"},   // "frame" comes before "mirror"
        {"rear_view", "mirror"},
        {"icon_control_tilt", "phone_tilt"},
        {"icon_control_touch", "touch_arrows"},
        {"icon_control_steering", "wheel"},
        {"dial_rpm", "dial_redline"},
        {"dial_speed", "dial"},
        {"needle", "needle"},
        {"icon_lane_change", "lane_change"},
        {"icon_horn", "horn"},
        {"icon_steer_left", "arrow_left"},
        {"icon_steer_right", "arrow_right"},
        {"steering_wheel", "wheel"},
        {"icon_brake", "brake"},
        {"mark_selected", "check"},
        {"slider_track", "track"},
        {"slider_fill", "fill"},
        {"slider_knob", "knob"},
        {"icon_bus", "bus"},
        {"broken_glass", "cracks"},
        {"steering", "wheel"},
        {"touch", "touch_arrows"},
        {"tilt", "phone_tilt"},
        {"buy_locked", "lock"},
        {"offer_unlockable", "rect"},
        // A word inside another word selects nothing.
        {"sidebar", "rect"},
        {"toolbar_bg", "rect"},
        {"rounded_panel", "rect"},
        {"across", "rect"},
        {"display", "rect"},
        {"steering_left", "wheel"},   // "steer left" wants the word "steer"
        // Words split at any separator, at digits and where the case turns; plurals match.
        {"progress_bar", "fill"},
        {"bar_bg", "track"},
        {"health-bar", "fill"},
        {"arrow up", "arrow_up"},
        {"arrowDown", "arrow_down"},
        {"PlayButton", "button"},
        {"HUDCoin", "coin"},
        {"ICON_HORN", "horn"},
        {"coin2", "coin"},
        {"icon_coins", "coin"},
        {"stars", "star"},
        {"__", "rect"},
    };
    // The name is printed in quotes so that a failure on the empty one can be seen.
    for (const NameCase& c : cases) EXPECT_EQ(UiTheme::StyleFor(c.sprite).name, c.glyph) << '"' << c.sprite << '"';
}

TEST(UiThemeTest, LongNamesAreReadOnlyUpToTheirSixteenthWord) {
    std::string name;
    // Fifteen "x" words make "coin" the sixteenth, which is still read. One more pushes it to
    // seventeenth and the name falls back to "rect".
    for (int i = 0; i < 15; ++i) name += "x_";
    EXPECT_EQ(UiTheme::StyleFor(name + "coin").name, "coin");
    EXPECT_EQ(UiTheme::StyleFor(name + "x_coin").name, "rect");
    // The limit counts words, not characters: a single word of 100000 letters leaves "coin" in
    // second place.
    EXPECT_EQ(UiTheme::StyleFor(std::string(100000, 'a') + "_coin").name, "coin");
}

TEST(UiGlyphsTest, EveryGlyphIsNamedOnceAndEachOfItsPhrasesSelectsIt) {
    std::set<std::string_view> names;
    for (const Glyph& g : UiGlyphs::All()) {
        EXPECT_TRUE(names.insert(g.name).second) << g.name << " twice";
        ASSERT_NE(g.draw, nullptr) << g.name;
        // Compared by address, so Plain() must return the element of All() itself and not a copy.
        // It is the fallback, hence it has no words of its own.
        if (&g == &UiGlyphs::Plain()) {
            EXPECT_TRUE(g.words.empty());
            continue;
        }
        EXPECT_FALSE(g.words.empty()) << g.name << " cannot be chosen";
        // No earlier glyph swallows a later one's words.
        std::string_view phrases = g.words;
        // Phrases are separated by commas and the words inside one by spaces. A phrase "steer
        // left", for example, is tried as the sprite name "icon_steer_left".
        while (!phrases.empty()) {
            const std::size_t comma = phrases.find(',');
            std::string phrase(phrases.substr(0, comma));
            std::replace(phrase.begin(), phrase.end(), ' ', '_');
            EXPECT_EQ(UiTheme::StyleFor("icon_" + phrase).name, g.name) << phrase;
            // This exit must come before the next line: npos + 1 wraps to 0, so remove_prefix
            // would drop nothing and the loop would not end.
            if (comma == std::string_view::npos) break;
            phrases.remove_prefix(comma + 1);
        }
        if (g.plate) {
            EXPECT_TRUE(g.square) << g.name << ": a plate is round, its glyph must be square";
        }
    }
}

// A headless ImGui frame: the draw functions fill its foreground list.
class GlyphDrawTest : public ::testing::Test {
protected:
    // The order matters. NewFrame needs a context, a display size, a time step and a built font
    // atlas, and the foreground list belongs to the frame it opens.
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;   // leave no settings file behind
        io.DisplaySize = ImVec2(1920.0f, 1080.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Called for its side effect of building the font atlas; the pixels are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        list_ = ImGui::GetForegroundDrawList();
        pen_.Begin(list_);
        pen_.At(node_);
    }
    void TearDown() override {
        // Closes the frame without rendering it, so no graphics backend is needed. The context
        // goes last, and list_ is invalid from then on.
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }

    // What one glyph added to the list. The bounds start inverted so that the first vertex
    // replaces both corners; with no vertices they stay that way and mean nothing.
    struct Drawn {
        int vertices = 0;
        ImVec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};   // screen, y down
        std::set<ImU32> colors;
    };
    Drawn Draw(const Glyph& g, const Rect& r, const Vec4& color) {
        // The list keeps growing through the whole frame, so only vertices from this index on
        // belong to the glyph being measured.
        const int from = list_->VtxBuffer.Size;
        g.draw(pen_, r, color);
        Drawn d;
        for (int i = from; i < list_->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list_->VtxBuffer[i];
            ++d.vertices;
            d.lo = ImVec2(std::min(d.lo.x, v.pos.x), std::min(d.lo.y, v.pos.y));
            d.hi = ImVec2(std::max(d.hi.x, v.pos.x), std::max(d.hi.y, v.pos.y));
            d.colors.insert(v.col);
        }
        return d;
    }

    UiNode node_;   // canvas 1920 x 1080 on a screen of the same size
    ImDrawList* list_ = nullptr;
    UiPen pen_;
};

TEST_F(GlyphDrawTest, EveryGlyphDrawsInsideItsRectangleAndMovesWithIt) {
    const Vec4 color{0.2f, 0.6f, 0.9f, 1.0f};
    for (const Glyph& g : UiGlyphs::All()) {
        // A needle stands in a thin upright rectangle, as on the dials; squares for the rest.
        const float width = g.name == "needle" ? 0.1f : 1.0f;
        // Two places and two sizes, so a glyph that ignores its rectangle fails at least one of
        // them.
        for (const Rect& r : {Rect{400.0f, 300.0f, 200.0f * width, 200.0f}, Rect{1200.0f, 600.0f, 100.0f * width, 100.0f}}) {
            const Drawn d = Draw(g, r, color);
            ASSERT_GT(d.vertices, 0) << g.name << " draws nothing";
            // A needle's hub and a card's shadow reach a little past it, nothing much further.
            // On the screen the rectangle spans x r.x..r.xMax(), y 1080 - r.yMax() .. 1080 - r.y.
            const float top = 1080.0f - r.yMax();
            // For the first square, y 300 to 500 on the canvas is 580 to 780 on the screen. The
            // drawing's centre must lie within 50 of y 680, and its height between 100 and 400.
            const ImVec2 centre{(d.lo.x + d.hi.x) * 0.5f, (d.lo.y + d.hi.y) * 0.5f};
            EXPECT_NEAR(centre.x, r.x + r.width * 0.5f, r.width * 0.25f) << g.name;
            EXPECT_NEAR(centre.y, top + r.height * 0.5f, r.height * 0.25f) << g.name;
            EXPECT_GT(d.hi.x - d.lo.x, r.width * 0.5f) << g.name;
            EXPECT_LT(d.hi.x - d.lo.x, r.width * 2.0f) << g.name;
            EXPECT_GT(d.hi.y - d.lo.y, r.height * 0.5f) << g.name;
            EXPECT_LT(d.hi.y - d.lo.y, r.height * 2.0f) << g.name;
        }
    }
}

TEST_F(GlyphDrawTest, GlyphsDrawInTheColourTheyAreGiven) {
    const Vec4 color{0.2f, 0.6f, 0.9f, 1.0f};
    // Packed by the same function family the pen uses, so that it can be compared with vertex
    // colours as a plain integer.
    const ImU32 given = pen::ToU32(color);
    for (const Glyph& g : UiGlyphs::All()) {
        if (g.name == "cracks") continue;   // frost and white cracks over whatever lies beneath
        const Drawn d = Draw(g, {400.0f, 300.0f, 200.0f, 200.0f}, color);
        // Asks only that the given colour occurs; shadows, highlights and soft edges may add
        // others.
        EXPECT_TRUE(d.colors.count(given)) << g.name;
    }
}

} // namespace
