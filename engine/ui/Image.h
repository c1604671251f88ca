#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (by name; the drawing layer resolves it) tinted by the graphic's colour. A filled
// image shows only fillAmount of itself: loading bars, the lane-change cooldown, clock dials.
class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          // horizontal: 0 left, 1 right; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool keepProportions = false;   // draw the sprite at its own width-to-height ratio

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a NaN is refused and logged (the bar keeps its last value).
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
