/*
 * Feeds LoadProgress() damaged, mistyped and out-of-range progress and checks that it recovers
 * without losing the original text. The input goes in through the settings key Json or through the
 * old save file at SavePath(); the outcome is read from the shared record, the store, the backup
 * copies and the captured log. Text that cannot be parsed gives way to defaults or to the other
 * source, while mistyped or out-of-range members are repaired one by one and the rest kept.
 * ExpectStoreRepaired() then loads once more to confirm that the repair was written back.
 */
#include "SaveFixture.h"
#include "support/HostileJson.h"

namespace {

using engine::LogLevel;
using engine::Prefs;
using game::GameManager;
using game::SaveData;
using game::Zarn_SaveLoad;
using savetest::SaveFixture;

class SaveFaultsTest : public SaveFixture {
protected:
    // The stored text is now one the game wrote: it reads back cleanly with a fresh digest.
    void ExpectStoreRepaired() {
        engine::Json j = StoredJson();
        EXPECT_TRUE(IsHex64(j.value("hashOfSaveData", ""))) << Stored();
        // Resetting the record forces the values to come from the store, and clearing the log
        // drops the errors of the first load, so HasError() judges the second one alone.
        Restart();
        log.Clear();
        Zarn_SaveLoad::LoadProgress();
        EXPECT_FALSE(HasError()) << ErrorText();
        EXPECT_TRUE(log.Has("Old User Get data From Player Prefs"));
    }
};

TEST_F(SaveFaultsTest, UnreadableStoredTextIsKeptAsideAndDefaultsStored) {
    // The reason is a fragment of the logged message. In the first case the text is 13 characters
    // long, so the fault is reported at column 14, just past the end. The empty string is still
    // reported as unreadable. Two entries go one past a limit: kMaxDepth + 1 levels and
    // kMaxMembers + 1 members.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {R"({"Coins": 12,)", "line 1, column 14"},
        {"not json at all", "syntax error"},
        {"[1, 2]", "expected a JSON object, found array"},
        {"\"just a string\"", "found string"},
        {"", "line 1, column 1"},
        // Hostile texts must not crash every start before this repair can run.
        {testing_support::DeepArrays(60000), "nested deeper than 64 levels at line 1"},
        {testing_support::DeepObjects(engine::JsonLimits::kMaxDepth + 1), "nested deeper than 64 levels"},
        {testing_support::ManyMembers(engine::JsonLimits::kMaxMembers + 1), "more than 10000 members"},
        {"{\"Coins\": 12,\n \"Coins\": 900000}", "duplicate key \"Coins\" at line 2"},
    };
    for (const auto& c : cases) {
        const std::string shown = c.text.substr(0, 40);
        Restart();
        // Clears the copy left by the previous case, so the check below can see only this case's
        // text.
        Prefs::DeleteKey("Json.bad");
        Prefs::SetString("Json", c.text);
        log.Clear();
        Zarn_SaveLoad::LoadProgress();
        EXPECT_TRUE(log.HasContaining("Saved progress in settings key \"Json\" cannot be read (")) << shown;
        EXPECT_TRUE(log.HasContaining(c.reason)) << shown << ": " << ErrorText();
        EXPECT_TRUE(HasError()) << shown;
        EXPECT_EQ(Prefs::GetString("Json.bad", "?"), c.text) << shown;
        EXPECT_EQ(StoredJson()["Coins"], 0) << shown;
        EXPECT_EQ(StoredJson()["LevelStatus"].size(), 4u) << shown;
        EXPECT_TRUE(log.Has("New data Save in Player Pref")) << shown;
    }
    ExpectStoreRepaired();
}

TEST_F(SaveFaultsTest, WrongTypedMembersAreSkippedAndTheRestKept) {
    struct Case {
        const char* text;
        const char* problemMember;
        void (*check)(const SaveData&);
    };
    const Case cases[] = {
        {R"({"Coins": "lots", "LevelsUnlocked": 7})", "Coins",
         [](const SaveData& s) {
             EXPECT_EQ(s.Coins, 0);
             EXPECT_EQ(s.LevelsUnlocked, 7);
         }},
        {R"({"Players": 5, "Coins": 300})", "Players",
         [](const SaveData& s) {
             EXPECT_TRUE(s.Players.empty());
             EXPECT_EQ(s.Coins, 300);
         }},
        {R"({"LevelStatus": [{"locked": false}, 3, {"locked": false}, {"locked": false}]})", "LevelStatus[1]",
         [](const SaveData& s) {
             ASSERT_EQ(s.LevelStatus.size(), 4u);
             EXPECT_FALSE(s.LevelStatus[0].locked);
             // The bad entry keeps its place and gets the default, locked. Dropping it would shift
             // the later entries down by one index.
             EXPECT_TRUE(s.LevelStatus[1].locked);
             EXPECT_FALSE(s.LevelStatus[3].locked);
         }},
        {R"({"Players": [{"playerName": "A", "isLocked": false}, {"playerName": "B", "isLocked": "no",
             "playerHealth": 90}, "C"]})",
         "Players[1].isLocked",
         [](const SaveData& s) {
             ASSERT_EQ(s.Players.size(), 3u);   // entries keep their index
             EXPECT_FALSE(s.Players[0].isLocked);
             EXPECT_EQ(s.Players[1].playerName, "B");
             EXPECT_EQ(s.Players[1].playerHealth, 90);
             EXPECT_TRUE(s.Players[1].isLocked);
             EXPECT_EQ(s.Players[2], game::PlayerProps{});
         }},
        {R"({"isSound": 0, "MasterVolume": "loud", "ProfileName": 12, "ControlMode": 1})", "MasterVolume",
         [](const SaveData& s) {
             // 0 is not accepted for a boolean, so isSound keeps its default of true.
             EXPECT_TRUE(s.isSound);
             EXPECT_FLOAT_EQ(s.MasterVolume, 1.0f);
             EXPECT_EQ(s.ProfileName, "");
             EXPECT_EQ(s.ControlMode, 1);
         }},
    };
    for (const auto& c : cases) {
        Restart();
        Prefs::SetString("Json", c.text);
        log.Clear();
        Zarn_SaveLoad::LoadProgress();
        EXPECT_TRUE(log.HasContaining("has values of the wrong type, which were skipped: ")) << c.text;
        EXPECT_TRUE(log.HasContaining(std::string(c.problemMember) + ": expected")) << ErrorText();
        // The load succeeded, but the text is kept anyway, because storing the repaired record
        // overwrites the skipped values.
        EXPECT_EQ(Prefs::GetString("Json.bad", ""), c.text);
        EXPECT_TRUE(log.Has("Old User Get data From Player Prefs"));
        c.check(SaveData::Instance());
        // What was read is stored again, so the next start has nothing to complain about.
        SaveData loaded = SaveData::Instance();
        // The record in loaded is a copy, not a reference, since this call resets the shared
        // record and fills it again from the store.
        ExpectStoreRepaired();
        EXPECT_EQ(SaveData::Instance().ToJson(), loaded.ToJson()) << c.text;
    }
}

TEST_F(SaveFaultsTest, OneErrorLineNamesEveryBadMember) {
    Prefs::SetString("Json", R"({"Coins": "lots", "isMusic": [], "LevelsUnlocked": 3})");
    Zarn_SaveLoad::LoadProgress();
    // Both problems have to share one line, so each error line must name both members and the
    // backup. The count rules out extra lines and also the case of no error at all, which the loop
    // alone would pass.
    int errors = 0;
    for (const auto& l : log.Lines()) {
        if (l.level != LogLevel::Error) continue;
        ++errors;
        EXPECT_NE(l.text.find("Coins: expected an integer, found string"), std::string::npos) << l.text;
        EXPECT_NE(l.text.find("isMusic: expected true or false, found array"), std::string::npos) << l.text;
        EXPECT_NE(l.text.find("\"Json.bad\""), std::string::npos) << l.text;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 3);
}

TEST_F(SaveFaultsTest, OutOfRangeValuesAreClampedWithOneMessageAndStored) {
    std::string text = R"({"MasterVolume": 3.5, "LevelsUnlocked": -2, "Coins": -40, "LevelStatus": [)";
    for (int i = 0; i < 5000; ++i) text += std::string(i ? "," : "") + R"({"locked": false})";
    text += "]}";
    Prefs::SetString("Json", text);
    Zarn_SaveLoad::LoadProgress();
    const SaveData& s = SaveData::Instance();
    EXPECT_FLOAT_EQ(s.MasterVolume, 1.0f);
    EXPECT_EQ(s.LevelsUnlocked, 1);
    EXPECT_EQ(s.Coins, 0);
    EXPECT_EQ(s.LevelStatus.size(), static_cast<std::size_t>(SaveData::kMaxLevelStatus));
    int warnings = 0;
    for (const auto& l : log.Lines()) {
        if (l.text.find("out of range") == std::string::npos) continue;
        ++warnings;
        EXPECT_EQ(l.level, LogLevel::Warning);
        for (const char* part :
             {"MasterVolume: 3.5 set to 1", "LevelsUnlocked: -2 set to 1", "Coins: -40 set to 0",
              "LevelStatus: 5000 entries, the first 100 kept", "\"Json.bad\""})
            EXPECT_NE(l.text.find(part), std::string::npos) << part << " in " << l.text;
    }
    EXPECT_EQ(warnings, 1);
    // Clamping is reported as a warning, unlike values of the wrong type, which are logged as
    // errors.
    EXPECT_FALSE(HasError()) << ErrorText();
    EXPECT_EQ(Prefs::GetString("Json.bad", ""), text);
    // The stored record is the bounded one now.
    EXPECT_EQ(StoredJson()["LevelStatus"].size(), static_cast<std::size_t>(SaveData::kMaxLevelStatus));
    EXPECT_EQ(StoredJson()["MasterVolume"], 1.0);
    EXPECT_EQ(StoredJson()["Coins"], 0);
    ExpectStoreRepaired();
}

TEST_F(SaveFaultsTest, ShortLevelStatusIsPaddedWithLockedEntries) {
    Prefs::SetString("Json", R"({"LevelStatus": [{"locked": false}]})");
    Zarn_SaveLoad::LoadProgress();
    const auto& st = SaveData::Instance().LevelStatus;
    // One stored entry plus three locked ones makes the four expected. The padding goes at the
    // end, so the stored entry's unlocked state keeps index 0.
    ASSERT_EQ(st.size(), 4u);
    EXPECT_FALSE(st[0].locked);
    EXPECT_TRUE(st[1].locked && st[2].locked && st[3].locked);
    EXPECT_TRUE(log.HasContaining("has 1 LevelStatus entries; added 3 locked."));
    EXPECT_FALSE(HasError());

    Restart();
    Prefs::SetString("Json", R"({"LevelStatus": []})");
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().LevelStatus.size(), 4u);
}

TEST_F(SaveFaultsTest, OutOfRangeIndicesAreKeptAsSaved) {
    Prefs::SetString("Json", R"({"EnvironmentMode": 9, "ControlMode": -3, "GraphicLevel": 5, "SelectedAvatar": 40})");
    Zarn_SaveLoad::LoadProgress();
    const SaveData& s = SaveData::Instance();
    // Indices are not clamped on load, unlike the counts and the volume. The Safe readers supply
    // the fallback at the point of use, here 0, 2, 0 and 0, without altering the members.
    EXPECT_EQ(s.EnvironmentMode, 9);
    EXPECT_EQ(s.ControlMode, -3);
    EXPECT_EQ(s.GraphicLevel, 5);
    EXPECT_EQ(s.SelectedAvatar, 40);
    EXPECT_EQ(s.SafeEnvironmentMode(), 0);
    EXPECT_EQ(s.SafeControlMode(), 2);
    EXPECT_EQ(s.SafeGraphicLevel(), 0);
    EXPECT_EQ(s.SafeSelectedAvatar(6), 0);
    EXPECT_FALSE(HasError());
}

TEST_F(SaveFaultsTest, BadOldFileIsSetAsideAndTheStoreStillLoads) {
    Prefs::SetString("Json", R"({"Coins": 77})");
    WriteFile(SavePath(), "garbage{");
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.HasContaining("Old save file " + SavePath().string() + " cannot be read ("));
    // The bad text is kept twice: under a settings key and as the renamed file. Moving the file
    // away also keeps the next start from meeting it again.
    EXPECT_EQ(Prefs::GetString("Json.bad", ""), "garbage{");
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(ReadFile(SavePath().string() + ".bad"), "garbage{");
    EXPECT_EQ(SaveData::Instance().Coins, 77);
    // The store was good, so its text is left byte for byte as it was, without the digest or the
    // other members a save would add.
    EXPECT_EQ(Stored(), R"({"Coins": 77})");
    EXPECT_TRUE(log.Has("Old User Get data From Player Prefs"));
    EXPECT_FALSE(log.Has("Delete Json File For Old User and Save Data In player Pref"));
}

TEST_F(SaveFaultsTest, BadOldFileWithEmptyStoreStartsFresh) {
    // An empty array parses as JSON but is not an object, so it is refused like garbage. With no
    // stored progress to fall back on, the load starts a new game.
    WriteFile(SavePath(), "[]");
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(HasError());
    EXPECT_EQ(Prefs::GetString("Json.bad", ""), "[]");
    EXPECT_TRUE(log.Has("New Game Creation Successful --> " + SavePath().string()));
    EXPECT_EQ(StoredJson()["Coins"], 0);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveFaultsTest, OldFileWithWrongTypesIsTakenOverWithWhatCanBeRead) {
    const std::string text = R"({"Coins": 500, "LevelsUnlocked": "x"})";
    WriteFile(SavePath(), text);
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 500);
    EXPECT_EQ(SaveData::Instance().LevelsUnlocked, 1);
    // The file is removed after the takeover, so this copy is what still holds the skipped
    // LevelsUnlocked value.
    EXPECT_EQ(Prefs::GetString("Json.bad", ""), text);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_TRUE(log.Has("Game Load Successful --> " + SavePath().string()));
    ExpectStoreRepaired();
    EXPECT_EQ(SaveData::Instance().Coins, 500);
}

TEST_F(SaveFaultsTest, UnreadableOldFileIsLeftAlone) {
    std::filesystem::create_directory(SavePath());   // exists, but cannot be read as a file
    Prefs::SetString("Json", R"({"Coins": 8})");
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.HasContaining("Cannot read old save file"));
    // A failure to read is treated differently from bad content: the entry stays where it is
    // instead of moving to .bad, and the store is loaded.
    EXPECT_TRUE(std::filesystem::is_directory(SavePath()));
    EXPECT_EQ(SaveData::Instance().Coins, 8);
}

TEST_F(SaveFaultsTest, TestingSwitchWithBadFileStartsFreshAndKeepsTheText) {
    // Set after SetUp() and with no Restart() following, because Restart() would replace the
    // GameManager and lose the setting.
    GameManager::Instance().isSaveDataTesting = true;
    WriteFile(SavePath(), "{{{");
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(Prefs::GetString("Json.bad", ""), "{{{");
    EXPECT_EQ(ReadFile(SavePath().string() + ".bad"), "{{{");
    EXPECT_TRUE(log.Has("New Game Creation Successful --> " + SavePath().string()));
    // With the switch on, the fresh record is written to SavePath() itself, so a file exists there
    // again after the bad one was moved aside.
    auto j = engine::JsonParse(ReadFile(SavePath()));
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["Coins"], 0);
}

} // namespace
