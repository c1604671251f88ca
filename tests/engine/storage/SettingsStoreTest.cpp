/*
 * Checks SettingsStore against real database files: values and types, when writes reach the file,
 * and what happens when the file is locked, damaged or cannot be opened. A store sees its own
 * writes at once, while other connections see them after EndFrame, Save, Close or destruction, so
 * tests reopen a store to prove that a value came from the file. LogCapture collects the messages,
 * and several tests count them because some problems must be logged just once.
 */
#include "engine/storage/DataDir.h"
#include "engine/storage/SettingsStore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SettingsStore;
using testing_support::LogCapture;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int CountLevel(const LogCapture& log, LogLevel level, const std::string& part) {
    int n = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == level && line.text.find(part) != std::string::npos) ++n;
    }
    return n;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::DataDir::MakeTemp("busrun-settings-test-");
        file_ = dir_ / SettingsStore::kFileName;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Lists the databases that were moved aside, leaving out their -wal and -shm companions so
    // that a count of one means one moved database. Directory order is not fixed, so callers use
    // the first entry only after checking that there is exactly one.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("settings.db.corrupt-", 0) == 0 && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopenExactly) {
    const std::string longText(100000, 'x');
    // The length is passed because the constructor would otherwise stop at the zero byte.
    const std::string withNul("a\0b", 3);
    const std::string sqlLike = "it's \"quoted\"; DROP TABLE settings;--";
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_TRUE(store.IsOpen());
        store.SetInt("int.min", INT_MIN);
        store.SetInt("int.max", INT_MAX);
        store.SetInt("int.zero", 0);
        store.SetFloat("float.tenth", 0.1f);
        store.SetFloat("float.max", -FLT_MAX);
        store.SetFloat("float.tiny", std::numeric_limits<float>::denorm_min());
        store.SetString("str.empty", "");
        store.SetString("str.nul", withNul);
        store.SetString("str.utf8", "Bus \xc3\xbc\xe2\x9c\x93");
        store.SetString("str.long", longText);
        store.SetString(sqlLike, sqlLike);
        store.Save();
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.KeyCount(), 11u);
    EXPECT_EQ(store.GetInt("int.min"), INT_MIN);
    EXPECT_EQ(store.GetInt("int.max"), INT_MAX);
    EXPECT_TRUE(store.HasKey("int.zero"));
    // The default differs from the stored value, so a missing key could not pass as 0.
    EXPECT_EQ(store.GetInt("int.zero", 5), 0);
    EXPECT_EQ(store.GetFloat("float.tenth"), 0.1f);
    EXPECT_EQ(store.GetFloat("float.max"), -FLT_MAX);
    EXPECT_EQ(store.GetFloat("float.tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetString("str.empty", "default"), "");
    EXPECT_EQ(store.GetString("str.nul"), withNul);
    EXPECT_EQ(store.GetString("str.utf8"), "Bus \xc3\xbc\xe2\x9c\x93");
    EXPECT_EQ(store.GetString("str.long"), longText);
    EXPECT_EQ(store.GetString(sqlLike), sqlLike);
    EXPECT_EQ(store.GetInt("missing", 42), 42);
}

TEST_F(SettingsStoreTest, WritesAreVisibleAtOnceAndCommittedAtEndOfFrame) {
    SettingsStore writer;
    ASSERT_TRUE(writer.Open(file_));
    writer.SetInt("Coins", 5);
    writer.SetString("Name", "Bo");
    EXPECT_EQ(writer.GetInt("Coins"), 5);
    EXPECT_EQ(writer.GetString("Name"), "Bo");
    {
        // A second store on the same file sees committed data only, and the writer's frame is
        // still open.
        SettingsStore reader;
        ASSERT_TRUE(reader.Open(file_));
        EXPECT_FALSE(reader.HasKey("Coins")) << "visible to others before the frame ended";
    }
    writer.EndFrame();
    EXPECT_TRUE(fs::exists(fs::path(file_.string() + "-wal"))) << "not in WAL mode";
    {
        SettingsStore reader;
        ASSERT_TRUE(reader.Open(file_));
        EXPECT_EQ(reader.GetInt("Coins"), 5);
        EXPECT_EQ(reader.GetString("Name"), "Bo");
    }
    writer.SetInt("Coins", 6);
    writer.Save();
    SettingsStore reader;
    ASSERT_TRUE(reader.Open(file_));
    EXPECT_EQ(reader.GetInt("Coins"), 6);
}

TEST_F(SettingsStoreTest, DestructorCommitsPendingWrites) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("Level", 3);
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("Level"), 3);
}

TEST_F(SettingsStoreTest, KeyHoldsOneType) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    LogCapture log;
    store.SetString("Mode", "fast");
    EXPECT_EQ(store.GetInt("Mode", 7), 7);
    // Three reads with the wrong type, through both number getters, must add up to one warning.
    EXPECT_EQ(store.GetInt("Mode", 7), 7);
    EXPECT_EQ(store.GetFloat("Mode", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("Mode"), "fast");
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "\"Mode\""), 1) << "warn once per key";

    store.SetInt("Mode", 2);   // a new type replaces the old one
    EXPECT_EQ(store.GetString("Mode", "none"), "none");
    store.Save();
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("Mode"), 2);
    EXPECT_EQ(store.GetFloat("Mode", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("Absent", 9), 9);
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "\"Absent\""), 0);
}

TEST_F(SettingsStoreTest, DeletesPersist) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    store.EndFrame();
    store.DeleteKey("b");
    EXPECT_FALSE(store.HasKey("b"));
    store.EndFrame();
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("c"), 3);

    store.DeleteAll();
    // Set in the same frame as DeleteAll: the commit has to keep this order, or d would be deleted
    // with the rest.
    store.SetInt("d", 4);
    EXPECT_EQ(store.KeyCount(), 1u);
    store.EndFrame();
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.KeyCount(), 1u);
    EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(SettingsStoreTest, NonFiniteFloatIsRefused) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetFloat("Volume", 0.5f);
    LogCapture log;
    store.SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("Volume", std::numeric_limits<float>::infinity());
    // Each refused write warns, unlike the wrong-type reads, and the earlier 0.5 stays in place.
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "\"Volume\""), 2);
    store.Save();
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetFloat("Volume"), 0.5f);
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"text",
         [](const fs::path& f) { WriteBytes(f, std::string(5000, 'z') + "\nnot a database"); }},
        {"bad header", [](const fs::path& f) {
             // The 16-byte signature is right, while the other 4080 bytes of the 4096-byte page
             // are filler.
             WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f'));
         }},
        {"damaged pages", [](const fs::path& f) {
             {
                 SettingsStore store;
                 ASSERT_TRUE(store.Open(f));
                 for (int i = 0; i < 300; ++i) {
                     store.SetString("key" + std::to_string(i), std::string(200, 'v'));
                 }
             }
             // Read after the inner block has closed the store, so the rows are in the main file
             // and not in its WAL.
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 5u * 4096u);
             // Overwrites everything between the first two pages and the last 4096 bytes. The
             // header stays intact, so the file still looks like SQLite and the damage is found
             // further in. 300 values of 200 characters take 60000 bytes, well over the five pages
             // asserted above.
             for (std::size_t i = 2 * 4096; i < bytes.size() - 4096; ++i) bytes[i] = '\xab';
             WriteBytes(f, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers of the previous case would break the count of one moved file below.
        for (const auto& old : AsideFiles()) fs::remove(old);
        fs::remove(file_);
        c.make(file_);
        const std::string bad = ReadBytes(file_);

        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(file_));
        EXPECT_TRUE(store.IsOpen());
        EXPECT_FALSE(store.IsMemoryOnly());
        EXPECT_EQ(store.KeyCount(), 0u);
        EXPECT_EQ(CountLevel(log, LogLevel::Error, "not a readable settings database"), 1);

        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bad) << "the bad file must be kept as it was";
        EXPECT_TRUE(log.HasContaining(aside[0].string()));

        store.SetInt("Fresh", 1);
        store.Save();
        store.Close();
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("Fresh"), 1);
        EXPECT_EQ(ReadBytes(aside[0]), bad);
    }
}

TEST_F(SettingsStoreTest, OpenFailureRunsFromMemory) {
    WriteBytes(dir_ / "plain-file", "x");
    // The path needs a folder where a plain file stands, so the database cannot be created there.
    const fs::path impossible = dir_ / "plain-file" / SettingsStore::kFileName;
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(impossible));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.IsMemoryOnly());
    EXPECT_EQ(CountLevel(log, LogLevel::Error, "kept in memory"), 1);

    store.SetInt("ScreenMode", 1);
    store.SetString("Name", "Bo");
    store.EndFrame();
    EXPECT_EQ(store.GetInt("ScreenMode"), 1);
    EXPECT_EQ(store.GetString("Name"), "Bo");
    // Save tells the truth: nothing of this reached a file.
    EXPECT_FALSE(store.Save());
    // The second call returns false as well, but the warning is given once.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "not saved"), 1);
    EXPECT_EQ(ReadBytes(dir_ / "plain-file"), "x");
}

TEST_F(SettingsStoreTest, FailedWritesAreRedoneAtTheNextCommit) {
    {
        SettingsStore seed;
        ASSERT_TRUE(seed.Open(file_));
        seed.SetInt("Old", 9);
    }
    SettingsStore holder;
    SettingsStore store;
    ASSERT_TRUE(holder.Open(file_));
    ASSERT_TRUE(store.Open(file_));
    // With no busy wait, a write against a held lock fails at once and the test does not stall.
    store.SetBusyTimeout(std::chrono::milliseconds(0));

    holder.SetInt("FromHolder", 1);   // holds the write lock until its frame ends
    LogCapture log;
    store.SetInt("FromStore", 2);
    store.DeleteKey("Old");
    // Two writes failed but one message is logged. Both changes stay pending in memory until a
    // commit succeeds.
    EXPECT_EQ(CountLevel(log, LogLevel::Error, "will try again"), 1);
    EXPECT_EQ(store.GetInt("FromStore"), 2);
    // Still locked: the retry fails, everything stays pending, and Save says so.
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(log.HasContaining("now saved"));

    holder.EndFrame();
    // The lock is free now, so both the set and the delete are redone.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(log.HasContaining("now saved"));
    EXPECT_TRUE(store.Save());   // nothing pending is no failure
    holder.Close();
    store.Close();

    SettingsStore check;
    ASSERT_TRUE(check.Open(file_));
    EXPECT_EQ(check.GetInt("FromHolder"), 1);
    EXPECT_EQ(check.GetInt("FromStore"), 2);
    EXPECT_FALSE(check.HasKey("Old"));
}

// Rows another build or a hand edit left behind: hidden, never crash, never dropped.
TEST_F(SettingsStoreTest, UnreadableRowsAreSkippedAndLeftInTheFile) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("Good", 5);
    }
    // Counts with plain sqlite3, because the store hides the rows in question. The lambda returns
    // an int, so it cannot use the ASSERT macros, which need a void function.
    auto rawCount = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &s, nullptr);
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    };
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        // None of these rows fits its type column: 9 names no type, 1099511627776 is 2^40 and too
        // large for an int, and the others hold text, NULL or a blob where an int, float or string
        // belongs. With Good the table then has 6 rows.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO settings VALUES ('BadType', 9, 1);"
                               "INSERT INTO settings VALUES ('IntAsText', 1, 'x');"
                               "INSERT INTO settings VALUES ('TooBig', 1, 1099511627776);"
                               "INSERT INTO settings VALUES ('FloatNull', 2, NULL);"
                               "INSERT INTO settings VALUES ('TextAsBlob', 3, x'00ff');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.KeyCount(), 1u);
    EXPECT_EQ(store.GetInt("Good"), 5);
    EXPECT_EQ(store.GetInt("TooBig", -1), -1);
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "not a valid int, float or string"), 5);
    store.SetInt("Good", 6);
    store.Close();
    // All 6 rows are still there, so a commit must not rewrite the table from the keys that were
    // loaded.
    EXPECT_EQ(rawCount(), 6);

    ASSERT_TRUE(store.Open(file_));
    store.SetInt("BadType", 3);   // writing a key replaces its bad row
    // Deleting works on a hidden key too: 6 rows minus this one leaves 5, while BadType is
    // replaced in place. Three bad rows remain to be warned about at the next open.
    store.DeleteKey("IntAsText");
    store.Close();
    EXPECT_EQ(rawCount(), 5);
    log.Clear();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("BadType"), 3);
    EXPECT_EQ(store.GetInt("Good"), 6);
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "not a valid"), 3);
}

} // namespace

namespace {

// A store of 150 keys whose file also has free pages (150 more were written and deleted).
void MakeStoreWithFreePages(const fs::path& file) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(file));
    // Four-digit numbers make text order equal number order. The deletes below then take one run,
    // key1100 to key1249, which is long enough to free whole pages and leaves 100 keys before the
    // gap and 50 after it.
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(1000 + i), std::string(200, 'v'));
    store.Save();
    for (int i = 100; i < 250; ++i) store.DeleteKey("key" + std::to_string(1000 + i));
    store.Close();   // the last connection folds the WAL into the file
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The cast stops a byte such as 0xff from being sign-extended over the higher bytes. The bytes
    // 00 00 01 02 give 258.
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

} // namespace

// Damage that fails the integrity check costs only the rows on the damaged pages: the rest move
// into a new store and the damaged file is kept as it was.
TEST_F(SettingsStoreTest, ADamagedFileGivesUpEveryRowItStillHolds) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        // False when the damage destroys rows, so that only a range of key counts can be checked.
        bool everyRow;
    };
    const Case cases[] = {
        {"free-page count", [](std::string& b) {
             // Bytes 36 to 39 of an SQLite header hold the number of free pages, highest byte
             // first. Raising it by 3 makes the header disagree with the file without touching a
             // row, so all 150 can be recovered.
             const std::uint32_t count = BigEndian(b, 36) + 3;
             for (int i = 0; i < 4; ++i) b[36 + i] = static_cast<char>(count >> (24 - 8 * i));
         }, true},
        {"a page of rows", [](std::string& b) {
             std::vector<std::size_t> leaves;   // index b-tree leaves: a WITHOUT ROWID table's rows
             for (std::size_t page = 1; page * 4096 < b.size(); ++page)
                 if (b[page * 4096] == '\x0a') leaves.push_back(page);
             // With three or more leaves, the middle one has a leaf on each side, so there are
             // rows to read from both ends.
             ASSERT_GE(leaves.size(), 3u);
             std::fill_n(b.begin() + static_cast<long>(leaves[leaves.size() / 2] * 4096), 4096, '\xab');
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : AsideFiles()) fs::remove(old);
        fs::remove(file_);
        MakeStoreWithFreePages(file_);
        std::string bytes = ReadBytes(file_);
        c.damage(bytes);
        WriteBytes(file_, bytes);

        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_FALSE(store.IsMemoryOnly());
        EXPECT_FALSE(store.IsReadOnly());
        if (c.everyRow) {
            EXPECT_EQ(store.KeyCount(), 150u);
            EXPECT_TRUE(log.HasContaining("recovered 150 settings (all it held) into a new store"));
        } else {
            // A 4096-byte page holds at most 20 values of 200 characters, so losing one page
            // leaves more than 100 of the 150 keys.
            EXPECT_GT(store.KeyCount(), 100u);
            EXPECT_LT(store.KeyCount(), 150u);
            EXPECT_TRUE(store.HasKey("key1000"));
            EXPECT_TRUE(store.HasKey("key1299")) << "rows past the damage are read from the other end";
            // Every key in the file starts with key1, so the check does not depend on which page
            // was hit.
            EXPECT_TRUE(
                log.HasContaining("whatever else it held could not be read (the keys sorting between \"key1"));
        }
        EXPECT_EQ(store.GetString("key1000"), std::string(200, 'v'));
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(log.HasContaining("The damaged file is kept as " + aside[0].string()));

        // The new store is sound and holds the rows.
        const std::size_t kept = store.KeyCount();
        store.Close();
        log.Clear();
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.KeyCount(), kept);
        EXPECT_EQ(CountLevel(log, LogLevel::Error, ""), 0);
    }
}

TEST_F(SettingsStoreTest, AnEmptyFileIsSaidToHoldNothing) {
    WriteBytes(file_, "");
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.KeyCount(), 0u);
    // A zero-byte file is logged as a warning and not as an error. Once a key has been stored, the
    // next open must not mention it again.
    EXPECT_EQ(CountLevel(log, LogLevel::Warning, "was empty (0 bytes)"), 1);
    store.SetInt("Fresh", 1);
    store.Close();
    log.Clear();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("Fresh"), 1);
    EXPECT_FALSE(log.HasContaining("empty"));
}
