#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue, left to right. Code sets it (loading bars, the volume
// restored from the save) and the player drags it. onValueChanged fires only when the value
// really changes; SetValueWithoutNotify is for restoring a value without echoing it back.
class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    // Optional visuals kept in step with the value: the fill spans 0..normalizedValue of the
    // slider and the handle (the truck riding a loading bar) sits at normalizedValue.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    float normalizedValue() const;
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }

    // Clamped to the range (and rounded with wholeNumbers). A NaN is refused and logged.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float n);
    // Changing the range or rounding re-clamps the value and reports a change like SetValue.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetRange(float min, float max);
    void SetWholeNumbers(bool whole);

    // The player dragging to a point of the bar (0 left .. 1 right); refused unless interactable.
    bool DragTo(float normalized);

    // Re-places fill and handle; runs on every change and when the slider is enabled, so
    // visuals linked after the value was set catch up.
    void UpdateVisuals();
    void OnEnable() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace engine
