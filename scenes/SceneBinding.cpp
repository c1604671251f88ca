/*
 * Makes a child object carrying one AudioSource, with its clip fetched by name from the shared
 * ClipLibrary; the caller gets a plain pointer for further wiring and does not own the source.
 */
#include "scenes/SceneBinding.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/GameObject.h"

#include <utility>

namespace scenes {

engine::AudioSource* AddAudioSource(engine::Scene& scene, engine::Transform& parent, std::string name,
                                    std::string_view clip, float volume, bool loop, bool playOnAwake) {
    engine::GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    auto* source = g->AddComponent<engine::AudioSource>();
    source->clip = engine::ClipLibrary::Shared().Get(clip);
    source->volume = volume;
    source->loop = loop;
    source->playOnAwake = playOnAwake;
    return source;
}

} // namespace scenes
