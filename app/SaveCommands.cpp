#include "app/SaveCommands.h"

#include "app/RunChoices.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"

#include <cstdio>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;
using game::Zarn_SaveLoad;

namespace {

std::optional<std::string> StoredText(std::ostream& err, const char* command) {
    if (!engine::Prefs::HasKey(Zarn_SaveLoad::kPrefsKey)) {
        err << "busrun save " << command << ": no saved progress in the settings store\n";
        return std::nullopt;
    }
    return engine::Prefs::GetString(Zarn_SaveLoad::kPrefsKey, "");
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += "; ";
        out += p;
    }
    return out;
}

bool IsStandardOutput(const fs::path& file) { return file == "-" || file == "/dev/stdout"; }
bool IsStandardInput(const fs::path& file) { return file == "-" || file == "/dev/stdin"; }
std::string Shown(const fs::path& file, bool standard, const char* stream) {
    return standard ? std::string(stream) : file.string();
}

// What can be known before anything is loaded or written: the place must be a file in a folder
// that exists. Empty when it may be written.
std::string ExportTargetProblem(const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(fs::status(file, ec))) return "is a directory";
    const fs::path resolved = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return ec.message();
    if (!fs::is_directory(fs::status(resolved.parent_path(), ec))) return "no such folder";
    return {};
}

int StoreNotWritable(const char* command, std::ostream& err) {
    const engine::SettingsStore& store = engine::Prefs::Store();
    err << "busrun save " << command << ": cannot write the settings store " << store.path().string()
        << (store.IsReadOnly() ? ": it " + store.readOnlyReason() : std::string())
        << "; the saved progress is unchanged\n";
    return 2;
}

// A store that could not even be opened, or only for reading, is refused before the load, which
// would only fail too.
bool StoreCanKeep() {
    const engine::SettingsStore& store = engine::Prefs::Store();
    return !store.IsMemoryOnly() && !store.IsReadOnly();
}

// Whether `text`, read from `shown`, may become the progress: it checks out as an import and the
// store can keep it. 0 with the parsed `record`, or 2 after one message.
int CheckIncoming(const char* command, const std::string& shown, const std::string& text,
                  std::vector<std::string>& clamped, engine::Json& record, std::ostream& err) {
    if (std::string problem = Zarn_SaveLoad::CheckRecord(text, &clamped, &record); !problem.empty()) {
        err << "busrun save " << command << ": " << shown << ' ' << problem << '\n';
        return 2;
    }
    return StoreCanKeep() ? 0 : StoreNotWritable(command, err);
}

// Makes a checked record the progress; one message and status 2 when the store cannot keep it.
int Replace(const engine::Json& record, const char* command, std::ostream& err) {
    if (Zarn_SaveLoad::ReplaceProgress(record)) return 0;
    return StoreNotWritable(command, err);
}

// What a replace did: the values it brought into range (on err), then `done` and the summary.
void Report(const char* command, const std::string& shown, const std::vector<std::string>& clamped,
            const std::string& done, std::ostream& out, std::ostream& err) {
    if (!clamped.empty())
        err << "busrun save " << command << ": " << shown
            << " has values out of range, which were brought into range: " << Join(clamped) << '\n';
    const auto& data = game::SaveData::Instance();
    out << done << " (Coins " << data.Coins << ", LevelsUnlocked " << data.LevelsUnlocked << ")";
}

} // namespace

int SaveShow(std::ostream& out, std::ostream& err) {
    LoadProgressOnce();
    auto text = StoredText(err, "show");
    if (!text) return 2;
    out << *text << '\n';
    return 0;
}

int SaveExport(const fs::path& file, std::ostream& out, std::ostream& err) {
    const bool toStdout = IsStandardOutput(file);
    if (!toStdout) {
        if (std::string problem = ExportTargetProblem(file); !problem.empty()) {
            err << "busrun save export: cannot write " << file.string() << ": " << problem << '\n';
            return 2;
        }
    }
    LoadProgressOnce();
    auto text = StoredText(err, "export");
    if (!text) return 2;

    if (toStdout) {
        // The record is the output; the note about it goes where notes go.
        out << *text << '\n';
        out.flush();
        if (!out) {
            err << "busrun save export: cannot write standard output\n";
            return 2;
        }
        err << "Exported saved progress to standard output\n";
        return 0;
    }
    std::string error;
    if (!Zarn_SaveLoad::WriteRecordFile(file, *text + "\n", error)) {
        err << "busrun save export: cannot write " << file.string() << ": " << error << '\n';
        return 2;
    }
    out << "Exported saved progress to " << file.string() << '\n';
    return 0;
}

int SaveImport(const fs::path& file, std::ostream& out, std::ostream& err) {
    const bool fromStdin = IsStandardInput(file);
    const fs::path source = file == "-" ? fs::path("/dev/stdin") : file;
    const std::string shown = Shown(file, fromStdin, "standard input");
    std::string error;
    std::optional<std::string> text = Zarn_SaveLoad::ReadRecordFile(source, true, error);
    if (!text) {
        err << "busrun save import: cannot read " << shown << ": " << error << '\n';
        return 2;
    }
    std::vector<std::string> clamped;
    engine::Json record;
    if (int status = CheckIncoming("import", shown, *text, clamped, record, err); status != 0) return status;

    // Importing the data folder's own old save file: it counts as taken over by this import, so
    // the load does not take it over first (and delete it).
    std::error_code ec;
    const bool ownOldFile = !fromStdin && fs::equivalent(source, Zarn_SaveLoad::GetSavePath(), ec);
    const bool hadTakenOver = engine::Prefs::HasKey(Zarn_SaveLoad::kTakenOverKey);
    const std::string takenOver = engine::Prefs::GetString(Zarn_SaveLoad::kTakenOverKey, "");
    if (ownOldFile) Zarn_SaveLoad::RememberTakenOver(*text);

    LoadProgressOnce();
    if (int status = Replace(record, "import", err); status != 0) {
        if (hadTakenOver) engine::Prefs::SetString(Zarn_SaveLoad::kTakenOverKey, takenOver);
        else engine::Prefs::DeleteKey(Zarn_SaveLoad::kTakenOverKey);
        return status;
    }
    Report("import", shown, clamped, "Imported saved progress from " + shown, out, err);
    out << '\n' << std::flush;   // said as soon as it is true, not after the teardown
    return 0;
}

int SaveBackups(std::ostream& out, std::ostream& /*err*/) {
    LoadProgressOnce();
    const std::vector<Zarn_SaveLoad::Backup> backups = Zarn_SaveLoad::Backups();
    if (backups.empty()) {
        out << "No backups of saved progress.\n";
        return 0;
    }
    out << std::left << std::setw(24) << "NAME" << std::setw(25) << "SET ASIDE" << std::right << std::setw(10)
        << "BYTES" << "  PROGRESS\n";
    for (const auto& b : backups) {
        std::string error;
        std::optional<std::string> text = Zarn_SaveLoad::BackupText(b.name, error);
        std::string problem = text ? Zarn_SaveLoad::CheckRecord(*text) : "cannot be read: " + error;
        out << std::left << std::setw(24) << b.name << std::setw(25) << (b.time.empty() ? "unknown" : b.time)
            << std::right << std::setw(10) << b.size << "  " << (problem.empty() ? "valid" : "not valid: it " + problem)
            << '\n';
    }
    return 0;
}

int SaveRestore(const std::string& name, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<std::string> text = Zarn_SaveLoad::BackupText(name, error);
    if (!text) {
        err << "busrun save restore: " << error << " (busrun save backups lists them)\n";
        return 2;
    }
    const std::string shown = "backup " + name;
    std::vector<std::string> clamped;
    engine::Json record;
    if (int status = CheckIncoming("restore", shown, *text, clamped, record, err); status != 0) return status;
    LoadProgressOnce();
    if (int status = Replace(record, "restore", err); status != 0) return status;
    Report("restore", shown, clamped, "Restored saved progress from " + shown, out, err);
    out << "; the progress it replaced is kept as backup " << Zarn_SaveLoad::kReplacedKey << '\n' << std::flush;
    return 0;
}

} // namespace app
