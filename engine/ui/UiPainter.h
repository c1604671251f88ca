#pragma once

#include "engine/ui/UiGlyphs.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiPen.h"

#include <imgui.h>

namespace engine {

class GameObject;
class Image;
class Selectable;
class Text;
struct RenderTexture;

// Draws each widget the walker reaches from its state into an ImGui draw list: images (tinted,
// filled, turned) as the glyphs their sprite names pick (UiTheme::StyleFor), and texts. Buttons
// take their look from their Selectable: tint, swapped sprite, sunk into the bevel while pressed,
// greyed when disabled.
// An image whose sprite names a picture the renderer drew this frame (RenderTextures: a camera's
// target texture, the rear-view mirror) shows that picture, tinted by its colour, instead of
// the theme's shape.
class UiPainter : public UiVisitor {
public:
    // small: the font for texts up to kSmallFontLimit pixels, large: for bigger ones.
    void Begin(ImDrawList* list, ImFont* small, ImFont* large, const Vec2& screenSize);
    void Visit(const UiNode& node) override;
    // The widget holding the keyboard focus (null: none) is noted during the walk, and after
    // it DrawFocusRing puts an accent ring around it, over whatever its children drew.
    void SetFocus(const GameObject* focused) {
        focus_ = focused;
        focusSeen_ = false;
    }
    void DrawFocusRing();

    static constexpr float kSmallFontLimit = 30.0f;

private:
    void DrawImage(const UiNode& n, const Image& image, const Selectable* look);
    void DrawPicture(const UiNode& n, const Image& image, const RenderTexture& picture, const Vec4& color);
    void DrawRadial(const UiNode& n, const Image& image, RadialCut cut, const Rect& r, const Vec4& color);
    void DrawText(const UiNode& n, const Text& text);
    bool IsClipped(const UiNode& n) const;

    ImDrawList* list_ = nullptr;
    ImFont* small_ = nullptr;
    ImFont* large_ = nullptr;
    Rect screen_;
    UiPen pen_;
    const GameObject* focus_ = nullptr;
    bool focusSeen_ = false;
    UiNode focusNode_;
};

} // namespace engine
