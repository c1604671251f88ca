/*
 * Keeps an image's fill amount a number from 0 to 1, whatever value a caller passes to the setter.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        Log::Warning("Image on '" + gameObject()->name + "': fill amount NaN ignored");
        return;
    }
    fillAmount_ = Mathf::Clamp01(amount);
}

} // namespace engine
