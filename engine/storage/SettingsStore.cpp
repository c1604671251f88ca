#include "engine/storage/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDirLock.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <system_error>
#include <type_traits>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// No declared type on value: SQLite then keeps integers, reals and text exactly as bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

const char* TypeName(std::size_t index) {
    switch (index) {
    case 0: return "an int";
    case 1: return "a float";
    case 2: return "a string";
    }
    return "?";
}

template <class T>
constexpr std::size_t IndexOf() {
    if constexpr (std::is_same_v<T, int>) return 0;
    else if constexpr (std::is_same_v<T, float>) return 1;
    else return 2;
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

bool IsBadContent(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Steps a statement once and readies it for the next use.
int Run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// One-shot statement; `firstText` receives column 0 of the first row, if any.
int RunOnce(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW && firstText) *firstText = ColumnText(raw, 0);
    while (rc == SQLITE_ROW) rc = sqlite3_step(raw);
    sqlite3_finalize(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A file name as an SQLite URI path: only what the URI syntax gives a meaning is escaped.
std::string UriPath(const fs::path& file) {
    std::string out = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

} // namespace

void SettingsStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::Open(const fs::path& dbFile, Access access) {
    Close();
    path_ = dbFile;
    std::error_code ec;
    const bool exists = fs::exists(dbFile, ec);
    const bool zeroLength = exists && fs::is_regular_file(dbFile, ec) && fs::file_size(dbFile, ec) == 0;
    if (access == Access::ReadOnly) {
        readOnly_ = true;
        readOnlyReason_ = "is opened for reading only";
    } else {
        ClaimFolder();
    }
    if (readOnly_ && !exists) {
        // Nothing to read, and nothing may be made: the defaults are all there is.
        memoryOnly_ = true;
        Log::Info("Settings: there is no " + path_.string() + " to read (it " + readOnlyReason_ +
                  "); using the defaults");
        return false;
    }
    std::string error;
    OpenResult result = TryOpen(error);
    if (result == OpenResult::BadContent) result = Recover(error);
    if (result != OpenResult::Ok) {
        CloseConnection();
        cache_.clear();
        unreadableKeys_.clear();
        memoryOnly_ = true;
        Log::Error("Settings: could not open " + path_.string() + " (" + error +
                   "); settings are kept in memory for this session only");
        return false;
    }
    if (zeroLength && cache_.empty()) {
        Log::Warning("Settings: " + path_.string() +
                     " was empty (0 bytes), so there were no settings or progress to read; "
                     "starting from the defaults");
    }
    return true;
}

void SettingsStore::ClaimFolder() {
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;   // the open fails on its own, with its own words
    DataDirLock::Refusal refusal;
    lock_ = DataDirLock::Take(folder, refusal);
    if (!lock_) {
        readOnlyReason_ = refusal.busy ? "is in a data folder " + refusal.why
                                       : "is in a data folder that cannot be written (" + refusal.why + ")";
    } else if (!Writable(folder)) {
        readOnlyReason_ = "is in a data folder that cannot be written";
    } else if (fs::exists(path_, ec) && !Writable(path_)) {
        readOnlyReason_ = "is read-only";
    } else {
        return;
    }
    lock_.reset();
    readOnly_ = true;
    Log::Error("Settings: " + path_.string() + " " + readOnlyReason_ +
               "; its settings are read, and changes this session last until exit only");
}

SettingsStore::OpenResult SettingsStore::TryOpen(std::string& error) {
    OpenResult result = Connect(false, error);
    // A read-only folder may not take the shared-memory file a WAL reader needs; nobody can be
    // writing there, so the file alone is the whole truth.
    if (result == OpenResult::Failed && readOnly_) {
        CloseConnection();
        result = Connect(true, error);
    }
    if (result == OpenResult::Failed && !readOnly_ && db_ && sqlite3_db_readonly(db_.get(), "main") == 1) {
        // Writable by the look of it, yet SQLite may not write it (a read-only mount, say).
        CloseConnection();
        lock_.reset();
        readOnly_ = true;
        readOnlyReason_ = "is read-only";
        Log::Error("Settings: " + path_.string() + " " + readOnlyReason_ +
                   "; its settings are read, and changes this session last until exit only");
        return TryOpen(error);
    }
    if (result != OpenResult::Ok) return result;
    sqlite3* db = db_.get();
    int rc;
    // A plain SQL error here means the file holds some other schema: not ours to write into.
    auto failSchema = [&](int code) {
        error = Describe(db, code);
        return (code & 0xff) == SQLITE_ERROR || IsBadContent(code) ? OpenResult::BadContent
                                                                   : OpenResult::Failed;
    };
    if (!readOnly_) {
        if (rc = RunOnce(db, kSchema); rc != SQLITE_OK) return failSchema(rc);
    } else {
        std::string table;
        if (rc = RunOnce(db, "SELECT name FROM sqlite_schema WHERE name = 'settings'", &table); rc != SQLITE_OK)
            return failSchema(rc);
        if (table.empty()) return OpenResult::Ok;   // nothing ever stored: only the defaults to read
    }
    const std::pair<Statement*, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
        {&selectAll_, "SELECT key, type, value FROM settings"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* prepared = nullptr;
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (rc != SQLITE_OK) return failSchema(rc);
    }
    return LoadAll(error);
}

SettingsStore::OpenResult SettingsStore::Connect(bool immutable, std::string& error) {
    sqlite3* raw = nullptr;
    const int flags = readOnly_ ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const std::string name = readOnly_ ? UriPath(path_) + (immutable ? "?immutable=1" : "") : path_.string();
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    auto fail = [&](int code) {
        error = Describe(db_.get(), code);
        return IsBadContent(code) ? OpenResult::BadContent : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    if (!readOnly_) {
        if (sqlite3_db_readonly(db, "main") == 1) {
            error = "the file is read-only";
            return OpenResult::Failed;
        }
        std::string mode;
        if (rc = RunOnce(db, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) return fail(rc);
        if (mode != "wal") {
            Log::Warning("Settings: " + path_.string() + " cannot use a WAL journal (got \"" + mode +
                         "\"); commits stay atomic but cost more");
        }
        // NORMAL in WAL mode: commits are atomic and survive a crash of the game; only a power cut
        // can roll back the last ones, which Save() covers with a checkpoint.
        if (rc = RunOnce(db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return fail(rc);
    }
    std::string check;
    if (rc = RunOnce(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');   // one log line
        error = "integrity check failed: " + check;
        return OpenResult::BadContent;
    }
    return OpenResult::Ok;
}

// A row's value as the cache holds it; none when its type column or value makes no sense.
std::optional<SettingsStore::Value> SettingsStore::Decode(sqlite3_stmt* row) {
    const int storedAs = sqlite3_column_type(row, 2);
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
    switch (static_cast<ValueType>(sqlite3_column_int64(row, 1))) {
    case ValueType::Int:
        if (storedAs == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
        }
        break;
    case ValueType::Float:
        if (storedAs == SQLITE_FLOAT || storedAs == SQLITE_INTEGER) {
            double v = sqlite3_column_double(row, 2);
            if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) return Value(static_cast<float>(v));
        }
        break;
    case ValueType::String:
        if (storedAs == SQLITE_TEXT) return Value(ColumnText(row, 2));
        break;
    }
    return std::nullopt;
}

SettingsStore::OpenResult SettingsStore::LoadAll(std::string& error) {
    sqlite3_stmt* select = selectAll_.get();
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnText(select, 0);
        if (std::optional<Value> value = Decode(select)) {
            cache_.insert_or_assign(std::move(key), std::move(*value));
        } else {
            Log::Warning("Settings: the stored value of \"" + key + "\" in " + path_.string() +
                         " is not a valid int, float or string; ignored and left in the file");
            unreadableKeys_.insert(std::move(key));
        }
    }
    sqlite3_reset(select);
    if (rc != SQLITE_DONE) {
        error = Describe(db_.get(), rc);
        return IsBadContent(rc) ? OpenResult::BadContent : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

struct SettingsStore::Salvage {
    std::map<std::string, Value> rows;
    std::vector<std::string> invalid;   // rows read whose value made no sense
    bool complete = false;              // every row was reached
    std::string gapFrom, gapTo;         // the last keys read from each end, around what was not
};

// Every row a damaged file still gives up. A scan stops at the first page it cannot read, so the
// keys are read from both ends: only the rows on the damaged pages themselves are lost.
SettingsStore::Salvage SettingsStore::ReadWhatCanBeRead() {
    Salvage found;
    if (!db_) return found;
    const std::pair<const char*, std::string*> scans[] = {
        {"SELECT key, type, value FROM settings ORDER BY key", &found.gapFrom},
        {"SELECT key, type, value FROM settings ORDER BY key DESC", &found.gapTo},
    };
    for (const auto& [sql, reached] : scans) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return found;   // no settings table to read at all
        }
        Statement scan(raw);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            std::string key = ColumnText(raw, 0);
            *reached = key;
            if (std::optional<Value> value = Decode(raw))
                found.rows.insert_or_assign(std::move(key), std::move(*value));
            else if (std::find(found.invalid.begin(), found.invalid.end(), key) == found.invalid.end())
                found.invalid.push_back(std::move(key));
        }
        if (rc == SQLITE_DONE) {
            found.complete = true;
            break;
        }
    }
    return found;
}

SettingsStore::OpenResult SettingsStore::Recover(std::string& error) {
    Salvage found = ReadWhatCanBeRead();
    CloseConnection();
    cache_.clear();
    unreadableKeys_.clear();
    const std::string damage = error;
    const std::string recovered =
        std::to_string(found.rows.size()) + (found.rows.size() == 1 ? " setting" : " settings");
    std::string lost;
    if (!found.complete) {
        lost = "; whatever else it held could not be read";
        if (!found.gapFrom.empty() && !found.gapTo.empty())
            lost += " (the keys sorting between \"" + found.gapFrom + "\" and \"" + found.gapTo + "\")";
    }
    if (!found.invalid.empty()) {
        lost += "; rows with values that make no sense were not taken:";
        for (const auto& key : found.invalid) lost += " \"" + key + "\"";
    }
    if (readOnly_) {
        // Not ours to move or mend: what can be read is used for this session.
        if (found.rows.empty()) return OpenResult::Failed;
        cache_.insert(found.rows.begin(), found.rows.end());
        memoryOnly_ = true;
        Log::Error("Settings: " + path_.string() + " is damaged (" + damage + "); read " + recovered +
                   " from it and left it as it is" + lost);
        return OpenResult::Ok;
    }
    fs::path movedTo;
    std::string moveError;
    if (!MoveAside(movedTo, moveError)) {
        Log::Error("Settings: " + path_.string() + " is not a readable settings database (" + damage +
                   ") and could not be moved aside (" + moveError + ")");
        error = "left the unreadable file untouched";
        return OpenResult::Failed;
    }
    if (found.rows.empty()) {
        Log::Error("Settings: " + path_.string() + " is not a readable settings database (" + damage +
                   "); moved it to " + movedTo.string() + " and starting with empty settings");
        return TryOpen(error);
    }
    if (OpenResult result = TryOpen(error); result != OpenResult::Ok) return result;
    for (auto& [key, value] : found.rows) {
        auto it = cache_.insert_or_assign(key, std::move(value)).first;
        WriteRow(it->first, it->second);
    }
    const bool kept = Commit(true);
    Log::Error("Settings: " + path_.string() + " is damaged (" + damage + "); recovered " + recovered +
               (found.complete ? " (all it held)" : "") + " into a new store" + lost +
               ". The damaged file is kept as " + movedTo.string() +
               (kept ? "" : "; the recovered settings are not yet written and will be retried"));
    return OpenResult::Ok;
}

bool SettingsStore::MoveAside(fs::path& movedTo, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path base = WithSuffix(path_, std::string(".corrupt-") + stamp);
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
        target = WithSuffix(base, "-" + std::to_string(n));
    }
    fs::rename(path_, target, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // The journal files travel with it: a stale WAL left beside a fresh database would be replayed
    // into it. Named <target>-wal, SQLite still reads them together if someone opens the copy.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path from = WithSuffix(path_, suffix);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, suffix), ec);
        if (ec) fs::remove(from, ec);
    }
    movedTo = target;
    return true;
}

void SettingsStore::Close() {
    if (db_) {
        Commit(false);
        if (resyncPending_) {
            Log::Error("Settings: some changes could not be written to " + path_.string() +
                       " and are lost");
        }
        CloseConnection();
    }
    cache_.clear();
    unreadableKeys_.clear();
    typeWarned_.clear();
    path_.clear();
    lock_.reset();
    readOnly_ = false;
    changedReadOnly_ = false;
    readOnlyReason_.clear();
    memoryOnly_ = false;
    notSavedWarned_ = false;
    resyncPending_ = false;
    writeErrorLogged_ = false;
    uncommittedDeletes_.clear();
    uncommittedDeleteAll_ = false;
}

void SettingsStore::CloseConnection() {
    for (Statement* s :
         {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_, &selectAll_}) {
        s->reset();
    }
    db_.reset();   // the last connection checkpoints the WAL into the file as it closes
}

bool SettingsStore::IsOpen() const { return db_ != nullptr; }

template <class T>
const T* SettingsStore::Find(const std::string& key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return nullptr;
    if (const T* held = std::get_if<T>(&it->second)) return held;
    if (typeWarned_.insert(key).second) {
        Log::Warning("Settings: \"" + key + "\" holds " + TypeName(it->second.index()) +
                     ", not " + TypeName(IndexOf<T>()) + "; using the default");
    }
    return nullptr;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const { return cache_.contains(key); }

template <class T>
void SettingsStore::Put(const std::string& key, const T& value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(key, Value(std::in_place_type<T>, value)).first;
    } else if (T* held = std::get_if<T>(&it->second)) {
        *held = value;   // reuses a string's buffer
    } else {
        it->second.template emplace<T>(value);
    }
    if (!unreadableKeys_.empty()) unreadableKeys_.erase(key);
    // While failing, writes wait in the cache for the retry instead of hitting the disk each time.
    changedReadOnly_ = changedReadOnly_ || readOnly_;
    if (db_ && !resyncPending_ && !readOnly_) WriteRow(it->first, it->second);
}

void SettingsStore::SetInt(const std::string& key, int value) { Put(key, value); }

void SettingsStore::SetFloat(const std::string& key, float value) {
    // SQLite would store NaN as NULL, and no setting means infinity: keep the old value.
    if (!std::isfinite(value)) {
        Log::Warning("Settings: refused a non-finite value for \"" + key + "\"");
        return;
    }
    Put(key, value);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

void SettingsStore::DeleteKey(const std::string& key) {
    bool cached = cache_.erase(key) > 0;
    bool hidden = !unreadableKeys_.empty() && unreadableKeys_.erase(key) > 0;
    changedReadOnly_ = changedReadOnly_ || (readOnly_ && (cached || hidden));
    if (!(cached || hidden) || !db_ || readOnly_) return;
    uncommittedDeletes_.push_back(key);
    if (!resyncPending_) DeleteRow(key);
}

void SettingsStore::DeleteAll() {
    cache_.clear();
    unreadableKeys_.clear();
    changedReadOnly_ = changedReadOnly_ || readOnly_;
    if (!db_ || readOnly_) return;
    uncommittedDeletes_.clear();
    uncommittedDeleteAll_ = true;
    if (resyncPending_ || !BeginIfNeeded()) return;
    if (int rc = Run(deleteAll_.get()); rc != SQLITE_DONE) WriteFailed("delete all settings", rc);
}

bool SettingsStore::InTransaction() const { return db_ && sqlite3_get_autocommit(db_.get()) == 0; }

bool SettingsStore::BeginIfNeeded() {
    if (InTransaction()) return true;
    if (int rc = Run(begin_.get()); rc != SQLITE_DONE) {
        WriteFailed("start a transaction", rc);
        return false;
    }
    return true;
}

bool SettingsStore::WriteRow(const std::string& key, const Value& value) {
    if (!BeginIfNeeded()) return false;
    // The bound text stays owned by the cache; Run() unbinds before it can change.
    sqlite3_stmt* s = upsert_.get();
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()) + 1);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    if (int rc = Run(s); rc != SQLITE_DONE) {
        WriteFailed("write a setting", rc);
        return false;
    }
    return true;
}

bool SettingsStore::DeleteRow(const std::string& key) {
    if (!BeginIfNeeded()) return false;
    sqlite3_stmt* s = delete_.get();
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (int rc = Run(s); rc != SQLITE_DONE) {
        WriteFailed("delete a setting", rc);
        return false;
    }
    return true;
}

void SettingsStore::WriteFailed(const char* what, int rc) {
    // The cache still holds the truth; the next commit redoes the uncommitted work from it.
    resyncPending_ = true;
    retryFrames_ = kRetryFrames;
    if (!writeErrorLogged_) {
        Log::Error(std::string("Settings: could not ") + what + " in " + path_.string() + ": " +
                   Describe(db_.get(), rc) + "; will try again at the next commit");
        writeErrorLogged_ = true;
    }
}

bool SettingsStore::Resync() {
    // Redo everything since the last good commit: its deletes, then the cache, which holds the
    // truth for every key this store knows.
    if (uncommittedDeleteAll_) {
        if (!BeginIfNeeded()) return false;
        if (int rc = Run(deleteAll_.get()); rc != SQLITE_DONE) {
            WriteFailed("delete all settings", rc);
            return false;
        }
    }
    for (const auto& key : uncommittedDeletes_) {
        if (!DeleteRow(key)) return false;
    }
    for (const auto& [key, value] : cache_) {
        if (!WriteRow(key, value)) return false;
    }
    return true;
}

bool SettingsStore::Commit(bool durable) {
    if (readOnly_) {
        if (!changedReadOnly_) return true;   // nothing to keep is nothing lost
        if (durable && !notSavedWarned_) {
            Log::Warning("Settings: not saved: " + path_.string() + " " + readOnlyReason_ +
                         ", so changes last until exit only");
            notSavedWarned_ = true;
        }
        return false;
    }
    if (!db_) {
        if (durable && !notSavedWarned_) {
            Log::Warning(memoryOnly_ ? "Settings: not saved: " + path_.string() +
                                           " could not be opened, changes last until exit only"
                                     : std::string("Settings: not saved: the store is not open"));
            notSavedWarned_ = true;
        }
        return false;
    }
    const bool resyncing = resyncPending_;
    if (resyncing && !(BeginIfNeeded() && Resync())) {
        // Still failing: drop the partial redo, everything stays pending for the next try.
        if (InTransaction()) Run(rollback_.get());
        return false;
    }
    if (InTransaction()) {
        if (int rc = Run(commit_.get()); rc != SQLITE_DONE) {
            WriteFailed("commit settings", rc);
            // Release the write lock; the failed writes are redone from the cache next time.
            if (InTransaction()) Run(rollback_.get());
            return false;
        }
    }
    uncommittedDeletes_.clear();
    uncommittedDeleteAll_ = false;
    if (resyncing) {
        resyncPending_ = false;
        Log::Info("Settings: changes that failed to save earlier are now saved");
    }
    if (!resyncPending_) writeErrorLogged_ = false;
    // A checkpoint kept from finishing by a reader leaves the commit in the WAL, which is still
    // the file; one that fails to write has not made it durable.
    return !durable || Checkpoint();
}

bool SettingsStore::Checkpoint() {
    // synchronous can't change inside a transaction, so Save() gets its durability here: a
    // checkpoint fsyncs the WAL, copies it into the database and fsyncs that too.
    int logFrames = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                       &copied);
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
        // A full disk takes the WAL's last pages but not the database's growth: what the commit
        // wrote may not survive, so the caller must not tell the player it is kept.
        Log::Error("Settings: Save could not write " + path_.string() + " to disk (" +
                   Describe(db_.get(), rc) + "); the changes may not survive");
        return false;
    }
    if (rc != SQLITE_OK) {
        Log::Warning("Settings: Save could not flush " + path_.string() + " to disk (" +
                     Describe(db_.get(), rc) +
                     "); the changes are committed but a power cut may undo them");
    } else if (copied < logFrames) {
        Log::Warning("Settings: another reader kept Save from flushing all of " + path_.string() +
                     "; the changes are committed but a power cut may undo them");
    }
    return true;
}

bool SettingsStore::Save() { return Commit(true); }

void SettingsStore::EndFrame() {
    if (InTransaction()) {
        Commit(false);
    } else if (resyncPending_) {
        // Another process holding the file would cost a busy wait per frame: retry now and then.
        if (retryFrames_ > 0) --retryFrames_;
        else Commit(false);
    }
}

void SettingsStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeoutMs_ = static_cast<int>(timeout.count());
    if (db_) sqlite3_busy_timeout(db_.get(), busyTimeoutMs_);
}

} // namespace engine
