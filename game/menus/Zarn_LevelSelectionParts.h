/*
 * Helpers for scene references, pointers and indexes that may lead nowhere: the setters then do
 * nothing, and the lookups answer false or null, which the caller has to test.
 */
#pragma once

// Shared by the source files of Zarn_LevelSelection only.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace game::level_selection_parts {

inline void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (engine::GameObject* g = object.get()) g->SetActive(visible);
}

inline void Show(engine::GameObject* object, bool visible) {
    if (object) object->SetActive(visible);
}

// False also for an object that is active itself but sits under an inactive parent.
inline bool Shown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* g = object.get();
    return g && g->activeInHierarchy();
}

inline void SetText(const engine::Ref<engine::Text>& label, std::string_view value) {
    if (engine::Text* text = label.get()) text->SetText(value);
}

// The child of a child, or null when the scene has fewer.
inline engine::GameObject* Child(engine::GameObject* parent, int index) {
    if (!parent || index < 0 || index >= parent->transform().childCount()) return nullptr;
    return parent->transform().GetChild(index)->gameObject();
}

// Points into the list itself, so the pointer dies when the vector reallocates. In a list of 3,
// indexes -1 and 3 give null.
template <class T>
const T* At(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? &list[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace game::level_selection_parts
