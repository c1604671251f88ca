/*
 * Shows the touch buttons or the steering wheel to match the chosen input scheme; any other scheme
 * hides both.
 */
#include "engine/vehicle/MobileControls.h"

#include "engine/core/GameObject.h"
#include "engine/vehicle/VehicleSettings.h"

namespace engine {

namespace {

// Refresh runs every frame, so SetActive is called only on a real change; a null reference is
// skipped.
void Show(Ref<GameObject>& ref, bool on) {
    if (GameObject* g = ref.get(); g && g->activeSelf() != on) g->SetActive(on);
}

} // namespace

void MobileControls::Refresh() {
    const MobileInputMode scheme = VehicleSettings::Instance().mobileController;
    for (Ref<GameObject>& b : touchButtons) Show(b, scheme == MobileInputMode::TouchButtons);
    Show(steeringWheel, scheme == MobileInputMode::SteeringWheel);
}

} // namespace engine
