#pragma once

#include "game/core/SaveData.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

// Load, save and delete of the player's progress. Progress lives as JSON text under the
// settings key "Json"; "SavedGame.json" in the data folder is what older builds wrote, taken
// over once, and is used only while GameManager::isSaveDataTesting is on.
class Zarn_SaveLoad {
public:
    static constexpr const char* kPrefsKey = "Json";
    // Where text that could not be read is kept, so a fault never costs the player's progress.
    static constexpr const char* kBadKey = "Json.bad";
    // Progress the store held when an old save file took its place.
    static constexpr const char* kReplacedKey = "Json.replaced";
    static constexpr const char* kFileName = "SavedGame.json";

    static void SaveProgress();
    static void LoadProgress();
    // Deletes a leftover save file; the settings store is not touched.
    static void DeleteProgress();
    static SaveData SaveObjectCreator();
    static std::string SaveObjectJSON();
    static std::string HashGenerator(const std::string& saveContent);
    static std::filesystem::path GetSavePath();

    enum class ReadResult {
        Loaded,     // every member read
        Mended,     // some members were of the wrong type and skipped; the original is under kBadKey
        Rejected,   // not a JSON object; nothing read, the text is under kBadKey
    };
    // Overwrites SaveData::Instance() from saved text, the way a load does, and logs any fault
    // naming `source` (e.g. "Saved progress in settings key \"Json\"").
    static ReadResult OverwriteFromText(std::string_view text, std::string_view source);
};

} // namespace game
