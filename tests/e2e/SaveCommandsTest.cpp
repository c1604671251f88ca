#include "app/SaveCommands.h"

#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = std::make_unique<engine::HeadlessRunner>();
        work = engine::DataDir::MakeTemp("busrun-savecmd-");
    }
    void TearDown() override {
        runner.reset();
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // The next run of the game over the same data folder.
    void Restart() {
        game::GameManager::Instance() = game::GameManager{};
        game::SaveData::Instance() = game::SaveData{};
        out.str("");
        err.str("");
    }
    static std::string Stored() { return Prefs::GetString("Json", ""); }
    static void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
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
    EXPECT_EQ(out.str(), Stored() + "\n");
    auto j = engine::JsonParse(out.str());
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["Coins"], 0);
    EXPECT_EQ(err.str(), "");

    // Loaded once per run: a second command in the same run does not load again.
    log.Clear();
    ASSERT_EQ(app::SaveShow(out, err), 0);
    EXPECT_FALSE(log.HasContaining("Old User Get data"));
}

TEST_F(SaveCommandsTest, ExportWritesTheStoredText) {
    fs::path file = work / "progress.json";
    WriteFile(file, "old contents");
    ASSERT_EQ(app::SaveExport(file, out, err), 0) << err.str();
    EXPECT_EQ(ReadFile(file), Stored() + "\n");
    EXPECT_FALSE(fs::exists(work / "progress.json.tmp"));
    EXPECT_NE(out.str().find(file.string()), std::string::npos);
}

TEST_F(SaveCommandsTest, ExportToAPlaceThatCannotBeWrittenFails) {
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
    const std::string hash0 = Hash(Stored());

    auto j = *engine::JsonParse(ReadFile(file));
    j["ProfileName"] = "Renamed";
    WriteFile(file, engine::JsonDump(j));
    Restart();
    ASSERT_EQ(app::SaveImport(file, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Imported saved progress from " + file.string()), std::string::npos);
    EXPECT_EQ(engine::JsonParse(Stored())->at("ProfileName"), "Renamed");
    EXPECT_EQ(Hash(Stored()), hash0);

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
    EXPECT_EQ(j["LevelStatus"].size(), 4u);
    EXPECT_EQ(j["LevelStatus"][0]["locked"], false);
}

TEST_F(SaveCommandsTest, BadImportChangesNothing) {
    struct Case {
        const char* name;
        const char* contents;   // null: the file is missing
        const char* message;
    };
    const Case cases[] = {
        {"missing.json", nullptr, "cannot read"},
        {"notjson.json", "{\"Coins\": 1,", "is not valid JSON"},
        {"array.json", "[1, 2, 3]", "expected a JSON object, found array"},
        {"empty-object.json", "{}", "none of the progress members"},
        {"unrelated.json", R"({"name": "something else"})", "none of the progress members"},
        {"coins.json", R"({"Coins": "lots"})", "Coins: expected an integer, found string"},
        {"players.json", R"({"Players": 5})", "Players: expected an array, found number"},
        {"player-entry.json", R"({"Players": [{"isLocked": 1}]})", "Players[0].isLocked: expected true or false"},
        {"status-entry.json", R"({"LevelStatus": [{"locked": true}, "x"]})", "LevelStatus[1]: expected an object"},
    };
    // With stored progress, and with none at all (a bad import must not even start a first run).
    for (bool withProgress : {true, false}) {
        for (const auto& c : cases) {
            TearDown();
            SetUp();
            Restart();
            if (withProgress) {
                ASSERT_EQ(app::SaveShow(out, err), 0);
                game::SaveData::Instance().Coins = 55;
                game::Zarn_SaveLoad::SaveProgress();
                Restart();
            }
            const bool hadKey = Prefs::HasKey("Json");
            const std::string before = Stored();
            fs::path file = work / c.name;
            if (c.contents) WriteFile(file, c.contents);

            EXPECT_EQ(app::SaveImport(file, out, err), 2) << c.name;
            EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
            EXPECT_NE(err.str().find(file.string()), std::string::npos) << err.str();
            EXPECT_EQ(Lines(err.str()), 1) << err.str();
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(Prefs::HasKey("Json"), hadKey) << c.name;
            EXPECT_EQ(Stored(), before) << c.name;
            EXPECT_FALSE(Prefs::HasKey("Json.bad")) << c.name;
            EXPECT_FALSE(game::GameManager::Instance().Initialized);
        }
    }
}

} // namespace
