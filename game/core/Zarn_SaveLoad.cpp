#include "game/core/Zarn_SaveLoad.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Sha256.h"
#include "game/core/GameManager.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;
using engine::Log;
using engine::Prefs;

namespace {

std::optional<std::string> ReadTextFile(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = ec ? ec.message() : "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    return text.str();
}

// Written next to the target and renamed over it, so a failed write never leaves half a save.
bool WriteTextFileReplacing(const fs::path& path, const std::string& text, std::string& error) {
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::strerror(errno);
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = "write error";
            std::error_code ignored;
            fs::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void KeepBadText(std::string_view text) {
    Prefs::SetString(Zarn_SaveLoad::kBadKey, std::string(text));
    Prefs::Save();
}

// An old save file that cannot be read as progress is moved aside (its text is already under
// "Json.bad"), so it neither blocks the store nor gets read again on every start.
void SetAsideBadFile(const fs::path& path) {
    fs::path aside = path;
    aside += ".bad";
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Cannot rename bad save file " + path.string() + " to " + aside.string() + ": " +
                   ec.message());
        return;
    }
    Log::Warning("Moved bad save file to " + aside.string());
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += "; ";
        out += p;
    }
    return out;
}

} // namespace

fs::path Zarn_SaveLoad::GetSavePath() { return engine::DataDir::Path() / kFileName; }

std::string Zarn_SaveLoad::HashGenerator(const std::string& saveContent) { return engine::Sha256Hex(saveContent); }

SaveData Zarn_SaveLoad::SaveObjectCreator() {
    const SaveData& s = SaveData::Instance();
    return SaveData(s.ControlMode, s.EnvironmentMode, s.MasterVolume, s.GraphicLevel, s.LevelsUnlocked,
                    s.EventsUnlocked, s.Coins, s.isSound, s.isMusic, s.isVibration, s.isRightControls,
                    s.Players, s.LevelStatus);
}

std::string Zarn_SaveLoad::SaveObjectJSON() { return engine::JsonDump(SaveObjectCreator().ToJson()); }

void Zarn_SaveLoad::SaveProgress() {
    SaveData& data = SaveData::Instance();
    data.hashOfSaveData = HashGenerator(SaveObjectJSON());
    std::string text = engine::JsonDump(data.ToJson());
    if (GameManager::Instance().isSaveDataTesting) {
        std::string error;
        fs::path path = GetSavePath();
        if (!WriteTextFileReplacing(path, text, error))
            Log::Error("Cannot write save file " + path.string() + ": " + error);
        return;
    }
    Prefs::SetString(kPrefsKey, text);
    Prefs::Save();
    Log::Info("New data Save in Player Pref");
}

Zarn_SaveLoad::ReadResult Zarn_SaveLoad::OverwriteFromText(std::string_view text, std::string_view source) {
    std::string parseError;
    std::optional<engine::Json> parsed = engine::JsonParse(text, &parseError);
    if (parsed && !parsed->is_object())
        parseError = std::string("expected a JSON object, found ") + parsed->type_name();
    if (!parsed || !parsed->is_object()) {
        KeepBadText(text);
        Log::Error(std::string(source) + " cannot be read (" + parseError +
                   "). The text is kept under \"Json.bad\"; going on without it.");
        return ReadResult::Rejected;
    }
    SaveData& data = SaveData::Instance();
    std::vector<std::string> problems = data.Overwrite(*parsed);
    if (int added = data.PadLevelStatus(); added > 0) {
        Log::Warning(std::string(source) + " has " + std::to_string(data.LevelStatus.size() - added) +
                     " LevelStatus entries; added " + std::to_string(added) + " locked.");
    }
    if (problems.empty()) return ReadResult::Loaded;
    KeepBadText(text);
    Log::Error(std::string(source) + " has values of the wrong type, which were skipped: " + Join(problems) +
               ". The original text is kept under \"Json.bad\".");
    return ReadResult::Mended;
}

void Zarn_SaveLoad::LoadProgress() {
    const fs::path path = GetSavePath();
    std::error_code ec;
    const bool fileExists = fs::exists(path, ec);

    if (GameManager::Instance().isSaveDataTesting) {
        if (fileExists) {
            std::string error;
            std::optional<std::string> text = ReadTextFile(path, error);
            if (!text) {
                // Writing now would replace a file we could not even look at.
                Log::Error("Cannot read save file " + path.string() + ": " + error +
                           "; going on without it and leaving it in place.");
                return;
            }
            ReadResult r = OverwriteFromText(*text, "Save file " + path.string());
            if (r != ReadResult::Rejected) {
                if (r == ReadResult::Mended) SaveProgress();
                Log::Info("Game Load Successful --> " + path.string());
                return;
            }
            SetAsideBadFile(path);
        }
        Log::Info("New Game Creation Successful --> " + path.string());
        SaveProgress();
        return;
    }

    if (fileExists) {
        Log::Info("Old User Get data From Json");
        std::string error;
        std::optional<std::string> text = ReadTextFile(path, error);
        if (!text) {
            Log::Error("Cannot read old save file " + path.string() + ": " + error +
                       "; leaving it in place and reading the settings store instead.");
        } else {
            ReadResult r = OverwriteFromText(*text, "Old save file " + path.string());
            if (r == ReadResult::Rejected) {
                SetAsideBadFile(path);
            } else {
                if (Prefs::HasKey(kPrefsKey)) {
                    std::string current = Prefs::GetString(kPrefsKey, "");
                    if (current != *text) {
                        Prefs::SetString(kReplacedKey, current);
                        Log::Warning("Settings key \"Json\" already held progress; it is kept under "
                                     "\"Json.replaced\" as the old save file takes its place.");
                    }
                }
                Prefs::SetString(kPrefsKey, *text);
                Prefs::Save();
                if (r == ReadResult::Mended) SaveProgress();
                fs::remove(path, ec);
                if (ec) Log::Error("Cannot delete old save file " + path.string() + ": " + ec.message());
                Log::Info("Delete Json File For Old User and Save Data In player Pref");
                Log::Info("Game Load Successful --> " + path.string());
                return;
            }
        }
    }

    if (Prefs::HasKey(kPrefsKey)) {
        ReadResult r = OverwriteFromText(Prefs::GetString(kPrefsKey, ""), "Saved progress in settings key \"Json\"");
        if (r == ReadResult::Rejected) {
            SaveProgress();
            return;
        }
        if (r == ReadResult::Mended) SaveProgress();
        Log::Info("Old User Get data From Player Prefs");
        return;
    }

    Log::Info("New Game Creation Successful --> " + path.string());
    SaveProgress();
}

void Zarn_SaveLoad::DeleteProgress() {
    const fs::path path = GetSavePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    fs::remove(path, ec);
    if (ec) Log::Error("Cannot delete save file " + path.string() + ": " + ec.message());
}

} // namespace game
