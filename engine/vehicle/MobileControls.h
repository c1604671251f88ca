#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class GameObject;

// The on-screen steering controls: shows those of the scheme in force
// (VehicleSettings::mobileController) and hides the others. Checked every frame, so a scheme
// chosen on the pause panel shows the moment the panel closes. Controls every scheme shares
// (brake, horn) stay outside it.
class MobileControls : public Behaviour {
public:
    std::vector<Ref<GameObject>> touchButtons;   // steer left and right
    Ref<GameObject> steeringWheel;               // the dragged wheel

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();
};

} // namespace engine
