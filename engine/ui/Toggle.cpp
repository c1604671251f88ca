/*
 * Switches a toggle on and off, shows its graphic to match and keeps its group informed. The state
 * changes first, then the graphic, then the group, and the toggle's own listeners run last.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    Set(!isOn_, true);
    return true;
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.get();
    // The last toggle on in a group that must keep one stays on.
    if (!on && g && !g->allowSwitchOff) return;
    isOn_ = on;
    UpdateGraphic();
    // The others go off before this toggle's listeners run, so those listeners find a single
    // toggle on.
    if (on && g) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetOff(bool notify) {
    if (!isOn_) return;
    isOn_ = false;
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(false);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        if (isOn_) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

} // namespace engine
