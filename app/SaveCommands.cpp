#include "app/SaveCommands.h"

#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;
using game::Zarn_SaveLoad;

namespace {

// A progress record is small; anything this big is not one (and /dev/zero never ends).
constexpr std::uintmax_t kMaxImportBytes = 16u * 1024u * 1024u;

void LoadAsTheGameDoes() {
    auto& gm = game::GameManager::Instance();
    if (gm.Initialized) return;
    gm.Initialized = true;
    Zarn_SaveLoad::LoadProgress();
}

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

// Reads and checks FILE; on failure returns nullopt with the reason in `error`.
std::optional<std::string> ReadProgressRecord(const fs::path& file, std::string& error) {
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        error = "cannot read " + file.string() + ": " + (ec ? ec.message() : "no such file");
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = "cannot read " + file.string() + ": not a regular file";
        return std::nullopt;
    }
    auto size = fs::file_size(file, ec);
    if (!ec && size > kMaxImportBytes) {
        error = file.string() + " is too large to be saved progress (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + file.string() + ": read error";
        return std::nullopt;
    }
    std::string text = buf.str();

    std::string parseError;
    auto parsed = engine::JsonParse(text, &parseError);
    if (!parsed) {
        error = file.string() + " is not valid JSON: " + parseError;
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        error = file.string() + " is not saved progress: expected a JSON object, found " + parsed->type_name();
        return std::nullopt;
    }
    if (!game::SaveData::HasKnownMember(*parsed)) {
        error = file.string() + " is not saved progress: it has none of the progress members";
        return std::nullopt;
    }
    // Checked on a scratch record with the reader a load uses, so both agree on what is valid.
    game::SaveData scratch;
    std::vector<std::string> problems = scratch.Overwrite(*parsed);
    if (!problems.empty()) {
        error = file.string() + " is not valid saved progress: " + Join(problems);
        return std::nullopt;
    }
    return text;
}

} // namespace

int SaveShow(std::ostream& out, std::ostream& err) {
    LoadAsTheGameDoes();
    auto text = StoredText(err, "show");
    if (!text) return 2;
    out << *text << '\n';
    return 0;
}

int SaveExport(const fs::path& file, std::ostream& out, std::ostream& err) {
    LoadAsTheGameDoes();
    auto text = StoredText(err, "export");
    if (!text) return 2;

    fs::path temp = file;
    temp += ".tmp";
    std::error_code ec;
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) {
            err << "busrun save export: cannot write " << file.string() << ": " << std::strerror(errno) << '\n';
            return 2;
        }
        f << *text << '\n';
        f.flush();
        if (!f) {
            err << "busrun save export: cannot write " << file.string() << ": write error\n";
            f.close();
            fs::remove(temp, ec);
            return 2;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        err << "busrun save export: cannot write " << file.string() << ": " << ec.message() << '\n';
        fs::remove(temp, ec);
        return 2;
    }
    out << "Exported saved progress to " << file.string() << '\n';
    return 0;
}

int SaveImport(const fs::path& file, std::ostream& out, std::ostream& err) {
    std::string error;
    auto text = ReadProgressRecord(file, error);
    if (!text) {
        err << "busrun save import: " << error << '\n';
        return 2;
    }
    LoadAsTheGameDoes();
    // Checked above, so this reads every member.
    Zarn_SaveLoad::OverwriteFromText(*text, "Imported file " + file.string());
    Zarn_SaveLoad::SaveProgress();
    const auto& data = game::SaveData::Instance();
    out << "Imported saved progress from " << file.string() << " (Coins " << data.Coins << ", LevelsUnlocked "
        << data.LevelsUnlocked << ")\n";
    return 0;
}

} // namespace app
