#include "game/gameplay/VehicleLight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"

namespace game {

void VehicleLight::Awake() {
    if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
    if (!anim) engine::Log::Warning("VehicleLight on '" + gameObject()->name + "': no animator; the headlights will not flash");
}

void VehicleLight::Update() {
    if (!GameManager::Instance().isPointerDown) return;
    // Played every frame: a state already playing goes on where it is.
    if (engine::Animator* animator = anim.get()) animator->Play(kDipperState);
}

} // namespace game
