/*
 * Keeps an object's component lists, its cached effective activity and the resulting disable
 * callbacks in step. SetActive changes the object's own flag, refreshes the cache down the subtree
 * and only then notifies, so OnDisable already sees the new state. Deactivation notifies at once,
 * while activation only marks the world's lifecycle dirty.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {
    World::NoteStructureChange();
    if (World* w = World::Current()) w->MarkLifecycleDirty();
}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    // Uses the parent's cached flag, so a parent must be refreshed before its children.
    const bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (now == activeInHierarchy_) return;   // the subtree below already agrees
    activeInHierarchy_ = now;
    for (Transform* child : transform_.children()) child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    HierarchyActiveChanged(wasActive);
}

// Under an inactive parent, SetActive leaves the effective state false before and after, so
// neither branch runs.
void GameObject::HierarchyActiveChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (wasActive && !now) NotifyDisabledRecursive();
    else if (!wasActive && now) {
        if (World* w = World::Current()) w->MarkLifecycleDirty();
    }
}

void GameObject::NotifyDisabledRecursive() {
    World* w = World::Current();
    // Indexed with the size read each pass, since an OnDisable that adds a behaviour could
    // invalidate iterators.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        // Deactivating an object ends what runs on it.
        if (w) w->StopSequencesOf(*b);
    }
    for (std::size_t i = 0; i < transform_.children().size(); ++i) {
        GameObject* child = transform_.children()[i]->gameObject();
        // A child switched off by itself was inactive already, so its subtree is skipped.
        if (child->activeSelf_) child->NotifyDisabledRecursive();
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    if (auto* b = dynamic_cast<Behaviour*>(raw)) behaviours_.push_back(b);
    components_.push_back(std::move(component));
    // Cached answers include "none", which the new component may have made wrong.
    ForgetLookups();
    World::NoteStructureChange();
    // Runs once the component is listed, so OnAttached can already find it through GetComponent.
    raw->OnAttached();
    if (World* w = World::Current()) w->MarkLifecycleDirty();
}

bool GameObject::SendMessage(std::string_view message, bool requireReceiver) {
    bool received = false;
    if (activeInHierarchy() && !destroying_) {
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            for (auto& [name, handler] : behaviours_[i]->messages_) {
                if (name == message && handler) {
                    handler();
                    received = true;
                }
            }
        }
    }
    // An inactive object calls no handler, so it too counts as having no receiver.
    if (!received && requireReceiver)
        Log::Error("SendMessage " + std::string(message) + " has no receiver on '" + name + "'");
    return received;
}

} // namespace engine
