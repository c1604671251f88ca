#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace game {

// One vehicle the garage offers, as the scene configures it (display order). The saved entry
// of the same index wins over the stats and the lock state at start.
struct PlayerProperties {
    // Which price slot the buy panel shows.
    enum class UnlockType { none = 0, withCoins = 2 };

    std::string playerName;
    int playerHealth = 0;   // 0..100, shown as bars
    int playerDamage = 0;
    int playerRange = 0;
    engine::Ref<engine::GameObject> playerObject;   // the model on the stage
    bool isLocked = true;
    UnlockType unlockType = UnlockType::none;
    int unlockCoins = 0;
    bool updateNow = false;   // push these stats into existing saves (restarts the video count)
    int videosToUnlock = 0;
};

} // namespace game
