#include "scenes/UiParts.h"

#include "engine/ui/RectTransform.h"

namespace scenes::ui {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {

RectTransform* Rect(GameObject& g) {
    auto* rect = g.GetComponent<RectTransform>();
    return rect ? rect : g.AddComponent<RectTransform>();
}

void Apply(GameObject& g, const Place& place) {
    RectTransform* rect = Rect(g);
    rect->SetAnchors(place.anchor, place.anchor);
    rect->pivot = Vec2(0.5f, 0.5f);
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
}

} // namespace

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
        engine::Image* handle = Picture(scene, g->transform(), "Handle", handleSprite,
                                        {{0.0f, 0.5f}, {0, 0}, {place.size.y * 1.6f, place.size.y * 0.6f}});
        handle->raycastTarget = false;
        slider->handleRect = handle->rectTransform();
    }
    slider->UpdateVisuals();
    return slider;
}

} // namespace scenes::ui
