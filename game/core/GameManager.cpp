#include "game/core/GameManager.h"

#include "engine/core/EngineState.h"

namespace game {

// The session is the running engine's: a new engine starts a new one. Made on first use, since
// the saved record's slot reads it while the program's statics are still being made.
GameManager& GameManager::Instance() {
    static engine::EngineState<GameManager> session;
    return *session;
}

} // namespace game
