#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <string_view>

// What every scene builder uses to wire its controller, as a designer's bindings in a scene file:
// a button's call of one operation, and the scene's audio sources.
namespace scenes {

// A call of `op` on the controller, doing nothing once the controller is gone.
template <class C>
std::function<void()> CallOn(const engine::Ref<C>& controller, void (C::*op)()) {
    return [controller, op] {
        if (C* c = controller.get()) (c->*op)();
    };
}

// A call of `f(controller)`, doing nothing once the controller is gone.
template <class C, class F>
std::function<void()> CallWith(const engine::Ref<C>& controller, F f) {
    return [controller, f] {
        if (C* c = controller.get()) f(*c);
    };
}

// An audio source of a clip from the shared library, on an object of its own under `parent`.
inline engine::AudioSource* AddSource(engine::Scene& scene, engine::Transform& parent, std::string name,
                                      std::string_view clip, float volume = 1.0f, bool loop = false,
                                      bool playOnAwake = false) {
    engine::GameObject* g = scene.CreateGameObject(std::move(name), &parent);
    auto* source = g->AddComponent<engine::AudioSource>();
    source->clip = engine::ClipLibrary::Shared().Get(clip);
    source->volume = volume;
    source->loop = loop;
    source->playOnAwake = playOnAwake;
    return source;
}

} // namespace scenes
