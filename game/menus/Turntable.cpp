#include "game/menus/Turntable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

// Real time: the stage keeps turning whatever holds the game's clock.
void Turntable::Update() {
    gameObject()->transform().Rotate(engine::Vec3(0.0f, degreesPerSecond * engine::Time::unscaledDeltaTime, 0.0f));
}

} // namespace game
