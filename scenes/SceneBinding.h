#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <string_view>

// What every scene builder uses to wire its controller in: button actions that call the
// controller, and its audio sources.
namespace scenes {

// The way a builder binds buttons to its controller `C`, through a weak link: a button that
// outlives the controller does nothing.
template <class C>
struct Binding {
    engine::Ref<C> self;

    // A call of one of the controller's operations.
    std::function<void()> Op(void (C::*op)()) const {
        return [target = self, op] {
            if (C* c = target.get()) (c->*op)();
        };
    }
    // A call of `f(controller)`, for operations with arguments or a few steps.
    template <class F>
    std::function<void()> With(F f) const {
        return [target = self, f] {
            if (C* c = target.get()) f(*c);
        };
    }
};

// An audio source on an object of its own under `parent`, playing a clip of the shared library.
engine::AudioSource* AddAudioSource(engine::Scene& scene, engine::Transform& parent, std::string name,
                                    std::string_view clip, float volume = 1.0f, bool loop = false,
                                    bool playOnAwake = false);

} // namespace scenes
