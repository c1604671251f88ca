#pragma once

#include "engine/ui/UiNode.h"
#include "engine/ui/UiTheme.h"

#include <imgui.h>

namespace engine {

class Image;
class Selectable;
class Text;
struct RenderTexture;

// Draws each widget the walker reaches from its state, with the theme's shapes, into an ImGui
// draw list: images (tinted, filled, turned) and texts. Buttons take their look from their
// Selectable: tint, swapped sprite, sunk into the bevel while pressed, greyed when disabled.
// An image whose sprite names a picture the renderer drew this frame (RenderTextures: a camera's
// target texture, the rear-view mirror) shows that picture, tinted by its colour, instead of
// the theme's shape.
// The scratch buffers grow to the largest shape once and are reused every frame.
class UiPainter : public UiVisitor {
public:
    // small: the font for texts up to kSmallFontLimit pixels, large: for bigger ones.
    void Begin(ImDrawList* list, ImFont* small, ImFont* large, const Vec2& screenSize);
    void Visit(const UiNode& node) override;

    static constexpr float kSmallFontLimit = 30.0f;

private:
    void DrawImage(const UiNode& n, const Image& image, const Selectable* look);
    void DrawPicture(const UiNode& n, const Image& image, const RenderTexture& picture, const Vec4& color);
    void DrawShape(const UiNode& n, SpriteShape shape, const Rect& r, const Vec4& color);
    void DrawRadial(const UiNode& n, const Image& image, SpriteShape shape, const Rect& r, const Vec4& color);
    void DrawDialTicks(const UiNode& n, const Rect& r, const Vec4& color, bool redline);
    void DrawText(const UiNode& n, const Text& text);

    // Paths are built in canvas units, then mapped to the screen when filled or stroked.
    void PathClear() { path_.resize(0); }
    void PathPoint(const Vec2& p) { path_.push_back(ImVec2(p.x, p.y)); }
    void PathRoundRect(const Rect& r, float radius);
    void PathEllipse(const Rect& r, float fromRadians, float toRadians, int segments, bool withCentre);
    void RotatePath(const Vec2& centre, float degrees);   // counter-clockwise, canvas units
    void PathFill(const UiNode& n, const Vec4& color, bool convex);
    void PathStroke(const UiNode& n, const Vec4& color, float canvasThickness, bool closed);

    ImDrawList* list_ = nullptr;
    ImFont* small_ = nullptr;
    ImFont* large_ = nullptr;
    Rect screen_;
    ImVector<ImVec2> path_;
    ImVector<ImVec2> mapped_;
};

} // namespace engine
