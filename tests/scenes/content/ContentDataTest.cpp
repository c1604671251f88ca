/*
 * Holds the content readers to two promises: the shipped files load without a single log line and
 * match the texts built into the program, and a damaged file is refused with an error that says
 * where the fault is. The tests take a shipped document as JSON, change one place, turn it back
 * into text and hand it to a Parse function, or write it into a ContentDir and go through Load.
 * Parse answers a bad text with an empty optional, while Load and LoadLevels answer a bad file
 * with the built-in content. A LogCapture has to exist before the call whose messages are checked.
 */
#include "ContentChecks.h"

#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Json.h"
#include "scenes/ContentData.h"
#include "support/HostileJson.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace content_test;
using engine::Json;
using scenes::ContentData;
using testing_support::LogCapture;

TEST(ContentData, ShippedFilesLoadCleanly) {
    LogCapture log;
    ContentData loaded = ContentData::Load(ShippedDir());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    // ASSERT rather than EXPECT: front() below needs at least one bus, so the test has to stop
    // here if the list is short.
    ASSERT_GE(loaded.vehicles.size(), 5u);
    EXPECT_FALSE(loaded.vehicles.front().isLocked);
    // Starts at 1 because the first bus is the one the player owns from the start; the reader
    // refuses a catalogue where it is locked. A video count above 0 is a property of the shipped
    // catalogue and not a rule of the reader, which also takes 0.
    for (std::size_t i = 1; i < loaded.vehicles.size(); ++i) {
        EXPECT_TRUE(loaded.vehicles[i].isLocked) << i;
        EXPECT_GT(loaded.vehicles[i].unlockCoins, 0) << i;
        EXPECT_GT(loaded.vehicles[i].videosToUnlock, 0) << i;
    }
    EXPECT_GE(loaded.levels.size(), 10u);
    // Exact counts, unlike the two above: the reader refuses any number of environments but 4 and
    // any number of daily rewards but 7.
    ASSERT_EQ(loaded.environments.size(), 4u);
    ASSERT_EQ(loaded.dailyRewards.size(), 7u);
    for (const auto& reward : loaded.dailyRewards) EXPECT_GE(reward.amount, 1) << reward.unit;
}

// The fallback must always work: the built-in texts are the shipped files to the byte and read
// with no fault at all.
TEST(ContentData, BuiltInTextsAreTheShippedFilesAndParseWithoutAFault) {
    // The list is written out by hand, so a new content file is compared with its built-in text
    // only once it is added here.
    for (const char* file : {ContentData::kVehiclesFile, ContentData::kLevelsFile, ContentData::kEnvironmentsFile,
                             ContentData::kDailyRewardsFile, ContentData::kPickupLevelsFile})
        EXPECT_EQ(ContentData::EmbeddedFile(file), ShippedText(file)) << file;
    // The name has to match as a whole. A lookup that compared only the beginning would take this
    // one for levels.json; an unknown name gives an empty text.
    EXPECT_TRUE(ContentData::EmbeddedFile("levels.json.bak").empty());

    LogCapture log;
    auto vehicles = ContentData::ParseVehicles(ContentData::EmbeddedFile(ContentData::kVehiclesFile), "built-in");
    auto levels = ContentData::ParseLevels(ContentData::EmbeddedFile(ContentData::kLevelsFile), "built-in");
    auto environments =
        ContentData::ParseEnvironments(ContentData::EmbeddedFile(ContentData::kEnvironmentsFile), "built-in");
    auto rewards = ContentData::ParseDailyRewards(ContentData::EmbeddedFile(ContentData::kDailyRewardsFile), "built-in");
    auto pickup = ContentData::ParsePickupLevels(ContentData::EmbeddedFile(ContentData::kPickupLevelsFile), "built-in");
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    // The five optionals are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(vehicles && levels && environments && rewards && pickup);
    // BuiltIn() must hold just what its own texts say, so each part is compared with a fresh parse
    // of the embedded file.
    EXPECT_EQ(ContentData::BuiltIn().pickupLevels, *pickup);
    EXPECT_EQ(ContentData::BuiltIn().dailyRewards, *rewards);
    EXPECT_EQ(ContentData::BuiltIn().vehicles, *vehicles);
    EXPECT_EQ(ContentData::BuiltIn().levels, *levels);
    EXPECT_EQ(ContentData::BuiltIn().environments, *environments);
    EXPECT_FALSE(ContentData::BuiltIn().vehicles.empty());
    EXPECT_FALSE(ContentData::BuiltIn().levels.empty());
}

// One edit that spoils a shipped file, with what the log must say about it. Each row changes a
// single place, so the refusal can be put down to that edit.
struct BadMember {
    const char* file;
    const char* pointer;     // JSON pointer of the member to change
    const char* value;       // JSON text of its new value; empty: remove it
    std::vector<std::string> expected;   // fragments of one error line
};

class ContentFault : public ::testing::TestWithParam<BadMember> {};

// Runs once per row: edits the shipped document, sends it through the reader for its file and
// expects both an empty result and one error line that holds all the fragments.
TEST_P(ContentFault, IsRefusedWithFileEntryAndMember) {
    const BadMember& bad = GetParam();
    // A separate copy for each row, so no edit is carried into the next.
    Json doc = ShippedJson(bad.file);
    Edit(doc, bad.pointer, bad.value);

    // The readers take text, so the edited document is written out again and passes through the
    // whole reader, JSON parsing included.
    const std::string text = doc.dump();
    // Only a label here: the reader is given the text itself and puts this name in front of its
    // messages, as in "data/levels.json: ".
    const std::string source = std::string("data/") + bad.file;
    LogCapture log;
    bool refused = false;
    // Compared as std::string because == on two char pointers would compare addresses. The last
    // branch takes every name not matched before it, so rows for a further file need a branch of
    // their own.
    if (std::string(bad.file) == ContentData::kVehiclesFile) refused = !ContentData::ParseVehicles(text, source);
    else if (std::string(bad.file) == ContentData::kLevelsFile) refused = !ContentData::ParseLevels(text, source);
    else if (std::string(bad.file) == ContentData::kEnvironmentsFile) refused = !ContentData::ParseEnvironments(text, source);
    else refused = !ContentData::ParseDailyRewards(text, source);

    EXPECT_TRUE(refused);
    // The row is const, so the fragments are copied before the source label is added. With the
    // label in the same list, the line that gives the reason must also name the file.
    std::vector<std::string> parts = bad.expected;
    parts.push_back(source + ": ");
    EXPECT_TRUE(ErrorWithAll(log, parts)) << (log.Lines().empty() ? "no log" : log.Lines().front().text);
}

// Rows address shipped entries by index, so reordering the shipped lists or renaming an id breaks
// them. Messages count entries from 0 and levels and days also from 1: /levels/3 is reported as
// "levels[3] (level 4)". An environment is named by its place, not by its text, so entry 1 is
// still "(Snow)" after its name is changed to "Desert". Removing a list entry shifts the count:
// taking out /environments/3 leaves 3 where 4 are required. An empty value removes the member,
// which is how the "is missing" rows are made.
INSTANTIATE_TEST_SUITE_P(
    Members, ContentFault,
    ::testing::Values(
        BadMember{"vehicles.json", "/vehicles/1/unlockCoins", "\"1500\"",
                  {"vehicles[1] (coastline_express)", "\"unlockCoins\"", "whole number", "text \"1500\""}},
        BadMember{"vehicles.json", "/vehicles/2/playerName", "", {"vehicles[2] (city_double_decker)", "\"playerName\" is missing"}},
        BadMember{"vehicles.json", "/vehicles/0/playerHealth", "101", {"vehicles[0]", "\"playerHealth\"", "0 to 100", "101"}},
        BadMember{"vehicles.json", "/vehicles/0/isLocked", "true", {"vehicles[0]", "first bus must be unlocked"}},
        BadMember{"vehicles.json", "/vehicles/3/id", "\"metro_classic\"", {"vehicles[3]", "already used by vehicles[0]"}},
        BadMember{"vehicles.json", "/vehicles/1/unlockType", "\"gems\"", {"vehicles[1]", "\"unlockType\"", "\"gems\""}},
        BadMember{"vehicles.json", "/vehicles/2/body/color", "[200, 30]", {"vehicles[2]", "body", "\"color\"", "a list of 2"}},
        BadMember{"vehicles.json", "/vehicles/2/body/height", "3.0", {"vehicles[2]", "two decks"}},
        BadMember{"vehicles.json", "/vehicles/1/handling/maxSpeed", "90", {"vehicles[1]", "handling", "\"maxSpeed\""}},
        BadMember{"vehicles.json", "/vehicles/1/paintTextures", "[]", {"vehicles[1]", "\"paintTextures\""}},
        BadMember{"vehicles.json", "/vehicles", "{}", {"document", "\"vehicles\" must be a list"}},
        BadMember{"levels.json", "/levels/3/timeInSeconds", "0", {"levels[3] (level 4)", "timed level"}},
        BadMember{"levels.json", "/levels/0/winReward", "-1", {"levels[0] (level 1)", "\"winReward\""}},
        BadMember{"levels.json", "/levels/5/spawnPoint/position", "[9.0, 1.0, 20.0]", {"levels[5]", "spawnPoint", "off the road"}},
        BadMember{"levels.json", "/levels/5/spawnPoint/position", "[2.0, 1.0, 900.0]", {"levels[5]", "spawnPoint", "z 900"}},
        BadMember{"levels.json", "/levels/2/spawnPoint/yaw", "90", {"levels[2]", "spawnPoint", "\"yaw\""}},
        BadMember{"levels.json", "/levels/7/spawnPoint", "", {"levels[7] (level 8)", "\"spawnPoint\" is missing"}},
        BadMember{"levels.json", "/levels/1/isTimeBased", "1", {"levels[1]", "\"isTimeBased\"", "true or false"}},
        BadMember{"levels.json", "/levels/2/objective", "\"fly\"", {"levels[2] (level 3)", "\"objective\"", "\"fly\""}},
        BadMember{"levels.json", "/levels/4/objective", "", {"levels[4]", "\"objective\" is missing"}},
        BadMember{"levels.json", "/levels/6/objectiveTarget", "0", {"levels[6]", "\"objectiveTarget\""}},
        BadMember{"environments.json", "/environments/3", "", {"document", "4 entries, not 3"}},
        BadMember{"environments.json", "/environments/1/name", "\"Desert\"", {"environments[1] (Snow)", "\"name\""}},
        BadMember{"environments.json", "/environments/2/fog/density", "-0.5", {"environments[2] (City) fog", "\"density\""}},
        BadMember{"environments.json", "/environments/0/sun/color", "[255, 300, 0]", {"environments[0]", "sun", "channel 1"}},
        BadMember{"daily_rewards.json", "/dailyRewards/6", "", {"document", "7 entries, not 6"}},
        BadMember{"daily_rewards.json", "/dailyRewards/2/amount", "-5", {"dailyRewards[2] (day 3)", "\"amount\""}},
        BadMember{"daily_rewards.json", "/dailyRewards/0/unit", "\"\"", {"dailyRewards[0] (day 1)", "\"unit\""}},
        BadMember{"daily_rewards.json", "/dailyRewards/4/picture", "", {"dailyRewards[4] (day 5)", "\"picture\" is missing"}},
        BadMember{"daily_rewards.json", "/dailyRewards/6/amount", "0", {"dailyRewards[6] (day 7)", "buses are never unlocked"}}));

// Zero videos is a legal value on a locked bus and must not be taken for a missing one. The locked
// buses in the shipped catalogue all ask for more than 0, so the case has to be made by an edit.
TEST(ContentData, LockedBusSoldForCoinsNeedsNoVideos) {
    Json doc = ShippedJson(ContentData::kVehiclesFile);
    doc["vehicles"][4]["videosToUnlock"] = 0;
    LogCapture log;
    auto vehicles = ContentData::ParseVehicles(doc.dump(), "vehicles.json");
    ASSERT_TRUE(vehicles);
    EXPECT_EQ((*vehicles)[4].videosToUnlock, 0);
    EXPECT_FALSE(AnyError(log));
}

// Each member must land in its own field: distinct values show a row pointing at the wrong one.
TEST(ContentData, EveryLevelMemberLandsInItsField) {
    Json doc = ShippedJson(ContentData::kLevelsFile);
    // The numbers run from 1 to 9 without a repeat, so two swapped number fields cannot compare
    // equal. The key "isObjecttiveIncluded" has to keep this spelling: it is the one the reader
    // looks up, and any other would be logged as an unknown member and fail the empty-log check
    // below.
    doc["levels"][0] = Json::parse(R"({
        "winReward": 1, "loseReward": 2, "isKillingIncluded": true, "targetsToKill": 3, "perKillReward": 4,
        "isObjecttiveIncluded": true, "totalObjectives": 5, "perObjectiveReward": 6, "isTimeBased": true,
        "timeInSeconds": 7, "timeReward": 8, "failOnTimeUp": true, "showInstruction": false,
        "levelInstruction": "Go.", "objective": "distance", "objectiveTarget": 9,
        "spawnPoint": {"position": [-2.5, 1.5, 30.0], "yaw": -10.0}})");
    LogCapture log;
    auto levels = ContentData::ParseLevels(doc.dump(), "levels.json");
    ASSERT_TRUE(levels);
    // Stricter than asking for no error: a notice about an unknown member would fail here too.
    EXPECT_TRUE(log.Lines().empty());

    // Filled by position: the inner braces hold the level's 16 values in field order, then come
    // the spawn position and the yaw. A field added in the middle shifts all that follow. The
    // position and yaw are exact in binary floating point, so comparing with == is sound.
    const scenes::LevelEntry expected{{1, 2, true, 3, 4, true, 5, 6, true, 7, 8, true, false, "Go.", "distance", 9},
                                      engine::Vec3(-2.5f, 1.5f, 30.0f),
                                      -10.0f};
    EXPECT_TRUE((*levels)[0] == expected);
}

TEST(ContentData, UnknownMemberIsPointedOutButTheFileStillLoads) {
    Json doc = ShippedJson(ContentData::kLevelsFile);
    // Adds a misspelled key beside the real "winReward", which stays in place. Nothing is missing,
    // then, and the stray key is the one thing to report.
    doc["levels"][0]["winRewrd"] = 5;
    LogCapture log;
    auto levels = ContentData::ParseLevels(doc.dump(), "levels.json");
    ASSERT_TRUE(levels);
    EXPECT_FALSE(AnyError(log));
    EXPECT_TRUE(log.HasContaining("levels[0] (level 1): unknown member \"winRewrd\""));
}

// Gives each of the five files a different fault: absent, broken syntax, a wrong type deep inside,
// a wrong number of entries, and a level that breaks the rule on stops. Load must still return
// complete content and log two errors per file, one with the reason and one with what is used
// instead.
TEST(ContentData, MissingOrBrokenFilesFallBackToTheBuiltInContent) {
    ContentDir dir;
    std::filesystem::remove(dir.path() / ContentData::kVehiclesFile);
    // The doubled comma and the unclosed object make this a syntax error, so it fails as JSON
    // before any level is looked at.
    dir.Write(ContentData::kLevelsFile, "{ \"levels\": [ {\"winReward\": 1,,] }");
    Json envs = ShippedJson(ContentData::kEnvironmentsFile);
    envs["environments"][2]["sun"]["pitch"] = "high";
    dir.Write(ContentData::kEnvironmentsFile, envs.dump());
    // Two faults in one file, a list of 1 instead of 7 and a text for the amount; the check below
    // asks for the message about the count.
    dir.Write(ContentData::kDailyRewardsFile, R"({"dailyRewards": [{"unit": "coins", "amount": "lots", "picture": "coin"}]})");
    Json pickup = ShippedJson(ContentData::kPickupLevelsFile);
    // Taking out entry 1 leaves a single stop, which is below the minimum of 2.
    pickup["pickupLevels"][1]["stops"].erase(1);   // a pick-up stop left without its drop
    dir.Write(ContentData::kPickupLevelsFile, pickup.dump());

    LogCapture log;
    ContentData loaded = ContentData::Load(dir.path());
    EXPECT_EQ(loaded.dailyRewards, ContentData::BuiltIn().dailyRewards);
    EXPECT_EQ(loaded.vehicles, ContentData::BuiltIn().vehicles);
    EXPECT_EQ(loaded.levels, ContentData::BuiltIn().levels);
    EXPECT_EQ(loaded.environments, ContentData::BuiltIn().environments);
    EXPECT_EQ(loaded.pickupLevels, ContentData::BuiltIn().pickupLevels);

    const std::string vehicles = (dir.path() / ContentData::kVehiclesFile).string();
    const std::string levels = (dir.path() / ContentData::kLevelsFile).string();
    const std::string environments = (dir.path() / ContentData::kEnvironmentsFile).string();
    EXPECT_TRUE(ErrorWithAll(log, {vehicles, "does not exist", "BUSRUN_CONTENT_DIR"}));
    EXPECT_TRUE(ErrorWithAll(log, {vehicles, "built-in bus catalogue"}));
    EXPECT_TRUE(ErrorWithAll(log, {levels, "not valid JSON"}));
    EXPECT_TRUE(ErrorWithAll(log, {levels, "built-in levels"}));
    EXPECT_TRUE(ErrorWithAll(log, {environments, "environments[2] (City) sun", "\"pitch\"", "the text \"high\""}));
    EXPECT_TRUE(ErrorWithAll(log, {environments, "built-in environments"}));
    const std::string rewards = (dir.path() / ContentData::kDailyRewardsFile).string();
    EXPECT_TRUE(ErrorWithAll(log, {rewards, "7 entries, not 1"}));
    EXPECT_TRUE(ErrorWithAll(log, {rewards, "built-in daily rewards"}));
    const std::string pickupFile = (dir.path() / ContentData::kPickupLevelsFile).string();
    EXPECT_TRUE(ErrorWithAll(log, {pickupFile, "pickupLevels[1] (level 2)", "must hold 2 to 20 entries, not 1"}));
    EXPECT_TRUE(ErrorWithAll(log, {pickupFile, "built-in pick-up levels"}));

    // A file past the size bound is not read, however good its content.
    Json changed = ShippedJson(ContentData::kLevelsFile);
    // A value that differs from the built-in levels, so that equality with BuiltIn() below proves
    // the file was not used.
    changed["levels"][0]["winReward"] = 777;
    // Trailing spaces are legal in JSON, so size is the only thing wrong: the padding alone fills
    // the limit of 1048576 bytes and the document comes on top of it.
    dir.Write(ContentData::kLevelsFile, changed.dump() + std::string(ContentData::kMaxFileBytes, ' '));
    // The levels file has already failed once in this test. Without the clear, its earlier
    // "built-in levels" line would satisfy the last check.
    log.Clear();
    EXPECT_EQ(ContentData::LoadLevels(dir.path() / ContentData::kLevelsFile), ContentData::BuiltIn().levels);
    EXPECT_TRUE(ErrorWithAll(log, {levels, "more than 1048576 bytes"}));
    EXPECT_TRUE(ErrorWithAll(log, {levels, "built-in levels"}));
}

// A content file that would break the parser is refused like any bad file, whichever reader meets it.
TEST(ContentData, HostileDocumentsAreRefusedWithTheReason) {
    using namespace testing_support;
    // Two of the texts go one step past their limit, to 65 levels and 10001 members, and the first
    // goes far past it. The reasons spell the limits out as 64 and 10000, so a change to
    // JsonLimits has to be repeated here.
    const struct {
        std::string text;
        std::string reason;
    } documents[] = {
        {DeepArrays(60000), "nested deeper than 64 levels at line 1"},
        {DeepObjects(engine::JsonLimits::kMaxDepth + 1), "nested deeper than 64 levels"},
        {ManyMembers(engine::JsonLimits::kMaxMembers + 1), "more than 10000 members in one object"},
        {R"({"levels": [], "levels": []})", "duplicate key \"levels\""},
    };
    // The Parse functions return optionals of different types. Each is wrapped in a lambda that
    // answers yes or no, and as the lambdas capture nothing they convert to one function pointer
    // type and fit in one table.
    const struct {
        const char* name;
        bool (*parses)(const std::string&);
    } readers[] = {
        {"vehicles",
         [](const std::string& t) { return ContentData::ParseVehicles(t, "hostile.json").has_value(); }},
        {"levels",
         [](const std::string& t) { return ContentData::ParseLevels(t, "hostile.json").has_value(); }},
        {"environments",
         [](const std::string& t) { return ContentData::ParseEnvironments(t, "hostile.json").has_value(); }},
        {"daily rewards",
         [](const std::string& t) { return ContentData::ParseDailyRewards(t, "hostile.json").has_value(); }},
        {"pick-up levels",
         [](const std::string& t) { return ContentData::ParsePickupLevels(t, "hostile.json").has_value(); }},
    };
    // Five readers times four documents gives 20 cases. Each gets its own log, so a reason cannot
    // be left over from the case before, and the trace names the pair that failed.
    for (const auto& reader : readers) {
        for (const auto& d : documents) {
            SCOPED_TRACE(std::string(reader.name) + ": " + d.reason);
            LogCapture log;
            EXPECT_FALSE(reader.parses(d.text));
            EXPECT_TRUE(ErrorWithAll(log, {"hostile.json: not valid JSON: ", d.reason}));
        }
    }
}

TEST(ContentData, ContentFolderCanBeMovedByTheEnvironment) {
    ContentDir dir;
    Json levels = ShippedJson(ContentData::kLevelsFile);
    // Levels have no fixed count as environments do, so a list of one is legal. Its size tells the
    // moved folder from the shipped one, which has at least 10.
    levels["levels"] = Json::array({levels["levels"][0]});   // level 1 only
    dir.Write(ContentData::kLevelsFile, levels.dump());

    ::setenv(ContentData::kDirectoryVariable, dir.path().c_str(), 1);
    // Kept outside the block so that the value can be checked after the variable is unset and the
    // first run is gone.
    std::size_t moved = 0;
    {
        engine::HeadlessRunner run;   // each run of the engine reads the content afresh
        EXPECT_EQ(ContentData::Directory(), dir.path());
        moved = ContentData::Shared().levels.size();
    }
    ::unsetenv(ContentData::kDirectoryVariable);
    // Started after the variable is gone, this run reads the shipped folder again. Without it,
    // Shared() would still hold the one-level content for the tests that follow in the same
    // process.
    engine::HeadlessRunner run;

    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(ContentData::Directory(), ShippedDir());
    EXPECT_EQ(ContentData::Shared().levels.size(), ContentData::BuiltIn().levels.size());
}

} // namespace
