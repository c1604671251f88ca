/*
 * Keeps one music object alive between scenes and ends it when a loaded scene has music of its
 * own. Awake claims the shared slot and subscribes to scene loads, SceneLoaded decides whether to
 * stop, and OnDestroy undoes both.
 */
#include "game/menus/BgSoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SharedInstance.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <vector>

namespace game {

namespace {

using Shared = engine::SharedInstance<BgSoundController>;

// A scene's own music: a looping clip that starts when its object wakes.
bool HasOwnMusic(engine::Scene& scene) {
    // Sources whose object carries a BgSoundController are passed over, so the kept music never
    // counts as the scene's own.
    std::vector<engine::AudioSource*> sources;
    scene.FindObjectsOfType<engine::AudioSource>(sources);
    for (engine::AudioSource* s : sources)
        if (s->enabled() && s->loop && s->playOnAwake && s->clip && !s->gameObject()->GetComponent<BgSoundController>())
            return true;
    return false;
}

} // namespace

BgSoundController* BgSoundController::Instance() { return Shared::Get(); }

void BgSoundController::Awake() {
    // A refused duplicate returns before subscribing, so its listener_ stays 0 and OnDestroy has
    // no listener to remove.
    if (!Shared::Register(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    if (engine::World* w = engine::World::Current())
        listener_ = w->sceneLoaded.AddListener([this](const std::string& name) { SceneLoaded(name); });
}

void BgSoundController::OnDestroy() {
    // The listener captures this object, so it must be removed before the object is gone.
    if (listener_ != 0)
        if (engine::World* w = engine::World::Current()) w->sceneLoaded.RemoveListener(listener_);
    listener_ = 0;
    Shared::Unregister(this);
}

void BgSoundController::SceneLoaded(const std::string& name) {
    engine::World* w = engine::World::Current();
    if (!w || !HasOwnMusic(w->activeScene())) return;
    engine::Log::Info("BgSoundController: '" + name + "' has music of its own; the kept music stops");
    // What was kept is the whole root the music sits under.
    engine::Destroy(transform().root()->gameObject());
}

} // namespace game
