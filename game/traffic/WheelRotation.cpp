/*
 * Copies the hub's world height and rotation to the wheel after the frame's updates, doing nothing
 * while the screen is hidden or no hub is set.
 */
#include "game/traffic/WheelRotation.h"

#include "engine/core/Screen.h"

namespace game {

void WheelRotation::LateUpdate() {
    if (!engine::Screen::shown) return;
    engine::GameObject* target = _targetWheel.get();
    if (!target) return;
    engine::Transform& own = transform();
    engine::Transform& hub = target->transform();
    _targetPos = own.position();
    _targetPos.y = hub.position().y;
    own.SetPosition(_targetPos);
    own.SetRotation(hub.rotation());
}

} // namespace game
