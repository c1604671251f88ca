/*
 * Resolves a name to an interface object, checks that it can be operated, then sends it pointer
 * events or drives its widget. Click, Hold, SetSlider and Type go through Reach, which turns a
 * reason from Problem into a warning and a null; WhyNotPressable returns those reasons without
 * logging. Nothing is stored between calls, so Release looks the object up again and relies on the
 * widget's own pressed state.
 */
#include "engine/ui/UiInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFocus.h"

#include <string>

namespace engine {

namespace {

void Warn(std::string_view name, std::string_view why) {
    Log::Warning("UiInput: '" + std::string(name) + "' " + std::string(why));
}

// A name match whose `rest` path fails does not end the search: with two objects called "Panel",
// the second is tried when the first has no such child. `activeOnly` tests the object at the end
// of the path, not the head.
GameObject* FindIn(Scene& scene, std::string_view head, std::string_view rest, bool activeOnly) {
    for (auto& o : scene.objects()) {
        GameObject* g = o.get();
        if (g->IsBeingDestroyed() || g->name != head) continue;
        if (!rest.empty()) {
            Transform* t = g->transform().Find(rest);
            if (!t) continue;
            g = t->gameObject();
        }
        if (!activeOnly || g->activeInHierarchy()) return g;
    }
    return nullptr;
}

// Why the object cannot be operated, or empty (then `out` is it, and `selectable` its widget
// when it has one). With a Selectable on it, that must be interactable too.
std::string_view Problem(std::string_view name, GameObject*& out, Selectable** selectable) {
    GameObject* g = UiInput::Find(name);
    // Find returns null in both cases, so the world is asked again to tell them apart.
    if (!g) return World::Current() ? "not found in the scene" : "not found: no running world";
    if (!g->activeInHierarchy()) return "is inactive";
    Selectable* s = g->GetComponent<Selectable>();
    if (s && !s->enabled()) return "has its widget disabled";
    if (s && !s->interactable()) return "is not interactable";
    if (!PointerEvents::FindHandler(*g)) return "takes no pointer input";
    // The outputs are written only on success; on a reason the caller's pointers keep their
    // initial null.
    out = g;
    if (selectable) *selectable = s;
    return {};
}

// Finds the object and checks it can be operated; warns and returns null otherwise.
GameObject* Reach(std::string_view name, Selectable** selectable) {
    GameObject* g = nullptr;
    if (std::string_view why = Problem(name, g, selectable); !why.empty()) {
        Warn(name, why);
        return nullptr;
    }
    return g;
}

} // namespace

GameObject* UiInput::Find(std::string_view objectName) {
    World* w = World::Current();
    if (!w) return nullptr;
    // "Panel/Row/Ok" splits into head "Panel" and rest "Row/Ok". Without a slash, npos makes the
    // head the whole name.
    auto slash = objectName.find('/');
    std::string_view head = objectName.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : objectName.substr(slash + 1);
    for (bool activeOnly : {true, false})
        for (Scene* s : {&w->activeScene(), &w->persistentScene()})
            if (GameObject* g = FindIn(*s, head, rest, activeOnly)) return g;
    return nullptr;
}

std::string UiInput::WhyNotPressable(std::string_view objectName) {
    GameObject* g = nullptr;
    Selectable* s = nullptr;
    if (std::string_view why = Problem(objectName, g, &s); !why.empty()) return std::string(why);
    if (s && !UiFocus::Reachable(*s)) return "is covered by another widget or out of view";
    return {};
}

bool UiInput::Click(std::string_view objectName) {
    GameObject* g = Reach(objectName, nullptr);
    if (!g) return false;
    PointerEvents::Down(*g);
    PointerEvents::Up(*g);
    // A listener of down or up may have hidden the object; then the tap ends there.
    if (!PointerEvents::Click(*g)) {
        Warn(objectName, "went away before the tap ended");
        return false;
    }
    return true;
}

bool UiInput::Hold(std::string_view objectName) {
    GameObject* g = Reach(objectName, nullptr);
    return g && PointerEvents::Down(*g);
}

bool UiInput::Release(std::string_view objectName) {
    // Reach is not used, because being held is what counts here, not being interactable. An object
    // without a Selectable skips the held test and PointerEvents::Up decides.
    GameObject* g = Find(objectName);
    if (!g) {
        Warn(objectName, "not found in the scene");
        return false;
    }
    if (!g->activeInHierarchy()) {
        Warn(objectName, "is inactive");
        return false;
    }
    // A greyed control was already let go when it stopped being interactable.
    Selectable* s = g->GetComponent<Selectable>();
    if (s && !s->pressed()) {
        Warn(objectName, "is not held");
        return false;
    }
    if (!PointerEvents::Up(*g)) {
        Warn(objectName, "takes no pointer input");
        return false;
    }
    return true;
}

bool UiInput::SetSlider(std::string_view objectName, float value) {
    Selectable* s = nullptr;
    if (!Reach(objectName, &s)) return false;
    // The cast of a null `s` is null too, so an object with no Selectable gets this same warning.
    auto* slider = dynamic_cast<Slider*>(s);
    if (!slider) {
        Warn(objectName, "is not a slider");
        return false;
    }
    // DragTo takes a fraction of the range: 15 on a slider from 10 to 30 gives 5 / 20 = 0.25. An
    // empty range would divide by zero, so it uses 0.
    float span = slider->maxValue() - slider->minValue();
    return slider->DragTo(span == 0.0f ? 0.0f : (value - slider->minValue()) / span);
}

bool UiInput::Type(std::string_view objectName, std::string_view text) {
    Selectable* s = nullptr;
    GameObject* g = Reach(objectName, &s);
    if (!g) return false;
    auto* field = dynamic_cast<InputField*>(s);
    if (!field) {
        Warn(objectName, "is not an input field");
        return false;
    }
    PointerEvents::Click(*g);
    // Typing depends on the focus, so that is tested rather than the result of the click.
    if (!field->isFocused()) {
        Warn(objectName, "did not take the focus");
        return false;
    }
    field->TypeText(text);
    field->DeactivateInputField();
    return true;
}

} // namespace engine
