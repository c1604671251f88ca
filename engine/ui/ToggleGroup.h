#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Toggle;

// At most one toggle of the group is on (a radio row: control scheme, graphics tier). With
// allowSwitchOff false the last one on cannot be switched off either.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Turns every other member off after `on` was switched on.
    void NotifyToggleOn(Toggle& on, bool notify);

    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine
