#pragma once

#include "engine/core/EngineState.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// Followed by loading bars: progress climbs to 0.9 while the load runs and reaches 1 with
// isDone when the new scene has replaced the old one.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;     // the name was unknown; nothing was loaded
    std::string sceneName;
};

using SceneBuilder = std::function<void(Scene&)>;

// Scenes are registered by name with a builder that creates their objects.
class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();   // in registration order
    static void ClearRegistry();
    // Forgets one scene (a build without it); false when it was not registered.
    static bool UnregisterScene(std::string_view name);

    // Switches at the end of the frame. An unknown name is logged and changes nothing.
    static bool LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();

    static const SceneBuilder* FindBuilder(std::string_view name);

private:
    struct State {
        float asyncLoadSeconds = 0.3f;
    };
    static inline EngineState<State> state_;

public:
    // Real seconds an asynchronous load takes, so loading bars have something to show.
    static inline float& asyncLoadSeconds = state_->asyncLoadSeconds;
};

} // namespace engine
