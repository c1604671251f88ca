/*
 * Loads, saves, checks and backs up the player's progress, which is kept as JSON text in the
 * settings store or, in the testing mode, in a file. Loading passes text through
 * OverwriteFromText, whose result decides what follows: rejected text is set aside, mended text is
 * saved again, and sound text is used as it is. Text about to be lost goes to numbered backup
 * slots first, which Backups lists and BackupText reads. The store functions set keys in memory,
 * so a change lasts only once a save of the store has followed.
 */
#include "game/core/Zarn_SaveLoad.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Sha256.h"
#include "game/core/GameManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;
using engine::Log;
using engine::Prefs;

namespace {

// Digests of old files remembered as taken over; older ones are forgotten.
constexpr std::size_t kTakenOverRemembered = 10;
// Ends the search when links point at each other in a ring.
constexpr int kMaxLinkHops = 40;

std::string Join(const std::vector<std::string>& parts, const char* separator = "; ") {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

// Undoes Join with a newline. Empty lines are skipped, so an empty setting gives an empty list and
// not one empty digest.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

std::string TimeText(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// The newest slot has the bare name and the older ones a number: "Json.bad", then "Json.bad.2",
// "Json.bad.3".
std::string SlotName(std::string_view base, int slot) {
    return slot == 1 ? std::string(base) : std::string(base) + "." + std::to_string(slot);
}
// Goes after the slot number, so the time of slot 2 is under "Json.bad.2.time".
std::string TimeKey(const std::string& slotKey) { return slotKey + ".time"; }

fs::path BadFilePath() {
    fs::path p = Zarn_SaveLoad::GetSavePath();
    p += ".bad";
    return p;
}

// The file a chain of symbolic links finally names; it need not exist yet.
std::optional<fs::path> FinalTarget(const fs::path& path, std::string& error) {
    fs::path p = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        // symlink_status looks at the link and does not follow it. A name that does not exist is
        // no link either, so it is returned as the target.
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        // A relative link is meant from the folder that holds the link, not from the working
        // directory.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    error = "too many levels of symbolic links";
    return std::nullopt;
}

// One write may take only part of the text, so the rest is offered again until nothing is left; a
// call interrupted by a signal is simply repeated. On failure errno still tells the reason.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The permissions a file made by open(..., 0666) would get.
mode_t NewFileMode() {
    // The mask can only be read by setting another, so the second call puts the old one back. A
    // mask of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Saves the store at once, so the copy is on its way to disk before the caller replaces the
// original. The note starts with a space because it is appended to a finished sentence.
bool KeepBadText(std::string_view text, std::string& note) {
    const bool kept = Zarn_SaveLoad::KeepBackup(Zarn_SaveLoad::kBadKey, text);
    Prefs::Save();
    note = kept ? " The original text is kept under \"Json.bad\"."
                : " The original text is too large to keep (" + std::to_string(text.size()) + " bytes).";
    return kept;
}

// An old save file that cannot be read as progress is moved aside (its text is already under
// "Json.bad"), so it neither blocks the store nor gets read again on every start. The last few
// set aside are kept, newest first, stamped with when they were set aside.
void SetAsideBadFile(const fs::path& path) {
    const fs::path aside = BadFilePath();
    std::error_code ec;
    // Works from the oldest slot to the newest, so a name is vacated before the next file takes
    // it. The file in the last slot is overwritten.
    for (int slot = Zarn_SaveLoad::kBackupsKept; slot > 1; --slot) {
        const fs::path older = SlotName(aside.string(), slot - 1);
        if (fs::exists(fs::symlink_status(older, ec))) fs::rename(older, SlotName(aside.string(), slot), ec);
    }
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Cannot rename bad save file " + path.string() + " to " + aside.string() + ": " +
                   ec.message());
        return;
    }
    // A rename keeps the file's old modification time, and Backups reports that time as when the
    // file was set aside.
    fs::last_write_time(aside, fs::file_time_type::clock::now(), ec);
    Log::Warning("Moved bad save file to " + aside.string());
}

// Takes the progress of an old save file into the store, once. True when the record was read
// from it.
bool TakeOverOldFile(const fs::path& path) {
    using RR = Zarn_SaveLoad::ReadResult;
    Log::Info("Old User Get data From Json");
    std::string error;
    std::optional<std::string> text = Zarn_SaveLoad::ReadRecordFile(path, false, error);
    if (!text) {
        Log::Error("Cannot read old save file " + path.string() + ": " + error +
                   "; leaving it in place and reading the settings store instead.");
        return false;
    }
    if (Zarn_SaveLoad::WasTakenOver(*text)) {
        // Taking it over again would roll the player back to it.
        Log::Warning("Old save file " + path.string() +
                     " was taken over before; it is left as it is and the settings store is read.");
        return false;
    }
    // From here on the record in memory may hold the file's values; only a rejected text leaves it
    // untouched.
    RR r = Zarn_SaveLoad::OverwriteFromText(*text, "Old save file " + path.string());
    if (r == RR::Rejected) {
        SetAsideBadFile(path);
        return false;
    }
    if (Prefs::HasKey(Zarn_SaveLoad::kPrefsKey)) {
        std::string current = Prefs::GetString(Zarn_SaveLoad::kPrefsKey, "");
        // When the store already holds the same text nothing is lost by writing it again, so no
        // backup slot is spent on it.
        if (current != *text) {
            Zarn_SaveLoad::KeepBackup(Zarn_SaveLoad::kReplacedKey, current);
            Log::Warning("Settings key \"Json\" already held progress; it is kept under "
                         "\"Json.replaced\" as the old save file takes its place.");
        }
    }
    Prefs::SetString(Zarn_SaveLoad::kPrefsKey, *text);
    // Set before the save below so that progress and digest are stored together. If the file then
    // cannot be deleted, the next start knows it by its digest.
    Zarn_SaveLoad::RememberTakenOver(*text);
    bool kept = Prefs::Store().Save();
    // The raw text was stored first; this puts the mended record in its place. SaveProgress stands
    // on the left of && so that it runs even when the first save failed.
    if (r == RR::Mended) kept = Zarn_SaveLoad::SaveProgress() && kept;
    std::error_code ec;
    if (!kept) {
        // The store lost it: the file is still the only copy.
        Log::Error("The settings store could not keep the progress of old save file " + path.string() +
                   "; the file is left in place.");
    } else if (fs::remove(path, ec); ec) {
        Log::Error("Cannot delete old save file " + path.string() + ": " + ec.message() +
                   "; it will not be taken over again.");
    }
    Log::Info("Delete Json File For Old User and Save Data In player Pref");
    Log::Info("Game Load Successful --> " + path.string());
    return true;
}

} // namespace

fs::path Zarn_SaveLoad::GetSavePath() { return engine::DataDir::Path() / kFileName; }

std::string Zarn_SaveLoad::HashGenerator(const std::string& saveContent) { return engine::Sha256Hex(saveContent); }

// Leaves out the profile name and flag, the chosen avatar and the stored digest. The digest
// therefore does not depend on its own earlier value, and renaming the profile does not change it.
SaveData Zarn_SaveLoad::SaveObjectCreator() {
    const SaveData& s = SaveData::Instance();
    return SaveData(s.ControlMode, s.EnvironmentMode, s.MasterVolume, s.GraphicLevel, s.LevelsUnlocked,
                    s.EventsUnlocked, s.Coins, s.isSound, s.isMusic, s.isVibration, s.isRightControls,
                    s.Players, s.LevelStatus);
}

std::string Zarn_SaveLoad::SaveObjectJSON() { return engine::JsonDump(SaveObjectCreator().ToJson()); }

// Returns whether the progress was kept; the record in memory carries the new digest either way.
bool Zarn_SaveLoad::SaveProgress() {
    SaveData& data = SaveData::Instance();
    // Has to come before the record is turned into text, or the text would carry the digest of the
    // previous save.
    data.hashOfSaveData = HashGenerator(SaveObjectJSON());
    std::string text = engine::JsonDump(data.ToJson());
    if (GameManager::Instance().isSaveDataTesting) {
        std::string error;
        fs::path path = GetSavePath();
        if (WriteRecordFile(path, text, error)) return true;
        Log::Error("Cannot write save file " + path.string() + ": " + error);
        return false;
    }
    Prefs::SetString(kPrefsKey, text);
    const bool saved = Prefs::Store().Save();
    Log::Info("New data Save in Player Pref");
    return saved;
}

// Rejected leaves the record in memory as it was. Mended means the record now differs from the
// text, so the caller should save it. Locks added by padding alone still count as Loaded, and they
// reach the store with the next save.
Zarn_SaveLoad::ReadResult Zarn_SaveLoad::OverwriteFromText(std::string_view text, std::string_view source) {
    std::string parseError;
    std::optional<engine::Json> parsed = engine::JsonParse(text, &parseError);
    if (parsed && !parsed->is_object())
        parseError = std::string("expected a JSON object, found ") + parsed->type_name();
    std::string kept;
    if (!parsed || !parsed->is_object()) {
        const bool keptAll = KeepBadText(text, kept);
        Log::Error(std::string(source) + " cannot be read (" + parseError + ")." +
                   (keptAll ? std::string(" The text is kept under \"Json.bad\"; going on without it.")
                            : kept + " Going on without it."));
        return ReadResult::Rejected;
    }
    SaveData& data = SaveData::Instance();
    std::vector<std::string> clamped;
    std::vector<std::string> problems = data.Overwrite(*parsed, &clamped);
    if (int added = data.PadLevelStatus(); added > 0) {
        // The size already includes the added locks: a text with 1 entry in a game of 4 is
        // reported as having 1, with 3 added.
        Log::Warning(std::string(source) + " has " + std::to_string(data.LevelStatus.size() - added) +
                     " LevelStatus entries; added " + std::to_string(added) + " locked.");
    }
    if (problems.empty() && clamped.empty()) return ReadResult::Loaded;
    // Callers save the mended record over this text, so the values that were skipped or changed
    // survive only in this copy.
    KeepBadText(text, kept);
    if (!problems.empty())
        Log::Error(std::string(source) + " has values of the wrong type, which were skipped: " + Join(problems) + "." +
                   kept);
    if (!clamped.empty())
        Log::Warning(std::string(source) + " has values out of range, which were brought into range: " +
                     Join(clamped) + "." + kept);
    return ReadResult::Mended;
}

// Tries the text on a scratch record, so the player's progress is not touched. An empty result
// means it is fit to use; otherwise the words continue a sentence that starts with the name of the
// source. It is stricter than loading, since a single member of the wrong type refuses the text,
// while values out of range are only reported through `clamped`.
std::string Zarn_SaveLoad::CheckRecord(std::string_view text, std::vector<std::string>* clamped,
                                       engine::Json* record) {
    std::string parseError;
    auto parsed = engine::JsonParse(text, &parseError);
    if (!parsed) return "is not valid JSON: " + parseError;
    if (!parsed->is_object())
        return std::string("is not saved progress: expected a JSON object, found ") + parsed->type_name();
    // An object without known members, such as {}, would otherwise pass, because missing members
    // are no fault.
    if (!SaveData::HasKnownMember(*parsed)) return "is not saved progress: it has none of the progress members";
    SaveData scratch;
    std::vector<std::string> problems = scratch.Overwrite(*parsed, clamped);
    if (!problems.empty()) return "is not valid saved progress: " + Join(problems);
    if (record) *record = std::move(*parsed);
    return {};
}

// Expects a record that CheckRecord has accepted, because the faults Overwrite returns are not
// looked at here. Members the record lacks keep their present value. On failure both the record in
// memory and the settings keys go back to what they were.
bool Zarn_SaveLoad::ReplaceProgress(const engine::Json& record) {
    const SaveData before = SaveData::Instance();
    // Every key the replace may write, as it was: the progress and the backups it moves down.
    std::vector<std::pair<std::string, std::optional<std::string>>> keys;
    // Slot 0 stands for the progress key, which has no time beside it; the slots from 1 on are the
    // "Json.replaced" backups with their times.
    for (int slot = 0; slot <= kBackupsKept; ++slot) {
        const std::string name = slot == 0 ? std::string(kPrefsKey) : SlotName(kReplacedKey, slot);
        for (const std::string& key : {name, slot == 0 ? std::string() : TimeKey(name)}) {
            if (key.empty()) continue;
            // An empty optional marks a key that did not exist, so that undoing deletes it instead
            // of leaving an empty string.
            keys.emplace_back(key, Prefs::HasKey(key) ? std::optional(Prefs::GetString(key, "")) : std::nullopt);
        }
    }
    // The first entry is the progress key, since slot 0 was collected first. Without stored
    // progress there is nothing to back up.
    if (const auto& current = keys.front().second) KeepBackup(kReplacedKey, *current);

    SaveData& data = SaveData::Instance();
    data.Overwrite(record);
    data.PadLevelStatus();
    if (SaveProgress()) return true;
    // Nothing half done stays behind, not even for the store's next retry.
    data = before;
    for (const auto& [key, value] : keys) {
        if (value) Prefs::SetString(key, *value);
        else Prefs::DeleteKey(key);
    }
    Prefs::Save();
    return false;
}

// In the testing mode only the save file counts. Otherwise an old save file comes first, then the
// settings key, and if neither yields progress the record in memory is saved as a new game.
void Zarn_SaveLoad::LoadProgress() {
    const fs::path path = GetSavePath();
    std::error_code ec;
    const bool fileExists = fs::exists(path, ec);

    if (GameManager::Instance().isSaveDataTesting) {
        if (fileExists) {
            std::string error;
            std::optional<std::string> text = ReadRecordFile(path, false, error);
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
            // Moved away first, because SaveProgress then writes a new record under the same path.
            SetAsideBadFile(path);
        }
        Log::Info("New Game Creation Successful --> " + path.string());
        SaveProgress();
        return;
    }

    // False covers a file that was unreadable, rejected or taken over before; the settings store
    // is then read as if there were no file.
    if (fileExists && TakeOverOldFile(path)) return;

    if (Prefs::HasKey(kPrefsKey)) {
        ReadResult r = OverwriteFromText(Prefs::GetString(kPrefsKey, ""), "Saved progress in settings key \"Json\"");
        // The unreadable text has been offered to the backups by now, so the record in memory may
        // take its place in the store.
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

// Removes the save file only; the settings key, the backups and the record in memory stay.
void Zarn_SaveLoad::DeleteProgress() {
    const fs::path path = GetSavePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    fs::remove(path, ec);
    if (ec) Log::Error("Cannot delete save file " + path.string() + ": " + ec.message());
}

// With `streams` set, pipes and character devices are accepted too and read to their end. An empty
// optional means failure with the reason in `error`; an empty file is a success with empty text.
std::optional<std::string> Zarn_SaveLoad::ReadRecordFile(const fs::path& path, bool streams, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "no such file";
        return std::nullopt;
    }
    const bool stream = fs::is_fifo(status) || fs::is_character_file(status);
    // Checked before opening: opening a pipe nobody writes to would wait for ever.
    if (!fs::is_regular_file(status) && !(streams && stream)) {
        error = fs::is_directory(status) ? "is a directory" : streams ? "not a regular file or a pipe" : "not a regular file";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Refuses a large file before reading any of it. The count after the loop is still needed,
    // because a stream has no size to ask for and a file may grow while it is read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxRecordBytes) {
        ::close(fd);
        error = "too large to be saved progress (" + std::to_string(st.st_size) + " bytes)";
        return std::nullopt;
    }
    // At most one byte past the limit: enough to tell a stream that goes on (/dev/zero) from one
    // that fits.
    std::string text;
    std::size_t have = 0;
    for (;;) {
        // Keeps 64 KiB free for the next read, up to one byte past the limit. After a first read
        // of 1000 bytes only 64536 are free, so the buffer grows again.
        if (text.size() - have < 65536) text.resize(std::min<std::size_t>(text.size() + 65536, kMaxRecordBytes + 1));
        // No room is left even after growing, so the text has reached one byte past the limit and
        // is refused below.
        if (have == text.size()) break;
        ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (have > kMaxRecordBytes) {
        error = "too large to be saved progress (more than " + std::to_string(kMaxRecordBytes) + " bytes)";
        return std::nullopt;
    }
    // Cuts off the part of the buffer that no read has filled.
    text.resize(have);
    return text;
}

// Follows links first, so a linked save file keeps its link and the file it names is replaced.
bool Zarn_SaveLoad::WriteRecordFile(const fs::path& path, std::string_view text, std::string& error) {
    std::optional<fs::path> target = FinalTarget(path, error);
    if (!target) return false;
    std::error_code ec;
    const fs::file_status status = fs::status(*target, ec);
    if (fs::is_directory(status)) {
        error = "is a directory";
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A terminal, a pipe, /dev/null: there is nothing to replace, only to write to.
        const int fd = ::open(target->c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        const bool ok = WriteAll(fd, text);
        if (!ok) error = std::strerror(errno);
        ::close(fd);
        return ok;
    }

    // Written beside the target and renamed over it, so a failed write never leaves half a save.
    const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
    // The temporary file is in the target's own folder because a rename cannot cross file systems.
    std::string temp = (folder / ("." + target->filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp writes the name it chose over the X characters, so `temp` is the real path from here
    // on.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes a file only its owner can use; the save gets the permissions of the file it
    // replaces, or those of a newly made one.
    const mode_t mode = fs::exists(status) ? static_cast<mode_t>(status.permissions()) : NewFileMode();
    // The chain stops at the first step that fails, so errno belongs to that step. The data is
    // flushed before the rename, so that the name does not come to point at contents not yet on
    // disk.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) error = std::strerror(errno);
    // close can report a late write error. It counts as a failure, but does not replace the reason
    // of an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && ::rename(temp.c_str(), target->c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    // After a successful rename the temporary name is gone, so only a failure leaves something to
    // remove.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Only sets the key; the caller has to save the store.
void Zarn_SaveLoad::RememberTakenOver(std::string_view text) {
    const std::string digest = engine::Sha256Hex(std::string(text));
    std::vector<std::string> digests = Lines(Prefs::GetString(kTakenOverKey, ""));
    // Removed before it is put in front, so a repeated digest moves up and does not take a second
    // of the ten places.
    std::erase(digests, digest);
    digests.insert(digests.begin(), digest);
    if (digests.size() > kTakenOverRemembered) digests.resize(kTakenOverRemembered);
    Prefs::SetString(kTakenOverKey, Join(digests, "\n"));
}

bool Zarn_SaveLoad::WasTakenOver(std::string_view text) {
    if (!Prefs::HasKey(kTakenOverKey)) return false;
    const std::vector<std::string> digests = Lines(Prefs::GetString(kTakenOverKey, ""));
    // The digest covers the exact bytes, so an old file that was edited since counts as a new one.
    return std::find(digests.begin(), digests.end(), engine::Sha256Hex(std::string(text))) != digests.end();
}

// Only the newest slot is compared, so a text that sits in an older slot is stored again. The
// store is not saved here; that is left to the caller.
bool Zarn_SaveLoad::KeepBackup(const char* key, std::string_view text) {
    if (text.size() > kMaxRecordBytes) {
        Log::Error(std::string("A text of ") + std::to_string(text.size()) + " bytes is too large to keep under \"" +
                   key + "\"; it is dropped.");
        return false;
    }
    // The same fault met at every start (a file that cannot be moved) must not push out the rest.
    if (Prefs::HasKey(key) && Prefs::GetString(key, "") == text) return true;
    // Oldest first, so each slot is free by the time the one above moves into it.
    for (int slot = kBackupsKept; slot > 1; --slot) {
        const std::string to = SlotName(key, slot), from = SlotName(key, slot - 1);
        // Text and time move as a pair. Where the source is missing the destination is deleted, so
        // a time never stays beside a text it does not belong to.
        for (const auto& [dst, src] : {std::pair{to, from}, std::pair{TimeKey(to), TimeKey(from)}}) {
            if (Prefs::HasKey(src)) Prefs::SetString(dst, Prefs::GetString(src, ""));
            else Prefs::DeleteKey(dst);
        }
    }
    Prefs::SetString(key, std::string(text));
    Prefs::SetString(TimeKey(key), TimeText(std::time(nullptr)));
    return true;
}

// Lists the settings backups first and then the files set aside, each kind from newest to oldest.
// An empty slot is skipped and does not end the search.
std::vector<Zarn_SaveLoad::Backup> Zarn_SaveLoad::Backups() {
    std::vector<Backup> found;
    for (const char* key : kBackupKeys) {
        for (int slot = 1; slot <= kBackupsKept; ++slot) {
            const std::string name = SlotName(key, slot);
            if (!Prefs::HasKey(name)) continue;
            found.push_back({name, Prefs::GetString(TimeKey(name), ""), Prefs::GetString(name, "").size()});
        }
    }
    const std::string aside = BadFilePath().string();
    for (int slot = 1; slot <= kBackupsKept; ++slot) {
        const fs::path file = SlotName(aside, slot);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        Backup b{file.filename().string(), "", fs::file_size(file, ec)};
        const auto written = fs::last_write_time(file, ec);
        // The file clock may count from another starting point than the system clock, so the time
        // is converted first. If it cannot be read, it stays empty.
        if (!ec) b.time = TimeText(std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written)));
        found.push_back(std::move(b));
    }
    return found;
}

std::optional<std::string> Zarn_SaveLoad::BackupText(std::string_view name, std::string& error) {
    // The name has to match a listed backup, so a caller cannot use it to reach some other key or
    // path.
    for (const Backup& b : Backups()) {
        if (b.name != name) continue;
        // Files set aside are named after the save file, so a name that starts with kFileName is a
        // file and the rest are settings keys.
        if (b.name.rfind(kFileName, 0) != 0) return Prefs::GetString(b.name, "");
        return ReadRecordFile(GetSavePath().parent_path() / b.name, false, error);
    }
    error = "no backup named \"" + std::string(name) + "\"";
    return std::nullopt;
}

} // namespace game
