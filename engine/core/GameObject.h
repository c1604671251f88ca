#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Cached: the frame asks this of every object several times, so it is kept up to date on
    // SetActive and SetParent instead of walking the parents each time.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsBeingDestroyed() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) raw->KeepsDefaults(Behaviour::DefaultCallsOf<T>());
        Attach(std::move(owned));
        return raw;
    }

    // The first component of type T not on its way out. The last few answers are kept, since
    // game code asks the same objects the same questions every frame, and a cast through every
    // component is dear; any change to the components forgets them.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
        lookups_[nextLookup_] = Lookup{type, static_cast<void*>(found)};
        nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % kLookups);
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    // Calls every handler registered under this name on this object's behaviours. With
    // requireReceiver, nobody listening is logged as an error (a wiring mistake in a scene).
    bool SendMessage(std::string_view message, bool requireReceiver = true);

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    // Runs OnDisable / schedules OnEnable after the object's effective activity changed.
    void HierarchyActiveChanged(bool wasActive);
    void NotifyDisabledRecursive();
    // Recomputes the cached flag of this object and its subtree from activeSelf and the parent.
    void RefreshActiveInHierarchy();

    void ForgetLookups() const { lookups_ = {}; }

    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;   // a T*, or null for "none"
    };
    static constexpr int kLookups = 4;
    mutable std::array<Lookup, kLookups> lookups_{};
    mutable std::uint8_t nextLookup_ = 0;
    Scene* scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool keepOnLoad_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Behaviour*> behaviours_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (Transform* child : transform_.children())
        if (auto* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

} // namespace engine
