/*
 * Pins down how a SaveData record becomes text, is read back and is digested. FullRecord()
 * supplies a record with non-default values, ToJson() and JsonDump() turn it into text, and
 * Overwrite() applies parsed JSON to an existing record, returning type problems and optionally
 * listing clamped values. The digest text is built from the shared record in SaveData::Instance(),
 * so tests assign that first. The remaining tests check the Safe readers, the default locks and
 * the coin arithmetic at the edges of int.
 */
#include "SaveFixture.h"

#include "engine/storage/Sha256.h"

#include <limits>
#include <vector>

namespace {

using game::SaveData;
using game::Zarn_SaveLoad;
using savetest::SaveFixture;

class SaveDataTest : public SaveFixture {};

// Every plain member here differs from its default, so one that is forgotten when writing or
// reading shows up as a mismatch instead of passing by luck.
SaveData FullRecord() {
    SaveData s;
    s.LevelsUnlocked = 7;
    s.EventsUnlocked = 2;
    s.SelectedAvatar = 3;
    s.MasterVolume = 0.7f;
    s.ControlMode = 1;
    s.EnvironmentMode = 2;
    s.GraphicLevel = 1;
    s.ProfileName = "Driver";
    s.ProfileCreated = true;
    s.isSound = false;
    s.isMusic = false;
    s.isVibration = false;
    s.isRightControls = false;
    s.Coins = 1234;
    s.Players = {{"Bus A", 100, 20, 5, 0, false}, {"Bus B", 80, 10, 3, 2, true}};
    s.hashOfSaveData = "abc";
    s.LevelStatus = {{false}, {true}, {false}, {true}};
    return s;
}

TEST_F(SaveDataTest, TextHasEveryMemberInDeclarationOrder) {
    engine::Json j = FullRecord().ToJson();
    std::vector<std::string> names;
    // Iteration has to follow the order in which the members were written. A container sorted by
    // key would put Coins first and fail here.
    for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "LevelsUnlocked", "EventsUnlocked", "SelectedAvatar", "MasterVolume", "ControlMode",
                         "EnvironmentMode", "GraphicLevel", "ProfileName", "ProfileCreated", "isSound", "isMusic",
                         "isVibration", "isRightControls", "Coins", "Players", "hashOfSaveData", "LevelStatus"}));
    std::vector<std::string> playerNames;
    for (auto it = j["Players"][0].begin(); it != j["Players"][0].end(); ++it) playerNames.push_back(it.key());
    EXPECT_EQ(playerNames, (std::vector<std::string>{"playerName", "playerHealth", "playerDamage", "playerRange",
                                                     "WatchVideoCount", "isLocked"}));
    EXPECT_EQ(j["LevelStatus"][1].dump(), R"({"locked":true})");
}

// Saved files and the digest are read back by older and newer builds alike: the text must not
// drift by a byte.
TEST_F(SaveDataTest, TextIsPinnedToTheByte) {
    const char* expected = R"({
    "LevelsUnlocked": 7,
    "EventsUnlocked": 2,
    "SelectedAvatar": 3,
    "MasterVolume": 0.7,
    "ControlMode": 1,
    "EnvironmentMode": 2,
    "GraphicLevel": 1,
    "ProfileName": "Driver",
    "ProfileCreated": true,
    "isSound": false,
    "isMusic": false,
    "isVibration": false,
    "isRightControls": false,
    "Coins": 1234,
    "Players": [
        {
            "playerName": "Bus A",
            "playerHealth": 100,
            "playerDamage": 20,
            "playerRange": 5,
            "WatchVideoCount": 0,
            "isLocked": false
        },
        {
            "playerName": "Bus B",
            "playerHealth": 80,
            "playerDamage": 10,
            "playerRange": 3,
            "WatchVideoCount": 2,
            "isLocked": true
        }
    ],
    "hashOfSaveData": "abc",
    "LevelStatus": [
        {
            "locked": false
        },
        {
            "locked": true
        },
        {
            "locked": false
        },
        {
            "locked": true
        }
    ]
})";
    EXPECT_EQ(engine::JsonDump(FullRecord().ToJson()), expected);

    SaveData empty;
    empty.LevelStatus.clear();
    EXPECT_EQ(engine::JsonDump(empty.ToJson()),
              "{\n    \"LevelsUnlocked\": 1,\n    \"EventsUnlocked\": 0,\n    \"SelectedAvatar\": 0,\n"
              "    \"MasterVolume\": 1.0,\n    \"ControlMode\": 2,\n    \"EnvironmentMode\": 0,\n"
              "    \"GraphicLevel\": 0,\n    \"ProfileName\": \"\",\n    \"ProfileCreated\": false,\n"
              "    \"isSound\": true,\n    \"isMusic\": true,\n    \"isVibration\": true,\n"
              "    \"isRightControls\": true,\n    \"Coins\": 0,\n    \"Players\": [],\n"
              "    \"hashOfSaveData\": \"\",\n    \"LevelStatus\": []\n}");

    // The digest is over the progress-only copy, so it is pinned too.
    SaveData::Instance() = FullRecord();
    // SaveObjectJSON() reads the shared record, so it has to be assigned first. The digest changes
    // if a covered value or the text layout changes; the avatar, profile name, profile flag and
    // stored digest are blanked beforehand and do not affect it.
    EXPECT_EQ(Zarn_SaveLoad::HashGenerator(Zarn_SaveLoad::SaveObjectJSON()),
              "30bc7787408eaafede9369d45953c6bb862e5274b128cc892f071198c5b390ab");
}

TEST_F(SaveDataTest, FloatsPrintInShortDecimalForm) {
    SaveData s;
    EXPECT_NE(engine::JsonDump(s.ToJson()).find("\"MasterVolume\": 1.0,"), std::string::npos);
    s.MasterVolume = 0.7f;
    // The float 0.7f widens to a double of about 0.699999988, so printing it as a double would
    // give a long tail. The comma in the search text makes sure that the number ends right there.
    EXPECT_NE(engine::JsonDump(s.ToJson()).find("\"MasterVolume\": 0.7,"), std::string::npos);
    s.MasterVolume = 0.0f;
    EXPECT_NE(engine::JsonDump(s.ToJson()).find("\"MasterVolume\": 0.0,"), std::string::npos);
}

TEST_F(SaveDataTest, TextReadsBackToTheSameRecord) {
    SaveData original = FullRecord();
    SaveData read;
    EXPECT_TRUE(read.Overwrite(original.ToJson()).empty());
    EXPECT_EQ(read.ToJson(), original.ToJson());
    EXPECT_FLOAT_EQ(read.MasterVolume, 0.7f);
}

TEST_F(SaveDataTest, OverwriteReplacesPresentMembersOnly) {
    SaveData s = FullRecord();
    // Besides a plain value this has a partial list entry, a name the record does not know, which
    // is ignored, and a null, which empties ProfileName from "Driver" without counting as a
    // problem.
    auto problems = s.Overwrite(*engine::JsonParse(R"({"Coins": 5, "Players": [{"playerName": "X"}],
                                                       "SomethingNew": [1, 2], "ProfileName": null})"));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.Coins, 5);
    EXPECT_EQ(s.LevelsUnlocked, 7);
    EXPECT_EQ(s.ProfileName, "");
    // A present list replaces the whole list; its entries start from their defaults.
    ASSERT_EQ(s.Players.size(), 1u);
    EXPECT_EQ(s.Players[0], (game::PlayerProps{"X", 0, 0, 0, 0, true}));
}

TEST_F(SaveDataTest, IntegralNumbersAreAcceptedForCountsButFractionsAreNot) {
    SaveData s;
    // A number with no fractional part counts as an integer however it is written, so 40.0 gives
    // 40; a whole number is equally fine for the float volume.
    EXPECT_TRUE(s.Overwrite(*engine::JsonParse(R"({"Coins": 40.0, "MasterVolume": 1})")).empty());
    EXPECT_EQ(s.Coins, 40);
    EXPECT_FLOAT_EQ(s.MasterVolume, 1.0f);
    // 2.5 has a fraction and 99999999999 exceeds the int maximum of 2147483647. Both are refused
    // rather than rounded or clamped, so each member keeps the value it had: 40 and 1.
    auto problems = s.Overwrite(*engine::JsonParse(R"({"Coins": 2.5, "LevelsUnlocked": 99999999999})"));
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(s.Coins, 40);
    EXPECT_EQ(s.LevelsUnlocked, 1);
}

TEST_F(SaveDataTest, DigestCopyLeavesOutTheProfile) {
    SaveData::Instance() = FullRecord();
    SaveData copy = Zarn_SaveLoad::SaveObjectCreator();
    SaveData expected = FullRecord();
    // These are the four members the copy resets. The stored digest must be among them, or saving
    // a digest would change the very text it was computed from.
    expected.SelectedAvatar = 0;
    expected.ProfileName.clear();
    expected.ProfileCreated = false;
    expected.hashOfSaveData.clear();
    EXPECT_EQ(copy.ToJson(), expected.ToJson());
    EXPECT_EQ(Zarn_SaveLoad::SaveObjectJSON(), engine::JsonDump(expected.ToJson()));
}

TEST_F(SaveDataTest, HashIsLowerCaseSha256OfTheText) {
    EXPECT_EQ(Zarn_SaveLoad::HashGenerator("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Zarn_SaveLoad::HashGenerator(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(SaveDataTest, SafeReadersFallBackOutsideTheirRange) {
    struct Case {
        int value;
        int env, control, graphic, avatar;
    };
    // Each row is one raw value and the four expected results. For 3, the environment is valid (0
    // to 3), the control mode falls back to 2, the graphic level falls back to 0, and the avatar
    // is the last of the 4 passed as the count below.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {3, 3, 2, 0, 3}, {4, 0, 2, 0, 0}, {-1, 0, 2, 0, 0}, {1000, 0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SaveData s;
        s.EnvironmentMode = s.ControlMode = s.GraphicLevel = s.SelectedAvatar = c.value;
        EXPECT_EQ(s.SafeEnvironmentMode(), c.env) << c.value;
        EXPECT_EQ(s.SafeControlMode(), c.control) << c.value;
        EXPECT_EQ(s.SafeGraphicLevel(), c.graphic) << c.value;
        EXPECT_EQ(s.SafeSelectedAvatar(4), c.avatar) << c.value;
    }
}

// Before any engine is made (each test runs in a process of its own): the record built with
// the program's statics already counts the environments.
TEST(SaveDataAtStart, RecordHasOneLockPerEnvironment) {
    // TEST rather than TEST_F keeps the fixture from creating a HeadlessRunner first.
    EXPECT_EQ(SaveData::Instance().LevelStatus.size(), 4u);
}

TEST_F(SaveDataTest, DefaultRecordHasOneLockPerEnvironment) {
    const SaveData& s = SaveData::Instance();
    ASSERT_EQ(s.LevelStatus.size(), 4u);
    for (const auto& st : s.LevelStatus) EXPECT_TRUE(st.locked);
    EXPECT_TRUE(s.Players.empty());
}

} // namespace

namespace {

// The sum cannot simply be computed in 64 bits and then limited: 100 plus the long long maximum
// overflows there too, which is undefined for signed types. Ordinary sums pass unchanged, such as
// -50 + 20 = -30, while kMin + 3 - 10 stops at kMin.
TEST_F(SaveDataTest, CoinsSaturateAtTheIntLimits) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const struct {
        int coins;
        long long amount;
        int expected;
    } cases[] = {
        {0, 10, 10},
        {kMax - 5, 10, kMax},   // a run's coins on an imported fortune
        {kMax, 1, kMax},
        {kMax, kMax, kMax},
        {-50, 20, -30},
        {kMin + 3, -10, kMin},
        {100, std::numeric_limits<long long>::max(), kMax},
        {100, std::numeric_limits<long long>::min(), kMin},
    };
    for (const auto& c : cases) {
        SaveData s;
        s.Coins = c.coins;
        s.AddCoins(c.amount);
        EXPECT_EQ(s.Coins, c.expected) << c.coins << " + " << c.amount;
        EXPECT_EQ(SaveData::SaturatingAdd(c.coins, c.amount), c.expected);
    }
}

TEST_F(SaveDataTest, OutOfRangeValuesAreClampedAndNamed) {
    SaveData s;
    std::vector<std::string> clamped;
    // Clamping is separate from type problems: values of the right type but out of range are
    // adjusted and reported through the second argument. The messages follow the record's member
    // order, not the text's, so LevelsUnlocked precedes MasterVolume. Coins sits exactly at the
    // int maximum and is therefore not named.
    auto problems = s.Overwrite(*engine::JsonParse(R"({"MasterVolume": 3, "LevelsUnlocked": 0, "EventsUnlocked": -4,
        "Coins": 2147483647, "Players": [{"WatchVideoCount": -2}], "EnvironmentMode": 9})"), &clamped);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(clamped, (std::vector<std::string>{"LevelsUnlocked: 0 set to 1", "EventsUnlocked: -4 set to 0",
                                                 "MasterVolume: 3 set to 1", "Players[0].WatchVideoCount: -2 set to 0"}));
    EXPECT_FLOAT_EQ(s.MasterVolume, 1.0f);
    EXPECT_EQ(s.LevelsUnlocked, 1);
    EXPECT_EQ(s.EventsUnlocked, 0);
    EXPECT_EQ(s.Coins, 2147483647);
    EXPECT_EQ(s.Players.at(0).WatchVideoCount, 0);
    EXPECT_EQ(s.EnvironmentMode, 9);   // indices stay as saved; screens read them through Safe*()

    // Lists are read up to their bound and no further.
    engine::Json big = engine::Json::object();
    big["LevelStatus"] = engine::Json::array();
    big["Players"] = engine::Json::array();
    for (int i = 0; i < SaveData::kMaxLevelStatus + 50; ++i) big["LevelStatus"].push_back({{"locked", false}});
    for (int i = 0; i < SaveData::kMaxPlayers + 1; ++i) big["Players"].push_back({{"playerName", "Bus"}});
    // The same vector is passed again, yet the four earlier messages are gone afterwards:
    // Overwrite() starts the list afresh instead of appending.
    EXPECT_TRUE(s.Overwrite(big, &clamped).empty());
    EXPECT_EQ(s.LevelStatus.size(), static_cast<std::size_t>(SaveData::kMaxLevelStatus));
    EXPECT_EQ(s.Players.size(), static_cast<std::size_t>(SaveData::kMaxPlayers));
    EXPECT_EQ(clamped, (std::vector<std::string>{"Players: 1001 entries, the first 1000 kept",
                                                 "LevelStatus: 150 entries, the first 100 kept"}));
}

} // namespace
