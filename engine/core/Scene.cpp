#include "engine/core/Scene.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Normally emptied by the world with callbacks; whatever is left goes without them, children
    // before parents so no transform points at a freed parent while it is taken down.
    for (auto& o : objects_) o->transform_.children_.clear(), o->transform_.parent_ = nullptr;
    objects_.clear();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* g = objects_.back().get();
    if (parent) g->transform().SetParent(parent, false);
    return g;
}

GameObject* Scene::Find(std::string_view objectName) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->name == objectName && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindIncludingInactive(std::string_view objectName) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->name == objectName) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

} // namespace engine
