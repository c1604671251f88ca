#pragma once

#include "game/core/PlayerProps.h"
#include "game/core/Status.h"

#include "engine/storage/Json.h"

#include <string>
#include <vector>

namespace game {

// The player's persistent progress. One record lives for the whole run; loading overwrites it
// in place. The saved text's members and their order are the table in SaveData.cpp.
class SaveData {
public:
    static SaveData& Instance();

    // Defaults; LevelStatus gets one locked entry per environment (GameManager::totalModes).
    SaveData();
    // The digest copy: everything that counts as progress, none of the profile.
    SaveData(int ControlMode_, int EnvironmentMode_, float MasterVolume_, int GraphicLevel_,
             int LevelsUnlocked_, int EventsUnlocked_, int Coins_, bool isSound_, bool isMusic_,
             bool isVibration_, bool isRightControls_, std::vector<PlayerProps> Players_,
             std::vector<Status> LevelStatus_);

    int LevelsUnlocked = 1;
    int EventsUnlocked = 0;
    int SelectedAvatar = 0;
    float MasterVolume = 1.0f;
    int ControlMode = 2;       // 0 touch buttons, 1 steering wheel, 2 tilt
    int EnvironmentMode = 0;   // 0 greenland, 1 snow, 2 city, 3 desert
    int GraphicLevel = 0;
    std::string ProfileName;   // empty: none
    bool ProfileCreated = false;
    bool isSound = true;
    bool isMusic = true;
    bool isVibration = true;
    bool isRightControls = true;
    int Coins = 0;
    std::vector<PlayerProps> Players;
    std::string hashOfSaveData;   // empty: none
    std::vector<Status> LevelStatus;

    // The most entries a saved list may hold; entries beyond are dropped when read. A garage
    // holds a handful of buses and LevelStatus one lock per environment (4): these leave room
    // for any catalogue to come while a record stays a few hundred kilobytes.
    static constexpr int kMaxPlayers = 1000;
    static constexpr int kMaxLevelStatus = 100;

    engine::Json ToJson() const;

    // Members present replace fields (whole lists included), missing ones leave them, unknown
    // ones are ignored. A member of the wrong type is left alone and described in the result;
    // a malformed list entry is read as a default entry so the others keep their index. Values
    // out of range (a volume above 1, LevelsUnlocked below 1, a list too long) are brought into
    // range and described in `clamped`.
    std::vector<std::string> Overwrite(const engine::Json& object, std::vector<std::string>* clamped = nullptr);
    // True when the object carries at least one member of the record.
    static bool HasKnownMember(const engine::Json& object);
    // Older or edited texts may carry fewer environment locks than the game has; the missing
    // ones are added locked. Returns how many were added.
    int PadLevelStatus();

    // Coins are booked through this: a sum beyond the int range stops at its limit instead of
    // wrapping (an imported record may hold coins near it).
    void AddCoins(long long amount);
    static int SaturatingAdd(int value, long long amount);

    // Saved indices are kept as written; screens read them through these, which fall back to
    // the default when the saved value is out of range.
    int SafeEnvironmentMode() const;   // 0..3, else 0
    int SafeControlMode() const;       // 0..2, else 2
    int SafeGraphicLevel() const;      // 0..2, else 0
    int SafeSelectedAvatar(int avatarCount) const;   // 0..avatarCount-1, else 0
};

} // namespace game
