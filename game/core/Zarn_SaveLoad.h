#pragma once

#include "game/core/SaveData.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Load, save and delete of the player's progress. Progress lives as JSON text under the
// settings key "Json"; "SavedGame.json" in the data folder is what older builds wrote, taken
// over once, and is used only while GameManager::isSaveDataTesting is on.
class Zarn_SaveLoad {
public:
    static constexpr const char* kPrefsKey = "Json";
    // Where text that could not be read is kept, so a fault never costs the player's progress.
    static constexpr const char* kBadKey = "Json.bad";
    // Progress the store held when something took its place (an old save file, an import, a
    // restore).
    static constexpr const char* kReplacedKey = "Json.replaced";
    // Progress the player wiped from the main menu.
    static constexpr const char* kResetKey = "Json.reset";
    // Digests of the old save files already taken over, newest first, one per line: a file that
    // could not be deleted is not taken over again at the next start.
    static constexpr const char* kTakenOverKey = "Json.takenOver";
    static constexpr const char* kFileName = "SavedGame.json";
    // The kinds of backup kept in the store, in the order they are listed.
    static constexpr std::array<const char*, 3> kBackupKeys{kBadKey, kReplacedKey, kResetKey};
    // Each kind of backup (those of kBackupKeys, the set-aside "SavedGame.json.bad") keeps this
    // many, the newest under the plain name and the older ones as "<name>.2" ... "<name>.5".
    static constexpr int kBackupsKept = 5;
    // A progress record is a few kilobytes; a text larger than this is not one (and is neither
    // read nor kept as a backup).
    static constexpr std::uintmax_t kMaxRecordBytes = 16u * 1024u * 1024u;

    // False when the text did not reach the disk (the store or the file could not be written).
    static bool SaveProgress();
    static void LoadProgress();
    // Deletes a leftover save file; the settings store is not touched.
    static void DeleteProgress();
    static SaveData SaveObjectCreator();
    static std::string SaveObjectJSON();
    static std::string HashGenerator(const std::string& saveContent);
    static std::filesystem::path GetSavePath();

    enum class ReadResult {
        Loaded,     // every member read
        Mended,     // members of the wrong type skipped or values brought into range; the original is under kBadKey
        Rejected,   // not a JSON object; nothing read, the text is under kBadKey
    };
    // Overwrites SaveData::Instance() from saved text, the way a load does, and logs any fault
    // naming `source` (e.g. "Saved progress in settings key \"Json\"").
    static ReadResult OverwriteFromText(std::string_view text, std::string_view source);

    // Whether `text` would load as progress with every member read, checked on a scratch record
    // by the load's own reader. Empty when it does (values it brings into range are listed in
    // `clamped`, the parsed text is left in `record`); otherwise why not, worded to follow a
    // name: "is not valid JSON: ...".
    static std::string CheckRecord(std::string_view text, std::vector<std::string>* clamped = nullptr,
                                   engine::Json* record = nullptr);
    // Makes a record CheckRecord passed the player's progress: the stored progress is kept as a
    // backup under kReplacedKey, the record is overwritten and saved. When the save does not
    // reach the disk, the record and the stored text are put back and false is returned.
    static bool ReplaceProgress(const engine::Json& record);
    // Text would turn into a JSON string here; it goes through CheckRecord first.
    static bool ReplaceProgress(std::string_view text) = delete;

    // Reads a progress text of at most kMaxRecordBytes from a regular file, or with `streams`
    // also from a pipe or a terminal (reading at most the limit + 1 bytes). The error is the
    // reason alone ("no such file", "not a regular file").
    static std::optional<std::string> ReadRecordFile(const std::filesystem::path& path, bool streams,
                                                     std::string& error);
    // Writes `text` to `path`, following symbolic links. A regular file (or a new one) is replaced
    // atomically by a file written beside it, keeping its permissions; anything else (a terminal,
    // a pipe, /dev/null) is written in place.
    static bool WriteRecordFile(const std::filesystem::path& path, std::string_view text, std::string& error);

    // The old save file with this text counts as taken over: a load leaves it alone.
    static void RememberTakenOver(std::string_view text);
    static bool WasTakenOver(std::string_view text);

    struct Backup {
        std::string name;   // "Json.bad", "Json.replaced.2", "SavedGame.json.bad.3"
        std::string time;   // when it was set aside, "2024-05-01 12:00:00 UTC"; empty if unknown
        std::uintmax_t size = 0;
    };
    // Every backup kept, kind by kind, newest first within a kind.
    static std::vector<Backup> Backups();
    // The text of a backup by its name; nullopt with the reason when there is none.
    static std::optional<std::string> BackupText(std::string_view name, std::string& error);
    // Keeps `text` as the newest backup under `key` (one of kBackupKeys), moving the older
    // ones down and dropping the oldest; the newest is not kept twice. Not committed:
    // the caller saves. False when the text is too large to keep.
    static bool KeepBackup(const char* key, std::string_view text);
};

} // namespace game
