/*
 * Runs the load, save and delete calls of Zarn_SaveLoad against two places where progress can lie:
 * the preference store under the key "Json" and a save file at SavePath(). LoadProgress fills the
 * SaveData singleton, tests change that object directly, and SaveProgress writes it back.
 * Restart() stands between two sessions, so what is seen after the next load must have come from
 * storage. The captured log shows which branch a load took, and several tests clear it first so
 * that earlier lines cannot satisfy a check.
 */
#include "SaveFixture.h"

namespace {

using engine::Prefs;
using game::GameManager;
using game::SaveData;
using game::Zarn_SaveLoad;
using savetest::SaveFixture;

class SaveLoadTest : public SaveFixture {};

// With neither a stored text nor a file, a load creates the defaults and writes them to the store
// at once, leaving no file behind.
TEST_F(SaveLoadTest, FirstRunStoresDefaults) {
    Zarn_SaveLoad::LoadProgress();

    EXPECT_TRUE(log.Has("New Game Creation Successful --> " + SavePath().string()));
    EXPECT_TRUE(log.Has("New data Save in Player Pref"));
    EXPECT_FALSE(HasError());
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    engine::Json j = StoredJson();
    EXPECT_EQ(j["Coins"], 0);
    EXPECT_EQ(j["LevelsUnlocked"], 1);
    EXPECT_EQ(j["ControlMode"], 2);
    EXPECT_EQ(j["MasterVolume"], 1.0);
    EXPECT_EQ(j["ProfileName"], "");
    EXPECT_EQ(j["Players"], engine::Json::array());
    ASSERT_EQ(j["LevelStatus"].size(), 4u);
    for (const auto& s : j["LevelStatus"]) EXPECT_EQ(s, engine::Json({{"locked", true}}));
    std::string hash = j["hashOfSaveData"];
    EXPECT_TRUE(IsHex64(hash)) << hash;
    // Hashing the live object again after the save must give the stored digest, so putting the
    // digest into the object must not alter the text that is hashed.
    EXPECT_EQ(hash, Zarn_SaveLoad::HashGenerator(Zarn_SaveLoad::SaveObjectJSON()));
    // Pretty printed with the serialiser's layout, the float in decimal form.
    EXPECT_EQ(Stored().rfind("{\n    \"LevelsUnlocked\": 1,\n", 0), 0u) << Stored();
    // Comparing parsed numbers says nothing about how they were written. The raw text shows that a
    // whole float keeps its decimal part.
    EXPECT_NE(Stored().find("\"MasterVolume\": 1.0,"), std::string::npos);
}

TEST_F(SaveLoadTest, SecondRunReadsTheStore) {
    Zarn_SaveLoad::LoadProgress();
    SaveData::Instance().Coins = 250;
    SaveData::Instance().LevelStatus[2].locked = false;
    Zarn_SaveLoad::SaveProgress();
    // Kept from before the restart, so the last check can show that loading leaves the stored text
    // exactly as it was.
    std::string saved = Stored();

    Restart();
    log.Clear();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Has("Old User Get data From Player Prefs"));
    EXPECT_FALSE(log.HasContaining("New Game Creation"));
    EXPECT_EQ(SaveData::Instance().Coins, 250);
    EXPECT_FALSE(SaveData::Instance().LevelStatus[2].locked);
    EXPECT_EQ(Stored(), saved);
}

// A file from an earlier session is moved into the store: its text is copied, the file is deleted,
// and the next session finds the progress in the store alone.
TEST_F(SaveLoadTest, OldSaveFileIsTakenOverOnce) {
    // The digest "x" is not a real one and several members are absent. The text must still reach
    // the store unchanged, so the takeover neither recomputes the digest nor fills in defaults
    // there.
    const std::string oldText = R"({"LevelsUnlocked": 5, "Coins": 900, "ProfileName": "Old",
        "Players": [{"playerName": "Bus", "isLocked": false}], "hashOfSaveData": "x",
        "LevelStatus": [{"locked": false}, {"locked": true}, {"locked": true}, {"locked": false}]})";
    WriteFile(SavePath(), oldText);

    log.Clear();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(Stored(), oldText);
    EXPECT_EQ(SaveData::Instance().Coins, 900);
    EXPECT_EQ(SaveData::Instance().ProfileName, "Old");
    ASSERT_EQ(SaveData::Instance().Players.size(), 1u);
    EXPECT_FALSE(SaveData::Instance().Players[0].isLocked);
    // The whole log is compared, so an extra line, a missing one or a different order fails the
    // test. This is why the log is cleared just before the load.
    const std::vector<std::string> expected = {
        "Old User Get data From Json",
        "Delete Json File For Old User and Save Data In player Pref",
        "Game Load Successful --> " + SavePath().string(),
    };
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, expected);

    // With the file gone, the same values must now come from the store, including the last level,
    // which was unlocked in the file.
    Restart();
    log.Clear();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Has("Old User Get data From Player Prefs"));
    EXPECT_FALSE(log.Has("Old User Get data From Json"));
    EXPECT_EQ(SaveData::Instance().Coins, 900);
    EXPECT_FALSE(SaveData::Instance().LevelStatus[3].locked);
}

// When both places hold progress, the file wins: Coins becomes 10, not 3000. The text it displaces
// is kept under "Json.replaced" and so is not lost.
TEST_F(SaveLoadTest, TakeoverKeepsProgressTheStoreAlreadyHeld) {
    Prefs::SetString("Json", R"({"Coins": 3000})");
    WriteFile(SavePath(), R"({"Coins": 10})");
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 10);
    EXPECT_EQ(Prefs::GetString("Json.replaced", ""), R"({"Coins": 3000})");
}

// A stored text with two members changes just those two. The rest keep their defaults, such as
// LevelsUnlocked 1 and four level entries, and no error is logged.
TEST_F(SaveLoadTest, MissingMembersKeepDefaults) {
    Prefs::SetString("Json", R"({"Coins": 42, "isMusic": false})");
    Zarn_SaveLoad::LoadProgress();
    const SaveData& s = SaveData::Instance();
    EXPECT_EQ(s.Coins, 42);
    EXPECT_FALSE(s.isMusic);
    EXPECT_EQ(s.LevelsUnlocked, 1);
    EXPECT_EQ(s.ControlMode, 2);
    EXPECT_FLOAT_EQ(s.MasterVolume, 1.0f);
    EXPECT_TRUE(s.isSound);
    EXPECT_EQ(s.LevelStatus.size(), 4u);
    EXPECT_FALSE(HasError()) << ErrorText();
}

TEST_F(SaveLoadTest, EditedDigestStillLoads) {
    Zarn_SaveLoad::LoadProgress();
    SaveData::Instance().Coins = 77;
    Zarn_SaveLoad::SaveProgress();
    engine::Json j = StoredJson();
    // Replaces the digest without touching the progress. The load must accept the mismatch, bring
    // back Coins 77 and carry "0000" into the object as it was stored.
    j["hashOfSaveData"] = "0000";
    Prefs::SetString("Json", engine::JsonDump(j));

    Restart();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 77);
    EXPECT_EQ(SaveData::Instance().hashOfSaveData, "0000");
    EXPECT_FALSE(HasError()) << ErrorText();
}

// Changes one member at a time and compares the stored digest before and after. Profile members
// must leave it alone, while progress and settings must alter it.
TEST_F(SaveLoadTest, DigestCoversProgressButNotTheProfile) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which keeps the table a
        // simple array.
        void (*change)(SaveData&);
        bool changesDigest;
    };
    const Case cases[] = {
        {"ProfileName", [](SaveData& s) { s.ProfileName = "Someone"; }, false},
        {"SelectedAvatar", [](SaveData& s) { s.SelectedAvatar = 5; }, false},
        {"ProfileCreated", [](SaveData& s) { s.ProfileCreated = true; }, false},
        {"Coins", [](SaveData& s) { s.Coins += 10; }, true},
        {"MasterVolume", [](SaveData& s) { s.MasterVolume = 0.5f; }, true},
        {"LevelStatus", [](SaveData& s) { s.LevelStatus[1].locked = false; }, true},
        {"Players", [](SaveData& s) { s.Players.push_back({"Bus", 1, 2, 3, 4, true}); }, true},
        {"isVibration", [](SaveData& s) { s.isVibration = false; }, true},
    };
    Zarn_SaveLoad::LoadProgress();
    for (const auto& c : cases) {
        // Changes pile up from case to case because the singleton is not reset. Saving here gives
        // a baseline that already holds the earlier ones, so a difference comes from this case
        // alone.
        Zarn_SaveLoad::SaveProgress();
        std::string before = StoredJson()["hashOfSaveData"];
        c.change(SaveData::Instance());
        Zarn_SaveLoad::SaveProgress();
        std::string after = StoredJson()["hashOfSaveData"];
        EXPECT_EQ(before != after, c.changesDigest) << c.what;
    }
}

TEST_F(SaveLoadTest, TestingSwitchKeepsProgressInTheFile) {
    // Must be set before the load, which uses it to choose the file instead of the store. Progress
    // then stays in the file and the "Json" key is not created.
    GameManager::Instance().isSaveDataTesting = true;
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Has("New Game Creation Successful --> " + SavePath().string()));
    EXPECT_FALSE(log.Has("New data Save in Player Pref"));
    EXPECT_FALSE(Prefs::HasKey("Json"));
    ASSERT_TRUE(std::filesystem::exists(SavePath()));

    SaveData::Instance().Coins = 64;
    Zarn_SaveLoad::SaveProgress();
    EXPECT_EQ(engine::JsonParse(ReadFile(SavePath()))->at("Coins"), 64);

    Restart();
    // Set again so that the second session also reads the file. Without the switch, a load would
    // take the file over and delete it.
    GameManager::Instance().isSaveDataTesting = true;
    log.Clear();
    Zarn_SaveLoad::LoadProgress();
    EXPECT_TRUE(log.Has("Game Load Successful --> " + SavePath().string()));
    EXPECT_EQ(SaveData::Instance().Coins, 64);
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(Prefs::HasKey("Json"));
}

TEST_F(SaveLoadTest, ResetDeletesLeftoverFileAndReturnsToLastSave) {
    Zarn_SaveLoad::LoadProgress();
    SaveData::Instance().Coins = 30;
    Zarn_SaveLoad::SaveProgress();
    SaveData::Instance().Coins = 999;   // changed but never saved
    // Leaves a file beside a store that holds Coins 30, while memory holds 999.
    WriteFile(SavePath(), "{}");

    Zarn_SaveLoad::DeleteProgress();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_TRUE(Prefs::HasKey("Json"));
    // Had the file survived, this load would have taken it over, and "{}" would give the default
    // of 0 coins. Getting 30 shows that the store was read and the unsaved 999 dropped.
    Zarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance().Coins, 30);
    Zarn_SaveLoad::DeleteProgress();   // nothing to delete is fine
    EXPECT_FALSE(HasError()) << ErrorText();
}

} // namespace
