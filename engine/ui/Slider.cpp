/*
 * Keeps a slider's value inside its range and its fill and handle in step with it. Setters and
 * drags end in Set, which clamps, drops a value that changes nothing, moves the visuals and only
 * then notifies.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

float Slider::ClampValue(float v) const {
    // The range may run backwards, say 10 to 0, so the limits are sorted before clamping.
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // An empty range has no span to divide by, so it reads as 0.
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) {
        Log::Warning("Slider '" + ownerName() + "': value NaN ignored");
        return;
    }
    float next = ClampValue(v);
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) {
        Log::Warning("Slider '" + ownerName() + "': value NaN ignored");
        return;
    }
    // Clamping n first keeps the result in range: 0.25 of 0..200 gives 50, and 1.5 gives 200.
    Set(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(n)), true);
}

void Slider::SetMinValue(float v) { SetRange(v, maxValue_); }
void Slider::SetMaxValue(float v) { SetRange(minValue_, v); }

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) {
        Log::Warning("Slider '" + ownerName() + "': range with NaN ignored");
        return;
    }
    minValue_ = min;
    maxValue_ = max;
    Set(value_, true);
    // Set returns early when the value survives, yet its place moves: 5 sits at 0.5 of 0..10 but
    // 0.25 of 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

bool Slider::DragTo(float normalized) {
    if (!IsInteractable()) return false;
    SetNormalizedValue(normalized);
    return true;
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0.0f, 0.0f};
        fill->anchorMax = {n, 1.0f};
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {n, 0.0f};
        handle->anchorMax = {n, 1.0f};
    }
}

} // namespace engine
