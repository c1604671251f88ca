#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace scenes::ui {

// The points of a parent's rectangle a widget is pinned to, (0,0) bottom-left.
namespace anchors {
inline constexpr engine::Vec2 kBottomLeft{0.0f, 0.0f}, kBottom{0.5f, 0.0f}, kBottomRight{1.0f, 0.0f};
inline constexpr engine::Vec2 kLeft{0.0f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.0f, 0.5f};
inline constexpr engine::Vec2 kTopLeft{0.0f, 1.0f}, kTop{0.5f, 1.0f}, kTopRight{1.0f, 1.0f};
} // namespace anchors

// Where a widget sits: pinned to `anchor` (fractions of its parent, (0,0) bottom-left) at
// `position` units from it, `size` units large, in the canvas' 1920x1080 reference.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
};

// Canvas units kept clear along each edge of a parent's rectangle.
struct Margins {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// Keeps a fixed-size box (a panel's content) centred in its parent's rectangle less the margins,
// scaled down, never up, when what is left is smaller than the box: a panel never runs off a
// narrow window nor over what the margins keep clear. Margins the parent cannot spare are dropped.
class FitInside : public engine::Behaviour {
public:
    Margins margins;

    void OnEnable() override { Fit(); }
    // The window can change shape at any frame (resized, turned).
    void LateUpdate() override { Fit(); }
    void Fit();
};

// Small builders the interface of every scene shares.
engine::Canvas* AddCanvas(engine::Scene& scene, std::string name, int sortOrder = 0);
// An object with a RectTransform only, to group widgets.
engine::GameObject* Group(engine::Scene& scene, engine::Transform& parent, std::string name, const Place& place);
// A group over the whole of its parent: a layer of widgets pinned to the window's edges.
engine::GameObject* Layer(engine::Scene& scene, engine::Transform& parent, std::string name);
// A panel's content: a `size` box that FitInside keeps within the panel less `margins`.
engine::GameObject* PanelBox(engine::Scene& scene, engine::GameObject& panel, const engine::Vec2& size,
                             const Margins& margins = {});
// A full-screen panel: a tinted backdrop that also keeps taps off what lies beneath.
engine::GameObject* Panel(engine::Scene& scene, engine::Transform& parent, std::string name,
                          const engine::Vec4& backdrop = engine::Vec4(0.0f, 0.0f, 0.0f, 0.6f), bool active = false);
engine::Text* Label(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text,
                    const Place& place, int fontSize = 36,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
engine::Image* Picture(engine::Scene& scene, engine::Transform& parent, std::string name, std::string sprite,
                       const Place& place);
// A button with its caption as a child (an empty caption adds none).
engine::Button* MakeButton(engine::Scene& scene, engine::Transform& parent, std::string name, std::string caption,
                           const Place& place, std::string sprite = "button");
// A horizontal bar from `min` to `max` with a fill image and, optionally, a handle icon.
engine::Slider* MakeSlider(engine::Scene& scene, engine::Transform& parent, std::string name, const Place& place,
                           float min = 0.0f, float max = 1.0f, const char* handleSprite = nullptr);

} // namespace scenes::ui
