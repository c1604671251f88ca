/*
 * Invokes the enter event when the entering collider's object has the tag.
 */
#include "game/pickup/TriggerEvent.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void TriggerEvent::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->CompareTag(tag)) enter.Invoke();
}

} // namespace game
