/*
 * Runs the busrun binary as separate processes against one data folder and checks who may read or
 * write its settings store. The three tests cover a folder held by a running game, a store without
 * write permission, and a store that is damaged or empty. Progress is followed through a single
 * number, Coins, which is imported first and then read back by later processes, so each check sees
 * what is really on disk.
 */
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "support/BusrunProcess.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::BusrunProcess;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

class DataFolderTest : public ::testing::Test {
protected:
    // Write permission comes back first, because entries of a read-only folder cannot be deleted.
    // The error code lets this pass when the data folder was never made.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(data, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // The data folder goes in front of the command, so {"save", "show"} becomes --data-dir, its
    // path, save, show.
    BusrunProcess::Result Busrun(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        return BusrunProcess::Run(args, dir, user);
    }
    // The progress the store holds, as a reading command prints it.
    int StoredCoins() {
        // The helper returns a value, so it uses EXPECT; ASSERT works only in void functions. A
        // missing Coins gives -1, which no test imports.
        const auto shown = Busrun({"save", "show"});
        EXPECT_EQ(shown.status, 0) << shown.err;
        const auto j = engine::JsonParse(shown.out);
        return j && j->contains("Coins") ? j->at("Coins").get<int>() : -1;
    }
    void Import(int coins) {
        WriteBytes(dir / "import.json", "{\"Coins\": " + std::to_string(coins) + "}");
        const auto r = Busrun({"save", "import", (dir / "import.json").string()});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    fs::path dir = engine::DataDir::MakeTemp("busrun-datafolder-");
    // Must stay declared after dir, since members are initialised in that order.
    fs::path data = dir / "data";
    // When empty, commands run as the current user.
    std::optional<uid_t> user;
};

// A second process that would write while a game runs is refused and changes nothing; one that
// reads still reads.
TEST_F(DataFolderTest, WhileAGameRunsOnlyReadersMayUseItsFolder) {
    Import(1234);
    WriteBytes(dir / "other.json", R"({"Coins": 9})");
    // 86400 seconds is a whole day, so the game still holds the folder during the checks below.
    // Waiting for the scene line makes sure it is up before a second process tries.
    BusrunProcess game({"--data-dir", data.string(), "--headless", "--scene", "MyGamePlay", "--seconds", "86400"},
                       dir);
    ASSERT_TRUE(game.WaitForOutput("Scene loaded: MyGamePlay", 30)) << game.Out();
    const std::string inUse = "is in use by another busrun (pid " + std::to_string(game.pid()) + ")";

    const std::vector<std::vector<std::string>> writers = {
        {"save", "import", (dir / "other.json").string()},
        {"save", "restore", "Json.replaced"},
        {"--headless", "--scene", "MyGamePlay", "--seconds", "1"},
        {"--scene", "MyGamePlay"},   // in a window, on the offscreen driver
        {"sim", "--seconds", "1"},
    };
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const auto& args : writers) {
        const auto r = Busrun(args);
        EXPECT_EQ(r.status, 2) << args[1] << ": " << r.out << r.err;
        // The message carries this game's pid, which ties the refusal to this very process.
        EXPECT_NE(r.err.find(inUse), std::string::npos) << args[1] << ": " << r.err;
        EXPECT_EQ(r.out.find("Imported"), std::string::npos) << args[1];
        EXPECT_EQ(r.out.find("Restored"), std::string::npos) << args[1];
    }
    ::unsetenv("SDL_VIDEODRIVER");

    const auto shown = Busrun({"save", "show"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // The trailing comma ends the number, so 12345 would not match.
    EXPECT_NE(shown.out.find("\"Coins\": 1234,"), std::string::npos) << shown.out;
    EXPECT_NE(shown.err.find(inUse), std::string::npos) << "a reader is told what it reads may be behind";
    const auto exported = Busrun({"save", "export", (dir / "backup.json").string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(ReadBytes(dir / "backup.json").find("\"Coins\": 1234,"), std::string::npos);

    game.Stop();
    // Only 9 is ruled out, so a total saved by the game itself would pass.
    EXPECT_NE(StoredCoins(), 9) << "the refused import was never written";
    Import(9);   // the folder is free once the game is gone
    EXPECT_EQ(StoredCoins(), 9);
}

// A store that cannot be written is still read for what it holds; writing commands say why not.
TEST_F(DataFolderTest, AReadOnlyStoreIsReadButNeverWritten) {
    if (!BusrunProcess::PermissionsBindFor(user)) GTEST_SKIP() << "no user for whom file permissions bind";
    fs::create_directories(data);
    fs::create_directories(dir / "out");
    if (user) {
        // The test process made these folders, so they are handed to the other user before that
        // user has to write in them.
        for (const fs::path& p : {dir, data, dir / "out"}) ASSERT_EQ(::chown(p.c_str(), *user, *user), 0);
    }
    // Has to come before the permissions are cut, as it creates the store the loop reads.
    Import(77);
    // Without the execute bit on the folder, the file inside could not be opened at all.
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec;
    for (const char* what : {"folder and file", "file"}) {
        SCOPED_TRACE(what);
        // The first round locks both folder and file; the second gives the folder back its write
        // permission, leaving only the file read-only.
        fs::permissions(data, what == std::string("file") ? fs::perms::owner_all : readable);
        fs::permissions(data / "settings.db", fs::perms::owner_read);
        const std::string before = ReadBytes(data / "settings.db");

        EXPECT_EQ(StoredCoins(), 77);
        // Goes to a folder that stays writable, so only the store's own permissions are being
        // tested.
        const auto exported = Busrun({"save", "export", (dir / "out" / "p.json").string()});
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_NE(ReadBytes(dir / "out" / "p.json").find("\"Coins\": 77,"), std::string::npos);

        const std::vector<std::pair<std::vector<std::string>, std::string>> writers = {
            {{"save", "import", (dir / "import.json").string()}, "busrun save import: cannot write the settings store"},
            {{"--headless", "--scene", "MyGamePlay", "--seconds", "1"}, "busrun: cannot write the settings store"},
        };
        for (const auto& [args, message] : writers) {
            const auto r = Busrun(args);
            EXPECT_EQ(r.status, 2) << args[0] << ": " << r.out << r.err;
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("Imported"), std::string::npos);
        }
        // Compared byte for byte, so even a change that left Coins at 77 would show.
        EXPECT_EQ(ReadBytes(data / "settings.db"), before);
    }
}

// A store that fails its integrity check keeps every row that still reads; an empty one is named.
TEST_F(DataFolderTest, ADamagedStoreKeepsItsProgressAndAnEmptyOneIsReported) {
    Import(4321);
    std::string bytes = ReadBytes(data / "settings.db");
    ASSERT_GT(bytes.size(), 40u);
    // This is the lowest byte of a big-endian four-byte count, so a count of 0 becomes 3 while the
    // rows stay untouched.
    bytes[39] = static_cast<char>(bytes[39] + 3);   // the free-page count in the header
    WriteBytes(data / "settings.db", bytes);

    const auto shown = Busrun({"save", "show"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"Coins\": 4321,"), std::string::npos) << shown.out;
    EXPECT_NE(shown.err.find("into a new store"), std::string::npos) << shown.err;
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().starts_with("settings.db.corrupt-")) aside.push_back(e.path());
    // One damaged store is set aside once, and its copy must equal the damaged bytes exactly.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
    EXPECT_EQ(StoredCoins(), 4321) << "the new store is the progress from now on";

    // The side files go too, since they belong to the old database; fs::remove just returns false
    // for one that does not exist.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(data / (std::string("settings.db") + suffix));
    WriteBytes(data / "settings.db", "");
    const auto empty = Busrun({"save", "show"});
    // An empty store is reported on standard error, yet the command still succeeds.
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.err.find("settings.db was empty (0 bytes)"), std::string::npos) << empty.err;
}

} // namespace
