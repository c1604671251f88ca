#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class DataDirLock;

// The game's typed key-value store (int, float, string), kept in one SQLite database.
//
// Every key is cached in memory, so reads never touch the disk and a write is visible at once.
// Writes go into one open transaction that EndFrame() commits, so a frame's writes land together
// or not at all; Save() commits and makes everything written so far survive a power cut.
// Writing takes the data folder's lock (DataDirLock) for as long as the store is open; a store
// that cannot write (the lock is another process's, the file or folder is read-only) still reads
// the file, and its changes last until exit. Main thread only.
class SettingsStore {
public:
    // Stored in the type column: never renumber.
    enum class ValueType { Int = 1, Float = 2, String = 3 };
    enum class Access { ReadWrite, ReadOnly };

    SettingsStore();    // closed
    ~SettingsStore();   // commits pending writes, closes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Loads every key into the cache. A damaged file is moved aside (settings.db.corrupt-<time>)
    // and a new store starts in its place with every row that could still be read. A file that
    // cannot be written is read without being changed (IsReadOnly). Any other failure is logged
    // and the store runs from memory for the session; returns false then.
    bool Open(const std::filesystem::path& dbFile, Access access = Access::ReadWrite);
    void Close();
    bool IsOpen() const;
    // Open() failed: values live in memory only and Save() warns (once) that they are not kept.
    bool IsMemoryOnly() const { return memoryOnly_; }
    // Nothing is written to the file: asked for, or it could not be. Why, worded to follow the
    // file's name: "is read-only", "is in a data folder in use by another busrun (pid 12)".
    bool IsReadOnly() const { return readOnly_; }
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    const std::filesystem::path& path() const { return path_; }

    // A key holds one type; reading it as another type gives the default (logged once per key).
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);   // NaN and infinities are refused
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::size_t KeyCount() const { return cache_.size(); }

    // Commits pending writes at once; durable when it returns. True when every write so far is
    // in the file; false when it is not (the store runs from memory, or the commit failed and
    // waits for a retry, or the store is read-only and something changed), so a caller can tell
    // the player their change was not kept.
    bool Save();
    void EndFrame();   // commits this frame's writes in one transaction

    // How long a write waits for another process holding the database (default 250 ms).
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    static constexpr const char* kFileName = "settings.db";

private:
    using Value = std::variant<int, float, std::string>;   // index + 1 == ValueType
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    enum class OpenResult { Ok, BadContent, Failed };
    struct Salvage;

    void ClaimFolder();
    OpenResult TryOpen(std::string& error);
    OpenResult Connect(bool immutable, std::string& error);
    static std::optional<Value> Decode(sqlite3_stmt* row);
    OpenResult LoadAll(std::string& error);
    OpenResult Recover(std::string& error);
    Salvage ReadWhatCanBeRead();
    bool MoveAside(std::filesystem::path& movedTo, std::string& error);
    void CloseConnection();
    bool InTransaction() const;
    bool BeginIfNeeded();
    bool WriteRow(const std::string& key, const Value& value);
    bool DeleteRow(const std::string& key);
    bool Resync();
    bool Commit(bool durable);
    bool Checkpoint();
    void WriteFailed(const char* what, int rc);
    template <class T>
    void Put(const std::string& key, const T& value);
    template <class T>
    const T* Find(const std::string& key) const;

    std::filesystem::path path_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    Statement begin_, commit_, rollback_, upsert_, delete_, deleteAll_, selectAll_;
    std::unordered_map<std::string, Value> cache_;
    // Rows whose stored type or value made no sense: hidden from reads but left in the file.
    std::unordered_set<std::string> unreadableKeys_;
    mutable std::unordered_set<std::string> typeWarned_;
    int busyTimeoutMs_ = 250;
    std::shared_ptr<DataDirLock> lock_;
    bool readOnly_ = false;
    bool changedReadOnly_ = false;   // read-only, and the cache no longer matches the file
    std::string readOnlyReason_;
    bool memoryOnly_ = false;
    bool notSavedWarned_ = false;
    // Deletes since the last good commit, redone if that commit never happens.
    std::vector<std::string> uncommittedDeletes_;
    bool uncommittedDeleteAll_ = false;
    bool resyncPending_ = false;     // a write failed: redo the uncommitted work from the cache
    bool writeErrorLogged_ = false;
    int retryFrames_ = 0;
    static constexpr int kRetryFrames = 30;
};

} // namespace engine
