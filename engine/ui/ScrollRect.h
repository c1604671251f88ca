#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;

// A viewport onto content larger than itself (the vehicle cards, the reward calendar row).
// Normalized position 0..1 per axis: x 0 shows the content's left edge, 1 its right edge;
// y 0 the bottom, 1 the top. The content never leaves the viewport's edges (clamped movement).
class ScrollRect : public Behaviour {
public:
    Event<Vec2> onValueChanged;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;   // null: this object's own rect
    bool horizontal = true;
    bool vertical = true;

    Vec2 normalizedPosition() const;
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetNormalizedPosition(const Vec2& position);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // A drag by the player, in canvas units; moves the content along the enabled axes.
    void ScrollBy(const Vec2& delta);

    void OnAttached() override;

private:
    void SetNormalized(const Vec2& position, bool moveX, bool moveY);
    void MoveContentTo(const Vec2& targetMin, bool moveX, bool moveY);
};

} // namespace engine
