/*
 * Creates a child object with one AudioSource and copies the settings onto it. Nothing here calls
 * for playback, so a caller that leaves playOnAwake false has to start the returned source itself.
 */
#include "scenes/SoundParts.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/GameObject.h"

namespace scenes {

engine::AudioSource* AddAudioSource(engine::Scene& scene, engine::Transform& parent, const char* name,
                                    std::string_view clip, float volume, bool loop, bool playOnAwake) {
    engine::GameObject* g = scene.CreateGameObject(name, &parent);
    auto* source = g->AddComponent<engine::AudioSource>();
    source->clip = engine::ClipLibrary::Shared().Get(clip);
    source->volume = volume;
    source->loop = loop;
    source->playOnAwake = playOnAwake;
    return source;
}

} // namespace scenes
