#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Lets a graphic on this object stand for `holdSeconds`, then fades its alpha to nothing over
// `fadeSeconds` and switches the object off: a curtain over the first moments of a scene,
// while it is still being laid out. Counts real time, so a paused game does not keep it up.
class FadeOut : public Behaviour {
public:
    float holdSeconds = 0.5f;
    float fadeSeconds = 0.35f;

    void OnEnable() override;
    void Update() override;

private:
    float startAlpha_ = 1.0f;
    float elapsed_ = 0.0f;
};

} // namespace engine
