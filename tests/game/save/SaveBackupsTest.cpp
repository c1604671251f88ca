/*
 * Drives loads through bad, replaced or repeatedly found progress and checks which copies of the
 * text survive. A typical test plants text with Prefs::SetString or WriteFile(), calls Restart()
 * so that the record starts from defaults, loads, and then reads the outcome through Backups(),
 * BackupText() or the settings keys themselves. Copies form numbered histories in which the bare
 * name is the newest and higher suffixes are older. The last tests cover an old save file that
 * stays on disk, either because it was taken over before or because the store cannot hold its
 * progress.
 */
#include "SaveFixture.h"

#include "engine/storage/DataDir.h"

#include <regex>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using game::SaveData;
using game::Zarn_SaveLoad;
using savetest::SaveFixture;

class SaveBackupsTest : public SaveFixture {
protected:
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& b : Zarn_SaveLoad::Backups()) names.push_back(b.name);
        return names;
    }
    // Checks the shape only: four digits for the year and two for the other fields, so 9999-99-99
    // 99:99:99 UTC would pass too.
    static bool IsTime(const std::string& s) {
        return std::regex_match(s, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC)"));
    }
};

TEST_F(SaveBackupsTest, TheLastFiveUnreadableTextsAreKeptNewestFirst) {
    for (int i = 1; i <= 7; ++i) {
        Restart();
        Prefs::SetString("Json", "broken " + std::to_string(i));
        Zarn_SaveLoad::LoadProgress();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Json.bad", "Json.bad.2", "Json.bad.3", "Json.bad.4", "Json.bad.5"}));
    for (int slot = 1; slot <= 5; ++slot) {
        std::string error;
        const std::string name = slot == 1 ? "Json.bad" : "Json.bad." + std::to_string(slot);
        // Slot 1 holds the newest text and seven were written, so slot n holds number 8 - n: slot
        // 1 has "broken 7", slot 5 has "broken 3", and 1 and 2 have dropped off the end.
        EXPECT_EQ(Zarn_SaveLoad::BackupText(name, error).value_or("?"), "broken " + std::to_string(8 - slot));
    }
    for (const auto& b : Zarn_SaveLoad::Backups()) {
        EXPECT_TRUE(IsTime(b.time)) << b.name << ": " << b.time;
        EXPECT_EQ(b.size, std::string("broken 7").size());
    }

    // The same fault again (a file that cannot be moved, met at every start) keeps the others.
    Zarn_SaveLoad::KeepBackup(Zarn_SaveLoad::kBadKey, "broken 7");
    // The newest slot already holds this text, so nothing shifts. Had it been added again, slot 5
    // would now hold "broken 4" and "broken 3" would be lost.
    EXPECT_EQ(Prefs::GetString("Json.bad.5", ""), "broken 3");
    std::string error;
    EXPECT_FALSE(Zarn_SaveLoad::BackupText("Json.bad.6", error));
    EXPECT_NE(error.find("no backup named \"Json.bad.6\""), std::string::npos);
}

TEST_F(SaveBackupsTest, BadOldFilesAreSetAsideFiveDeep) {
    for (int i = 1; i <= 6; ++i) {
        Restart();
        // Valid JSON, but an array where an object is expected, so the load refuses it.
        WriteFile(SavePath(), "[" + std::to_string(i) + "]");
        Zarn_SaveLoad::LoadProgress();
        EXPECT_FALSE(fs::exists(SavePath()));
    }
    const std::string aside = SavePath().string() + ".bad";
    EXPECT_EQ(ReadFile(aside), "[6]");
    for (int slot = 2; slot <= 5; ++slot) EXPECT_EQ(ReadFile(aside + "." + std::to_string(slot)), "[" + std::to_string(7 - slot) + "]");
    EXPECT_FALSE(fs::exists(aside + ".6"));
    std::vector<std::string> files;
    // Backups() can list copies from settings keys as well, so the names are filtered down to the
    // set-aside files.
    for (const auto& b : Zarn_SaveLoad::Backups())
        if (b.name.rfind("SavedGame", 0) == 0) {
            files.push_back(b.name);
            EXPECT_TRUE(IsTime(b.time)) << b.time;
            EXPECT_EQ(b.size, 3u);
        }
    EXPECT_EQ(files, (std::vector<std::string>{"SavedGame.json.bad", "SavedGame.json.bad.2", "SavedGame.json.bad.3",
                                               "SavedGame.json.bad.4", "SavedGame.json.bad.5"}));
    std::string error;
    EXPECT_EQ(Zarn_SaveLoad::BackupText("SavedGame.json.bad.3", error).value_or("?"), "[4]");
}

TEST_F(SaveBackupsTest, ReplacedProgressKeepsItsHistory) {
    for (int coins : {10, 20, 30}) {
        Restart();
        // The stored progress is a hundred times the file's, which shows which one won: the file's
        // 10 is loaded and the 1000 it displaced goes to Json.replaced.
        Prefs::SetString("Json", R"({"Coins": )" + std::to_string(coins * 100) + "}");
        WriteFile(SavePath(), R"({"Coins": )" + std::to_string(coins) + "}");
        Zarn_SaveLoad::LoadProgress();
        EXPECT_EQ(SaveData::Instance().Coins, coins);
    }
    EXPECT_EQ(Prefs::GetString("Json.replaced", ""), R"({"Coins": 3000})");
    EXPECT_EQ(Prefs::GetString("Json.replaced.2", ""), R"({"Coins": 2000})");
    EXPECT_EQ(Prefs::GetString("Json.replaced.3", ""), R"({"Coins": 1000})");
}

// An old file that comes back (it could not be deleted) must not roll progress back each start.
TEST_F(SaveBackupsTest, AnOldFileIsTakenOverOnlyOnce) {
    const std::string old = R"({"Coins": 900})";
    WriteFile(SavePath(), old);
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 900);
    SaveData::Instance().Coins = 1500;
    Zarn_SaveLoad::SaveProgress();

    WriteFile(SavePath(), old);
    Restart();
    log.Clear();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 1500);
    EXPECT_TRUE(log.HasContaining("was taken over before; it is left as it is"));
    EXPECT_TRUE(log.Has("Old User Get data From Player Prefs"));
    EXPECT_TRUE(fs::exists(SavePath()));
    EXPECT_FALSE(Prefs::HasKey("Json.replaced"));

    // A different old file is still taken over.
    WriteFile(SavePath(), R"({"Coins": 901})");
    Restart();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 901);
    EXPECT_FALSE(fs::exists(SavePath()));
}

// A store that cannot be written must not cost the old file, the only copy of that progress.
TEST_F(SaveBackupsTest, ATakeoverIntoAStoreThatCannotBeWrittenKeepsTheFile) {
    // Assigning a new runner directly would construct it before the old one is destroyed, so the
    // old one goes first.
    runner.reset();
    const fs::path dir = engine::DataDir::MakeTemp("busrun-readonly-store-");
    fs::create_directory(dir / "settings.db");   // the store cannot open: it runs from memory
    engine::HeadlessDesc desc;
    desc.dataDir = dir;
    runner = std::make_unique<engine::HeadlessRunner>(desc);
    Restart();
    WriteFile(SavePath(), R"({"Coins": 900})");
    log.Clear();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 900);
    EXPECT_TRUE(fs::exists(SavePath()));
    EXPECT_TRUE(log.HasContaining("could not keep the progress of old save file"));
    EXPECT_FALSE(Zarn_SaveLoad::SaveProgress());
    // The runner must be gone before its folder is deleted; the reset in TearDown() then finds a
    // null pointer and does nothing.
    runner.reset();
    fs::remove_all(dir);
}

} // namespace
