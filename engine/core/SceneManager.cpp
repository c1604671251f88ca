/*
 * Keeps a program-wide list of scene names with their builders, and forwards load requests to the
 * current world. Registration and lookup need no world; loading does, and reports failure without
 * one. The list has no lock and is searched linearly.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
std::vector<std::pair<std::string, SceneBuilder>>& Registry() {
    static std::vector<std::pair<std::string, SceneBuilder>> registry;
    return registry;
}
} // namespace

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    for (auto& [n, b] : Registry()) {
        if (n == name) {
            // Replacing in place keeps names unique and the scene's position in the registration
            // order.
            b = std::move(builder);
            return;
        }
    }
    Registry().emplace_back(name, std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) { return FindBuilder(name) != nullptr; }

// The pointer goes straight into the vector: adding a new name, unregistering or clearing can
// leave it dangling, so use it at once.
const SceneBuilder* SceneManager::FindBuilder(std::string_view name) {
    for (auto& [n, b] : Registry())
        if (n == name) return &b;
    return nullptr;
}

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (auto& [n, b] : Registry()) names.push_back(n);
    return names;
}

void SceneManager::ClearRegistry() { Registry().clear(); }

bool SceneManager::UnregisterScene(std::string_view name) {
    auto& registry = Registry();
    const auto it = std::find_if(registry.begin(), registry.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == registry.end()) return false;
    registry.erase(it);
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    World* w = World::Current();
    if (!w) {
        Log::Error("LoadScene('" + name + "') needs a running world");
        return false;
    }
    return w->LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    World* w = World::Current();
    if (!w) {
        Log::Error("LoadSceneAsync('" + name + "') needs a running world");
        // Returns an operation already finished and failed instead of null, so a caller polling
        // isDone stops; progress stays 0.
        auto op = std::make_shared<AsyncOperation>();
        op->sceneName = name;
        op->failed = op->isDone = true;
        return op;
    }
    return w->LoadSceneAsync(name);
}

Scene* SceneManager::GetActiveScene() {
    World* w = World::Current();
    // Null when no world is running, so callers must check.
    return w ? &w->activeScene() : nullptr;
}

} // namespace engine
