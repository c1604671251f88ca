/*
 * Finds who listens to a pointer event and calls the matching handler method. Each event looks up
 * its target afresh through FindHandler, which climbs from the hit object, and Deliver then calls
 * the live handlers on that one object in component order; parents above it get nothing.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

namespace {

PointerHandler* LiveHandler(Component& c) {
    auto* h = dynamic_cast<PointerHandler*>(&c);
    if (!h) return nullptr;
    // Only a Behaviour can be switched off; a handler on any other component always counts as
    // live.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->enabled()) return nullptr;
    return h;
}

bool HasLiveHandler(const GameObject& obj) {
    for (auto& c : obj.components())
        if (LiveHandler(*c)) return true;
    return false;
}

template <class F>
GameObject* Deliver(GameObject& hit, F&& call) {
    GameObject* target = PointerEvents::FindHandler(hit);
    if (!target) return nullptr;
    // Index loop: a handler may add components while we walk.
    for (std::size_t i = 0; i < target->components().size(); ++i) {
        // Checked before each call, since an earlier handler may have deactivated or destroyed the
        // object; the rest are then skipped.
        if (!target->activeInHierarchy() || target->IsBeingDestroyed()) break;
        if (PointerHandler* h = LiveHandler(*target->components()[i])) call(*h);
    }
    return target;
}

} // namespace

GameObject* PointerEvents::FindHandler(GameObject& hit) {
    if (!hit.activeInHierarchy() || hit.IsBeingDestroyed()) return nullptr;
    for (Transform* t = &hit.transform(); t; t = t->parent())
        if (HasLiveHandler(*t->gameObject())) return t->gameObject();
    return nullptr;
}

GameObject* PointerEvents::Down(GameObject& hit) {
    return Deliver(hit, [](PointerHandler& h) { h.OnPointerDown(); });
}
GameObject* PointerEvents::Up(GameObject& hit) {
    return Deliver(hit, [](PointerHandler& h) { h.OnPointerUp(); });
}
GameObject* PointerEvents::Click(GameObject& hit) {
    return Deliver(hit, [](PointerHandler& h) { h.OnPointerClick(); });
}
GameObject* PointerEvents::Enter(GameObject& hit) {
    return Deliver(hit, [](PointerHandler& h) { h.OnPointerEnter(); });
}
GameObject* PointerEvents::Exit(GameObject& hit) {
    return Deliver(hit, [](PointerHandler& h) { h.OnPointerExit(); });
}

} // namespace engine
