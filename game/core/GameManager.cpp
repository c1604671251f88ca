#include "game/core/GameManager.h"

#include "engine/core/EngineState.h"

namespace game {

namespace {
// The session is the running engine's: a new engine starts a new one.
engine::EngineState<GameManager> g_session;
} // namespace

GameManager& GameManager::Instance() { return *g_session; }

} // namespace game
