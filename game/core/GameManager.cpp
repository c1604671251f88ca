#include "game/core/GameManager.h"

namespace game {

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

void GameManager::ResetForTests() { Instance() = GameManager{}; }

} // namespace game
