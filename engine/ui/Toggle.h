#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch (sound, music, vibration). Code sets it with or without notifying; a
// player's tap flips it only when interactable. The checkmark graphic is shown while on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    // The player's tap; refused unless interactable.
    bool Click();
    void OnPointerClick() override { Click(); }

    ToggleGroup* group() const { return group_.get(); }
    // Joins a group (null leaves it). Joining while on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);

    void OnEnable() override { UpdateGraphic(); }
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    // Used by the group: off without the group's last-one-on rule.
    void SetOff(bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

} // namespace engine
