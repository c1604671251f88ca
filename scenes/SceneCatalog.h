#pragma once

namespace scenes {

// Registers every scene builder of the game with the SceneManager (idempotent).
void RegisterAllScenes();

} // namespace scenes
