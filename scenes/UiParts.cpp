/*
 * Builds interface widgets in code from a parent, a name and a Place. Each builder creates an
 * object, adds its component and passes the Place to Apply, which sets the rectangle; Layer and
 * Panel stretch over their parent instead. Buttons and sliders are put together from Picture and
 * Label, and PanelBox adds FitInside to a Group so that its size follows the window.
 */
#include "scenes/UiParts.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace scenes::ui {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

// Reuses a rectangle the object already has, so it can be called after other components were
// added.
RectTransform* Rect(GameObject& g) {
    auto* rect = g.GetComponent<RectTransform>();
    return rect ? rect : g.AddComponent<RectTransform>();
}

// With both anchors on one point, sizeDelta is the widget's full size, and the middle pivot makes
// position that of its centre. Pinned to kBottom at y 300 and 34 high, a bar spans 283 to 317
// above the parent's bottom edge.
void Apply(GameObject& g, const Place& place) {
    RectTransform* rect = Rect(g);
    rect->SetAnchors(place.anchor, place.anchor);
    rect->pivot = Vec2(0.5f, 0.5f);
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
}

} // namespace

// Works from sizeDelta, the margins and the parent's size, never from the scale set before, so
// running it every frame does not shrink the box further. An empty box or parent leaves everything
// as it was, which also avoids dividing by zero.
void FitInside::Fit() {
    RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect || rect->sizeDelta.x <= 0.0f || rect->sizeDelta.y <= 0.0f) return;
    const Vec2 parent = rect->ParentRect().size();
    if (parent.x <= 0.0f || parent.y <= 0.0f) return;
    Margins m = margins;
    // Each axis drops its two margins together when they would leave under half the parent. At
    // width 1000, margins of 300 and 250 leave 450, so both become 0; leaving exactly 500 keeps
    // them.
    if (parent.x - m.left - m.right < parent.x * 0.5f) m.left = m.right = 0.0f;
    if (parent.y - m.bottom - m.top < parent.y * 0.5f) m.bottom = m.top = 0.0f;
    const Vec2 room(parent.x - m.left - m.right, parent.y - m.bottom - m.top);
    // One factor for both axes keeps the proportions, and the 1.0 stops enlargement. A 1920x1080
    // box in 1440x1080 of room gets min(1, 0.75, 1) = 0.75.
    const float scale = std::min({1.0f, room.x / rect->sizeDelta.x, room.y / rect->sizeDelta.y});
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Uneven margins move the centre by half their difference: 200 left and 0 right shift it 100
    // to the right.
    rect->anchoredPosition = Vec2((m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f);
    transform().localScale = engine::Vec3(scale, scale, 1.0f);
}

engine::Canvas* AddCanvas(engine::Scene& scene, std::string name, int sortOrder) {
    GameObject* g = scene.CreateGameObject(std::move(name));
    auto* canvas = g->AddComponent<engine::Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

GameObject* Group(engine::Scene& scene, engine::Transform& parent, std::string name, const Place& place) {
    GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    Apply(*g, place);
    return g;
}

GameObject* Layer(engine::Scene& scene, engine::Transform& parent, std::string name) {
    GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    Rect(*g)->Stretch();
    return g;
}

GameObject* PanelBox(engine::Scene& scene, GameObject& panel, const Vec2& size, const Margins& margins) {
    GameObject* box = Group(scene, panel.transform(), panel.name + "Box", {{0.5f, 0.5f}, {0.0f, 0.0f}, size});
    // The margins are set once the component exists; LateUpdate fits again, so they take effect
    // even if an earlier Fit ran without them.
    box->AddComponent<FitInside>()->margins = margins;
    return box;
}

GameObject* Panel(engine::Scene& scene, engine::Transform& parent, std::string name, const engine::Vec4& backdrop,
                  bool active) {
    GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    auto* image = g->AddComponent<engine::Image>();
    image->sprite = "panel";
    image->color = backdrop;
    Rect(*g)->Stretch();
    g->SetActive(active);
    return g;
}

engine::Text* Label(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text,
                    const Place& place, int fontSize, engine::TextAnchor alignment) {
    GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    auto* label = g->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->alignment = alignment;
    // Labels never take the pointer, so a caption cannot swallow its button's tap.
    label->raycastTarget = false;
    Apply(*g, place);
    return label;
}

engine::Image* Picture(engine::Scene& scene, engine::Transform& parent, std::string name, std::string sprite,
                       const Place& place) {
    GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    auto* image = g->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    Apply(*g, place);
    return image;
}

engine::Button* MakeButton(engine::Scene& scene, engine::Transform& parent, std::string name, std::string caption,
                           const Place& place, std::string sprite) {
    engine::Image* face = Picture(scene, parent, std::move(name), std::move(sprite), place);
    GameObject* g = face->gameObject();
    auto* button = g->AddComponent<engine::Button>();
    button->targetGraphic = face;
    if (!caption.empty()) {
        // The caption's box matches the button and its font is 40% of the height, rounded down:
        // 100 high gives size 40.
        engine::Text* text = Label(scene, g->transform(), "Caption", std::move(caption), {{0.5f, 0.5f}, {0, 0}, place.size},
                                   static_cast<int>(place.size.y * 0.4f));
        text->color = engine::Vec4(0.1f, 0.1f, 0.1f, 1.0f);
    }
    return button;
}

engine::Slider* MakeSlider(engine::Scene& scene, engine::Transform& parent, std::string name, const Place& place,
                           float min, float max, const char* handleSprite) {
    engine::Image* track = Picture(scene, parent, std::move(name), "slider_track", place);
    GameObject* g = track->gameObject();
    auto* slider = g->AddComponent<engine::Slider>();
    slider->targetGraphic = track;
    slider->SetRange(min, max);

    engine::Image* fill = Picture(scene, g->transform(), "Fill", "slider_fill", {{0.0f, 0.5f}, {0, 0}, {0, 0}});
    fill->raycastTarget = false;
    slider->fillRect = fill->rectTransform();
    if (handleSprite) {
        // The handle is sized from the bar's height alone: a bar 60 high gets one 96 wide and 36
        // high.
        engine::Image* handle = Picture(scene, g->transform(), "Handle", handleSprite,
                                        {{0.0f, 0.5f}, {0, 0}, {place.size.y * 1.6f, place.size.y * 0.6f}});
        handle->raycastTarget = false;
        slider->handleRect = handle->rectTransform();
    }
    // Comes last, when the range, fill and handle are all in place for it to use.
    slider->UpdateVisuals();
    return slider;
}

} // namespace scenes::ui
