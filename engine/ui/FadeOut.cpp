/*
 * Holds a graphic at the alpha it had when enabled, then lowers it linearly on unscaled time and
 * deactivates the object, restoring the alpha for the next enable.
 */
#include "engine/ui/FadeOut.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

void FadeOut::OnEnable() {
    elapsed_ = 0.0f;
    if (Graphic* g = gameObject()->GetComponent<Graphic>()) startAlpha_ = g->color.w;
}

void FadeOut::Update() {
    elapsed_ += std::max(Time::unscaledDeltaTime, 0.0f);
    Graphic* g = gameObject()->GetComponent<Graphic>();
    const float fade = std::max(fadeSeconds, 0.0f);
    const float into = elapsed_ - std::max(holdSeconds, 0.0f);
    // Tested before the division below, so a fade of 0 ends here and is never a divisor.
    if (into >= fade) {
        if (g) g->color.w = startAlpha_;   // as it was, should the object be shown again
        gameObject()->SetActive(false);
        return;
    }
    if (g) g->color.w = into <= 0.0f ? startAlpha_ : startAlpha_ * (1.0f - into / fade);
}

} // namespace engine
