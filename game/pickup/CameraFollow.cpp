/*
 * Places the camera at the target's position plus a fixed offset.
 */
#include "game/pickup/CameraFollow.h"

namespace game {

void CameraFollow::LateUpdate() {
    if (engine::GameObject* t = target.get()) transform().SetPosition(t->transform().position() + offset);
}

} // namespace game
