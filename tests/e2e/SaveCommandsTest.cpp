/*
 * Calls the save show, export, import, backups and restore commands as plain functions and checks
 * their status, their two output streams and the progress text kept under the "Json" preference.
 * The fixture holds a headless runner, which the preferences depend on, and a separate work folder
 * for the files handed to the commands. Game state lives in process-wide singletons, so tests call
 * Restart between commands to imitate a new start, and RunOver when the store itself has to be
 * closed and reopened. Refused commands return 2 and must leave the stored text as it was.
 */
#include "app/SaveCommands.h"

#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "support/FullDiskVfs.h"
#include "support/HostileJson.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Each test gets a fresh runner and work folder from SetUp. The out and err streams gather what
// the commands print until Restart empties them, so a test that runs several commands without it
// sees their texts joined.
class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = std::make_unique<engine::HeadlessRunner>();
        work = engine::DataDir::MakeTemp("busrun-savecmd-");
    }
    // The next run over a data folder of our own, which outlives the engine.
    void RunOver(const fs::path& dataDir) {
        // The old runner must be gone before the next one is built, so that whatever it writes on
        // exit is finished first. A plain assignment would construct the new runner while the old
        // one still had the store open.
        runner.reset();
        engine::HeadlessDesc desc;
        desc.dataDir = dataDir;
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        Restart();
    }
    // Stored progress with these coins, as a player's earlier run left it.
    void SaveCoins(int coins) {
        // The load comes before the change so that the save carries the loaded progress with just
        // the coins altered. The closing Restart then drops the copy in memory, leaving the stored
        // text as the one source for the next command.
        game::GameManager::Instance().Initialized = true;
        game::Zarn_SaveLoad::LoadProgress();
        game::SaveData::Instance().Coins = coins;
        ASSERT_TRUE(game::Zarn_SaveLoad::SaveProgress());
        Restart();
    }
    // Reads the stored text and not SaveData, so it shows what was persisted. There must be stored
    // progress with a Coins member, because the parse result is dereferenced at once.
    static int StoredCoins() { return engine::JsonParse(Stored())->at("Coins"); }
    // The runner is released before the folder is removed, since RunOver may have placed its data
    // under work. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        runner.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // The next run of the game over the same data folder.
    void Restart() {
        // Puts back default-constructed singletons while the runner and its preferences stay open.
        // Progress that was not stored is lost here, as it would be between two starts, and the
        // next command has to load again.
        game::GameManager::Instance() = game::GameManager{};
        game::SaveData::Instance() = game::SaveData{};
        out.str("");
        err.str("");
    }
    // Gives an empty string when nothing is stored, so a test that must tell a missing key from an
    // empty value asks HasKey as well.
    static std::string Stored() { return Prefs::GetString("Json", ""); }
    static void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts newline characters, so an expected result of 1 also requires the message to end its
    // line.
    static long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
    // The digest saved along with the progress; the text must parse and contain it.
    static std::string Hash(const std::string& text) { return engine::JsonParse(text)->at("hashOfSaveData"); }

    std::unique_ptr<engine::HeadlessRunner> runner;
    fs::path work;
    std::ostringstream out, err;
};

TEST_F(SaveCommandsTest, ShowLoadsAndPrintsTheStoredProgress) {
    testing_support::LogCapture log;
    ASSERT_EQ(app::SaveShow(out, err), 0) << err.str();
    EXPECT_TRUE(game::GameManager::Instance().Initialized);
    EXPECT_TRUE(log.HasContaining("New Game Creation Successful --> "));
    // Stored() is evaluated after the command, so this compares the output with the progress that
    // show itself created on the empty data folder, plus one newline.
    EXPECT_EQ(out.str(), Stored() + "\n");
    auto j = engine::JsonParse(out.str());
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["Coins"], 0);
    EXPECT_EQ(err.str(), "");

    // Loaded once per run: a second command in the same run does not load again.
    log.Clear();
    // There is no Restart before this call, so Initialized is still set and that is what must
    // prevent another load. Out now holds the text twice, which is why just the log is examined.
    ASSERT_EQ(app::SaveShow(out, err), 0);
    EXPECT_FALSE(log.HasContaining("Old User Get data"));
}

TEST_F(SaveCommandsTest, ExportWritesTheStoredText) {
    fs::path file = work / "progress.json";
    // Existing contents show that export replaces a file and does not append to it.
    WriteFile(file, "old contents");
    ASSERT_EQ(app::SaveExport(file, out, err), 0) << err.str();
    EXPECT_EQ(ReadFile(file), Stored() + "\n");
    EXPECT_FALSE(fs::exists(work / "progress.json.tmp"));
    EXPECT_NE(out.str().find(file.string()), std::string::npos);
}

TEST_F(SaveCommandsTest, ExportToAPlaceThatCannotBeWrittenFails) {
    // One target lies in a folder that does not exist, the other is itself a folder. The checks
    // after the loop make sure that export neither creates the missing parent nor replaces the
    // directory.
    const fs::path targets[] = {work / "no-such-dir" / "p.json", work};
    for (const auto& target : targets) {
        Restart();
        EXPECT_EQ(app::SaveExport(target, out, err), 2) << target;
        EXPECT_NE(err.str().find("cannot write " + target.string()), std::string::npos) << err.str();
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
    }
    EXPECT_FALSE(fs::exists(work / "no-such-dir"));
    EXPECT_TRUE(fs::is_directory(work));
}

TEST_F(SaveCommandsTest, ImportOfEditedCoinsChangesTheDigestButProfileNameDoesNot) {
    fs::path file = work / "progress.json";
    ASSERT_EQ(app::SaveExport(file, out, err), 0);
    // The reference digest, taken before either edit. A new profile name has to leave it
    // unchanged, while new coins have to alter it.
    const std::string hash0 = Hash(Stored());

    auto j = *engine::JsonParse(ReadFile(file));
    j["ProfileName"] = "Renamed";
    WriteFile(file, engine::JsonDump(j));
    Restart();
    ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Imported saved progress from " + file.string()), std::string::npos);
    EXPECT_EQ(engine::JsonParse(Stored())->at("ProfileName"), "Renamed");
    EXPECT_EQ(Hash(Stored()), hash0);

    // The document still carries the digest exported with the original coins. The import must
    // accept it all the same and store a digest that matches the new value.
    j["Coins"] = 4321;
    WriteFile(file, engine::JsonDump(j));
    Restart();
    ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
    EXPECT_EQ(engine::JsonParse(Stored())->at("Coins"), 4321);
    EXPECT_NE(Hash(Stored()), hash0);
    EXPECT_EQ(game::SaveData::Instance().Coins, 4321);

    // The next start reads what was imported.
    Restart();
    ASSERT_EQ(app::SaveShow(out, err), 0);
    EXPECT_EQ(game::SaveData::Instance().Coins, 4321);
    EXPECT_EQ(game::SaveData::Instance().ProfileName, "Renamed");
}

TEST_F(SaveCommandsTest, ImportOverwritesOnlyTheMembersTheFileHas) {
    // Stores a value that the partial file does not mention, so that a member reset to its default
    // by the import would show up as something other than 6.
    game::GameManager::Instance().Initialized = true;
    game::SaveData::Instance().LevelsUnlocked = 6;
    game::Zarn_SaveLoad::SaveProgress();
    Restart();
    fs::path file = work / "partial.json";
    WriteFile(file, R"({"Coins": 15, "LevelStatus": [{"locked": false}]})");
    ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
    auto j = *engine::JsonParse(Stored());
    EXPECT_EQ(j["Coins"], 15);
    EXPECT_EQ(j["LevelsUnlocked"], 6);
    // The file lists a single level, yet four entries remain: a shorter array overwrites by
    // position and does not cut the stored one down.
    EXPECT_EQ(j["LevelStatus"].size(), 4u);
    EXPECT_EQ(j["LevelStatus"][0]["locked"], false);
}

TEST_F(SaveCommandsTest, BadImportChangesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> contents; // none: the file is missing
        std::string message;
    };
    using testing_support::DeepArrays;
    using testing_support::DeepObjects;
    using testing_support::ManyMembers;
    const Case cases[] = {
        {"missing.json", std::nullopt, "cannot read"},
        {"notjson.json", "{\"Coins\": 1,", "is not valid JSON"},
        {"array.json", "[1, 2, 3]", "expected a JSON object, found array"},
        {"empty-object.json", "{}", "none of the progress members"},
        {"unrelated.json", R"({"name": "something else"})", "none of the progress members"},
        {"coins.json", R"({"Coins": "lots"})", "Coins: expected an integer, found string"},
        {"players.json", R"({"Players": 5})", "Players: expected an array, found number"},
        {"player-entry.json", R"({"Players": [{"isLocked": 1}]})", "Players[0].isLocked: expected true or false"},
        {"status-entry.json", R"({"LevelStatus": [{"locked": true}, "x"]})", "LevelStatus[1]: expected an object"},
        {"deep.json", DeepArrays(60000), "is not valid JSON: nested deeper than 64 levels at line 1"},
        {"deep-objects.json", DeepObjects(engine::JsonLimits::kMaxDepth + 1), "nested deeper than 64 levels"},
        {"wide.json", ManyMembers(engine::JsonLimits::kMaxMembers + 1),
         "more than 10000 members in one object"},
        {"twice.json", "{\"Coins\": 5,\n\"Coins\": 999999}", "duplicate key \"Coins\" at line 2"},
    };
    // With stored progress, and with none at all (a bad import must not even start a first run).
    for (bool withProgress : {true, false}) {
        for (const auto& c : cases) {
            // The fixture hooks are run by hand so that each case starts with its own empty data
            // folder; otherwise progress or backups from the previous case would still be there.
            // Restart then clears the streams and singletons.
            TearDown();
            SetUp();
            Restart();
            if (withProgress) {
                // Show creates the first progress, and the save after it stores 55 coins, a value
                // that differs from the defaults. An import that quietly fell back to a new game
                // would therefore change the text.
                ASSERT_EQ(app::SaveShow(out, err), 0);
                game::SaveData::Instance().Coins = 55;
                game::Zarn_SaveLoad::SaveProgress();
                Restart();
            }
            // Noted separately from the text, because Stored() is empty both for a missing key and
            // for an empty value.
            const bool hadKey = Prefs::HasKey("Json");
            const std::string before = Stored();
            fs::path file = work / c.name;
            if (c.contents) WriteFile(file, *c.contents);

            EXPECT_EQ(app::SaveImport(file, out, err), 2) << c.name;
            EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
            EXPECT_NE(err.str().find(file.string()), std::string::npos) << err.str();
            EXPECT_EQ(Lines(err.str()), 1) << err.str();
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(Prefs::HasKey("Json"), hadKey) << c.name;
            EXPECT_EQ(Stored(), before) << c.name;
            EXPECT_FALSE(Prefs::HasKey("Json.bad")) << c.name;
            // A refused import has to stop before progress is loaded, so even the flag in memory
            // stays unset.
            EXPECT_FALSE(game::GameManager::Instance().Initialized);
        }
    }
}

TEST_F(SaveCommandsTest, ImportIntoAStoreThatCannotBeWrittenFailsAndKeepsTheOldProgress) {
    const fs::path data = work / "data";
    const fs::path file = work / "import.json";
    WriteFile(file, R"({"Coins": 4321})");

    // Another process holds the store's write lock for longer than a write waits.
    RunOver(data);
    SaveCoins(55);
    {
        // A second store on the same file stands in for the other process. Its SetInt leaves a
        // write open until EndFrame, so the lock is held for the whole import between the two
        // calls.
        engine::SettingsStore holder;
        ASSERT_TRUE(holder.Open(data / engine::SettingsStore::kFileName));
        holder.SetInt("HeldBy", 1);
        EXPECT_EQ(app::SaveImport(file, out, err), 2);
        holder.EndFrame();
    }
    EXPECT_NE(err.str().find("cannot write the settings store"), std::string::npos) << err.str();
    EXPECT_EQ(Lines(err.str()), 1) << err.str();
    EXPECT_EQ(out.str(), "");
    // The import must also put the values in memory back; if 4321 stayed there, a later save in
    // the same run would store it.
    EXPECT_EQ(game::SaveData::Instance().Coins, 55);
    // The lock is free again by now, so an import still waiting in the old runner could succeed
    // while that runner shuts down. RunOver also resets SaveData, so the 55 read below has to come
    // from the store.
    RunOver(data);   // the store's retry at exit must not have written the refused import
    ASSERT_EQ(app::SaveShow(out, err), 0);
    EXPECT_EQ(StoredCoins(), 55);

    // The store's file is a folder: it runs from memory and keeps nothing.
    const fs::path folderStore = work / "folder-store";
    fs::create_directories(folderStore / engine::SettingsStore::kFileName);
    RunOver(folderStore);
    EXPECT_EQ(app::SaveImport(file, out, err), 2);
    EXPECT_NE(err.str().find("cannot write the settings store"), std::string::npos) << err.str();
    EXPECT_EQ(Lines(err.str()), 1) << err.str();
}

TEST_F(SaveCommandsTest, ExportWritesThroughLinksAndKeepsTheFilesMode) {
    const fs::path real = work / "real";
    fs::create_directory(real);
    const fs::path target = real / "progress.json";
    WriteFile(target, "old");
    // This is mode 0640. A file newly created under the common umask 022 would get 0644, so a
    // changed mode would reveal that the target's permissions were not carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = work / "link.json";
    // A relative link is resolved from the folder that holds the link, here work, and not from the
    // process's current directory.
    fs::create_symlink(fs::path("real") / "progress.json", link);   // relative, as ln -s makes them
    const fs::path dangling = work / "dangling.json";
    // The target does not exist yet, so export has to create it at the far end and keep the link.
    fs::create_symlink(real / "new.json", dangling);

    for (const fs::path& via : {link, dangling}) {
        Restart();
        ASSERT_EQ(app::SaveExport(via, out, err), 0) << err.str();
        // symlink_status looks at the link itself, whereas status would follow it and describe the
        // target.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(via))) << via;
    }
    EXPECT_EQ(ReadFile(target), Stored() + "\n");
    EXPECT_EQ(ReadFile(real / "new.json"), Stored() + "\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary file is left beside the link or the target.
    for (const fs::path& dir : {work, real})
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SaveCommandsTest, ExportToStandardOutputOrAPipe) {
    // With "-" the progress text takes up standard output, so the confirmation has to go to err;
    // mixed into out it would spoil the JSON for whoever reads it.
    ASSERT_EQ(app::SaveExport("-", out, err), 0) << err.str();
    EXPECT_EQ(out.str(), Stored() + "\n");
    EXPECT_EQ(err.str(), "Exported saved progress to standard output\n");

    // A pipe is written to, never replaced by a file.
    const fs::path fifo = work / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe normally blocks until its other end is opened too, so the reader needs a
    // thread of its own. Its string is looked at after join, when the thread no longer writes to
    // it.
    std::thread reader([&] { received = ReadFile(fifo); });
    Restart();
    // An EXPECT and not an ASSERT: returning early would destroy a thread that has not been
    // joined, and that terminates the process.
    EXPECT_EQ(app::SaveExport(fifo, out, err), 0) << err.str();
    reader.join();
    EXPECT_EQ(received, Stored() + "\n");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

TEST_F(SaveCommandsTest, ImportReadsAPipeUpToTheSizeLimit) {
    const fs::path fifo = work / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer waits in open until the import opens the pipe for reading. A pipe has no size to
    // ask for in advance, so the import must read until the writer closes its end.
    std::thread writer([&] { WriteFile(fifo, R"({"Coins": 777})"); });
    EXPECT_EQ(app::SaveImport(fifo, out, err), 0) << err.str();
    writer.join();
    EXPECT_EQ(StoredCoins(), 777);

    // A stream that never ends is read one byte past the limit and refused.
    Restart();
    const std::string before = Stored();
    EXPECT_EQ(app::SaveImport("/dev/zero", out, err), 2);
    EXPECT_NE(err.str().find("cannot read /dev/zero: too large to be saved progress"), std::string::npos) << err.str();
    EXPECT_EQ(Stored(), before);
    Restart();
    EXPECT_EQ(app::SaveImport(work, out, err), 2);
    EXPECT_NE(err.str().find("is a directory"), std::string::npos) << err.str();
}

TEST_F(SaveCommandsTest, ImportOfTheDataFoldersOwnOldSaveFileKeepsItAndImportsItOnce) {
    // Stored before SavedGame.json is created, so the load inside SaveCoins cannot pick that file
    // up.
    SaveCoins(55);
    const fs::path own = runner->dataDir() / "SavedGame.json";
    WriteFile(own, R"({"Coins": 321, "LevelsUnlocked": 4})");
    testing_support::LogCapture log;
    ASSERT_EQ(app::SaveImport(own, out, err), 0) << err.str();
    EXPECT_TRUE(fs::exists(own));
    EXPECT_EQ(StoredCoins(), 321);
    // What it replaced is kept once: the import did not also take the file over.
    EXPECT_EQ(engine::JsonParse(Prefs::GetString("Json.replaced", ""))->at("Coins"), 55);
    // A second backup would mean that progress was replaced twice: once by an ordinary load taking
    // over SavedGame.json and once by the import itself.
    EXPECT_FALSE(Prefs::HasKey("Json.replaced.2"));
    EXPECT_FALSE(log.HasContaining("Game Load Successful"));

    // Nor does the next start: the progress stays what was imported, the file stays too.
    Restart();
    ASSERT_EQ(app::SaveShow(out, err), 0);
    EXPECT_EQ(game::SaveData::Instance().Coins, 321);
    EXPECT_TRUE(fs::exists(own));
    EXPECT_FALSE(Prefs::HasKey("Json.replaced.2"));
}

TEST_F(SaveCommandsTest, ImportBringsValuesIntoRangeAndNamesEachOne) {
    std::string text = R"({"MasterVolume": 2.5, "LevelsUnlocked": 0, "Coins": 2147483647, "LevelStatus": [)";
    // Builds 4000 entries, with a comma before each one but the first. That is far past the 100
    // that are kept, yet the document as a whole is still accepted.
    for (int i = 0; i < 4000; ++i) text += std::string(i ? "," : "") + R"({"locked": false})";
    text += "]}";
    const fs::path file = work / "odd.json";
    WriteFile(file, text);
    ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
    // Three values are adjusted, but they are reported together on one line.
    EXPECT_EQ(Lines(err.str()), 1) << err.str();
    for (const char* part : {"MasterVolume: 2.5 set to 1", "LevelsUnlocked: 0 set to 1",
                             "LevelStatus: 4000 entries, the first 100 kept"})
        EXPECT_NE(err.str().find(part), std::string::npos) << part << " in " << err.str();
    auto j = *engine::JsonParse(Stored());
    EXPECT_EQ(j["MasterVolume"], 1.0);
    EXPECT_EQ(j["LevelsUnlocked"], 1);
    // The largest 32-bit signed integer is within range and must come through unchanged, with no
    // overflow on the way.
    EXPECT_EQ(j["Coins"], 2147483647);
    EXPECT_EQ(j["LevelStatus"].size(), 100u);
}

TEST_F(SaveCommandsTest, ImportTakesADocumentRightAtTheParsersLimitsAndNegativeCoinsAsNone) {
    // The Coins member inserted after the opening brace is counted too, so kMaxMembers - 1 others
    // bring the object exactly to the limit. Without Coins the import would be refused for having
    // none of the progress members.
    std::string wide = testing_support::ManyMembers(engine::JsonLimits::kMaxMembers - 1);
    wide.insert(1, "\"Coins\": 77, ");
    std::string deep = testing_support::DeepArrays(engine::JsonLimits::kMaxDepth);
    deep.insert(1, "\"Coins\": 78, ");
    const struct {
        std::string text;
        int coins;
        std::string note; // what err says, if anything
    } cases[] = {
        {wide, 77, ""},
        {deep, 78, ""},
        {R"({"Coins": -5, "LevelsUnlocked": 3})", 0, "Coins: -5 set to 0"},
    };
    const fs::path file = work / "limits.json";
    // The cases share one store, so their expected coins differ (77, 78, 0); a value left over
    // from the previous case cannot pass for a successful import.
    for (const auto& c : cases) {
        Restart();
        WriteFile(file, c.text);
        ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
        EXPECT_EQ(StoredCoins(), c.coins);
        EXPECT_EQ(game::SaveData::Instance().Coins, c.coins);
        if (c.note.empty())
            EXPECT_EQ(err.str(), "");
        else
            EXPECT_NE(err.str().find(c.note), std::string::npos) << err.str();
    }
}

TEST_F(SaveCommandsTest, BackupsAreListedAndRestoredWhenTheyCheckOut) {
    ASSERT_EQ(app::SaveBackups(out, err), 0);
    EXPECT_NE(out.str().find("No backups"), std::string::npos) << out.str();

    SaveCoins(55);
    // Sets up both kinds of backup. The import below first loads this text, which fails and is
    // kept as Json.bad while defaults take its place; then it replaces those defaults, which
    // become Json.replaced.
    Prefs::SetString("Json", R"({"Coins": "lots"})");   // a bad hand edit: the load keeps it aside
    Restart();
    const fs::path file = work / "import.json";
    WriteFile(file, R"({"Coins": 4321})");
    ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
    Restart();
    ASSERT_EQ(app::SaveBackups(out, err), 0);
    const std::string list = out.str();
    // Returns the line that begins with the given name, without its newline, or an empty string if
    // there is none. The space after the name keeps "Json.bad" from matching "Json.bad.2", and the
    // newline in front means that a row on the very first line would not be found. With newlines
    // at 10 and 40 it takes 29 characters from 11.
    auto row = [&](const std::string& name) {
        const auto at = list.find("\n" + name + " ");
        return at == std::string::npos ? std::string() : list.substr(at + 1, list.find('\n', at + 1) - at - 1);
    };
    EXPECT_NE(row("Json.bad").find("not valid: it is not valid saved progress: Coins: expected an integer"),
              std::string::npos) << list;
    EXPECT_NE(row("Json.bad").find(" UTC "), std::string::npos) << list;
    // The text {"Coins": "lots"} has 2 braces, 7 characters for the key, a colon, a space and 6
    // for the value, which makes 17.
    EXPECT_NE(row("Json.bad").find(" 17 "), std::string::npos) << list;   // its size in bytes
    EXPECT_NE(row("Json.replaced").find("  valid"), std::string::npos) << list;

    // Refused: it does not check out, or there is no such backup. Nothing changes.
    for (const char* name : {"Json.bad", "Json.bad.4", "settings.db"}) {
        Restart();
        const std::string before = Stored();
        EXPECT_EQ(app::SaveRestore(name, out, err), 2) << name;
        EXPECT_EQ(Lines(err.str()), 1) << err.str();
        EXPECT_EQ(Stored(), before) << name;
    }

    Restart();
    // Kept for the comparison after the restore, which exchanges the two texts: the defaults move
    // back under Json, and this one moves to Json.replaced.
    const std::string imported = Stored();
    ASSERT_EQ(app::SaveRestore("Json.replaced", out, err), 0) << err.str();
    EXPECT_EQ(StoredCoins(), 0);   // the defaults the bad edit fell back to
    EXPECT_EQ(Prefs::GetString("Json.replaced", ""), imported);   // what it replaced is a backup now
    EXPECT_NE(out.str().find("Restored saved progress from backup Json.replaced"), std::string::npos) << out.str();
}

// A disk with room for the store's journal but not for the store to grow: the import is not kept,
// so it must not be reported as done.
TEST_F(SaveCommandsTest, ImportOnAFullDiskFailsAndKeepsTheOldProgress) {
    const fs::path data = work / "data";
    const fs::path file = work / "import.json";
    std::string text = R"({"Coins": 4321, "Players": [)";
    // 500 players make the new text much larger than the stored one, so the store has to grow to
    // take it.
    for (int i = 0; i < 500; ++i) text += std::string(i ? "," : "") + R"({"isLocked": false})";
    WriteFile(file, text + "]}");

    testing_support::FullDiskVfs disk;   // before the store opens: it keeps the disk it opened on
    RunOver(data);
    SaveCoins(55);
    // Filled after SaveCoins, so the old progress is already on disk when space runs out.
    disk.Fill();
    EXPECT_EQ(app::SaveImport(file, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("busrun save import: cannot write the settings store"), std::string::npos) << err.str();
    EXPECT_EQ(game::SaveData::Instance().Coins, 55);
    // Space returns before the old runner is destroyed. If the refused import were still queued,
    // its last write would now succeed and the check for 55 would catch it.
    disk.Free();
    RunOver(data);
    ASSERT_EQ(app::SaveShow(out, err), 0);
    EXPECT_EQ(StoredCoins(), 55);
    // The backup belongs to the same refused import, so it must not be left behind on its own.
    EXPECT_FALSE(Prefs::HasKey("Json.replaced"));
}

} // namespace
