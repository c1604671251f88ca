#pragma once

namespace game {

// The player's choices carried from the menus into play, and the flags of the running level.
// Lives for the whole run of the app and is never saved.
class GameManager {
public:
    static GameManager& Instance();

    bool isPortrait = false;
    bool Initialized = false;
    int objectivesAchieved = 0;
    int SessionStatus = 0;
    int totalModes = 4;
    int selectedPlayer = 0;
    int selectedLevel = 0;
    int selectedMode = 0;
    int selectedEnv = 0;
    int totalKills = 0;
    int selectedTexture = 0;
    bool stopPlaying = false;
    bool showStats = false;
    bool isPointerDown = false;
    bool isSaveDataTesting = false;
};

} // namespace game
