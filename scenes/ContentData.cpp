/*
 * Turns the game's JSON data files into checked lists of buses, levels, environments, daily
 * rewards and pick-up levels. A load reads one file's text under a size bound and hands it to the
 * matching parser; if either step fails, the same list is copied from the built-in content. The
 * parsers share ParseList, giving it a place function that names an entry in messages and a read
 * function that fills the entry and reports faults, and one fault refuses the whole list. Simple
 * ranges sit in field tables, while rules that join several members are coded in the read
 * functions. The lists of a run are loaded on the first request and kept in an engine-state slot.
 */
#include "scenes/ContentData.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/JsonReader.h"
#include "game/gameplay/LevelObjective.h"
#include "scenes/ContentDataParts.h"
#include "scenes/props/RoadSegmentProps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#ifndef BUSRUN_SCENE_DATA_DIR
// A build may define its own folder. This default is a relative path, so it depends on the working
// directory; Directory() falls back on it last.
#define BUSRUN_SCENE_DATA_DIR "scenes/data"
#endif

namespace scenes {

using engine::Json;
using engine::JsonField;
using engine::JsonReader;
using engine::Log;

namespace {

using namespace content_parts;

// Where the bus may start: on the tarmac with its whole length, ahead of nothing but road, and
// short of the first traffic row (500 units down the road).
constexpr float kBusHalfWidth = 1.25f;
constexpr float kSpawnMinZ = 8.0f;
constexpr float kSpawnMaxZ = 400.0f;
// Heights count from the road's top at 0, so a bus starts at least half a unit above the surface.
constexpr float kSpawnMinY = 0.5f;
constexpr float kSpawnMaxY = 5.0f;
// The bus snaps itself straight beyond 50 degrees; a start must be well inside that.
constexpr float kSpawnMaxYaw = 45.0f;
// The police chase starts above 30 units per second (108 km/h): every bus must be able to.
constexpr float kMinTopSpeed = 120.0f;
// Lies inside the 2.4 to 4.4 that the body table accepts for any bus, so ReadVehicle has to check
// it separately once the number of decks is known.
constexpr float kDoubleDeckMinHeight = 3.8f;

// Accepts "bus_2" and refuses "Bus-2" at its first letter.
bool ValidId(const std::string& id) {
    if (id.empty()) return false;
    // The casts to unsigned char below are needed because the cctype functions are undefined for
    // negative char values, which bytes beyond ASCII can be.
    for (char c : id)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Members at the top level of a bus entry that need no more than a type and a range. The unlock
// type, the paints and the two nested objects are read by hand in ReadVehicle.
const JsonField<VehicleEntry> kVehicleFields[] = {
    {"id", &VehicleEntry::id, 0, 0, false},
    {"playerName", &VehicleEntry::playerName, 0, 0, false},
    {"playerHealth", &VehicleEntry::playerHealth, 0, 100},
    {"playerDamage", &VehicleEntry::playerDamage, 0, 100},
    {"playerRange", &VehicleEntry::playerRange, 0, 100},
    {"unlockCoins", &VehicleEntry::unlockCoins, 0, 1000000},
    {"videosToUnlock", &VehicleEntry::videosToUnlock, 0, 50},
    {"isLocked", &VehicleEntry::isLocked},
};
// Members of the nested "body" object. They land in the same flat VehicleEntry, so the nesting
// exists only in the file.
const JsonField<VehicleEntry> kBodyFields[] = {
    {"length", &VehicleEntry::length, 9.0, 14.0},
    {"height", &VehicleEntry::height, 2.4, 4.4},
    {"decks", &VehicleEntry::decks, 1, 2},
};
// The lowest top speed of 120 km/h is 33.3 units per second, just above the 30 at which the chase
// starts.
const JsonField<VehicleEntry> kHandlingFields[] = {
    {"mass", &VehicleEntry::mass, 1000.0, 20000.0},
    {"engineTorque", &VehicleEntry::engineTorque, 200.0, 6000.0},
    {"maxSpeed", &VehicleEntry::maxSpeed, kMinTopSpeed, 300.0},
};

// Runs before the entry has been checked, so it tests for an object and a text id itself. A good
// entry gives "vehicles[2] (city_bus)", a broken one just "vehicles[2]".
std::string VehiclePlace(std::size_t i, const Json& entry) {
    std::string place = "vehicles[" + Num(i) + "]";
    if (entry.is_object())
        if (auto it = entry.find("id"); it != entry.end() && it->is_string()) place += " (" + it->get<std::string>() + ")";
    return place;
}

// Returns the bus even when it is faulty: ParseList still puts it in the list, so later buses are
// compared with its id, and refuses the whole list at the end.
VehicleEntry ReadVehicle(JsonReader& r, const Json& e, std::size_t index, const std::vector<VehicleEntry>& before) {
    // Compared again further down, to tell whether reading this bus added any fault.
    const int faultsBefore = r.faults();
    VehicleEntry v;
    engine::ReadFields(r, e, v, kVehicleFields);
    if (!v.id.empty() && !ValidId(v.id))
        r.Fault("member \"id\" may only hold lower case letters, digits and '_', not " + Quoted(v.id));
    // The loop goes on after a match, so a third bus with the same id is reported against both
    // earlier ones.
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!v.id.empty() && before[j].id == v.id) r.Fault("id " + Quoted(v.id) + " is already used by vehicles[" + Num(j) + "]");
    // A fresh player owns the first bus and nothing else.
    if (index == 0 && v.isLocked) r.Fault("the first bus must be unlocked (\"isLocked\" false): a new player has no other");

    // The text starts out empty, and an empty text matches no branch below. The enum then keeps
    // its default and no second message is added here.
    std::string unlock;
    r.String(e, "unlockType", unlock, false);
    if (unlock == "none") v.unlockType = VehicleEntry::UnlockType::none;
    else if (unlock == "withCoins") v.unlockType = VehicleEntry::UnlockType::withCoins;
    else if (!unlock.empty()) r.Fault("member \"unlockType\" must be \"none\" or \"withCoins\", not " + Quoted(unlock));

    // The size is checked before any entry is looked at, so an overlong list costs one message and
    // is not walked.
    if (const Json* paints = r.Member(e, "paintTextures")) {
        if (!paints->is_array() || paints->empty() || paints->size() > 16) {
            r.Fault("member \"paintTextures\" must be a list of 1 to 16 texture names, not " +
                    (paints->is_array() ? "a list of " + Num(paints->size()) : JsonReader::Describe(*paints)));
        } else {
            // A bad name does not end the loop, so one load reports every bad paint of the bus.
            for (std::size_t p = 0; p < paints->size(); ++p) {
                const Json& name = (*paints)[p];
                // The type test has to come first, so that the text is only fetched from an entry
                // that is a string.
                if (!name.is_string() || name.get<std::string>().empty())
                    r.Fault("member \"paintTextures\" entry " + Num(p) + " must be a texture name, not " +
                            JsonReader::Describe(name));
                else
                    v.paintTextures.push_back(name.get<std::string>());
            }
        }
    }

    // The two-deck rule runs after the table has filled both decks and height. Two decks at a
    // height of 3.5 pass the table's 2.4 to 4.4 but are refused here for being under 3.8.
    ReadPart(r, e, "body", [&](JsonReader& b, const Json& body) {
        engine::ReadFields(b, body, v, kBodyFields);
        ReadColor(b, body, "color", v.color);
        ReadColor(b, body, "trimColor", v.trimColor);
        if (v.decks == 2 && v.height < kDoubleDeckMinHeight)
            b.Fault("two decks need a height of at least " + Num(kDoubleDeckMinHeight) + ", not " + Num(v.height));
    });
    ReadPart(r, e, "handling", [&](JsonReader& h, const Json& handling) { engine::ReadFields(h, handling, v, kHandlingFields); });

    // Rules across members only mean something once each member read cleanly.
    if (r.faults() != faultsBefore) return v;
    // A price of 0 is within the table's range because a bus that is not sold needs none; only the
    // coin unlock demands at least 1.
    if (v.unlockType == VehicleEntry::UnlockType::withCoins && v.unlockCoins < 1)
        r.Fault("a bus sold for coins (\"unlockType\" \"withCoins\") needs \"unlockCoins\" of at least 1");
    // For example, a locked bus with "none" and 0 videos is refused, while "none" with 5 videos is
    // accepted.
    if (v.isLocked && v.unlockType != VehicleEntry::UnlockType::withCoins && v.videosToUnlock < 1)
        r.Fault("a locked bus needs a coin price (\"unlockType\" \"withCoins\") or \"videosToUnlock\" above 0, "
                "or nobody can ever drive it");
    return v;
}

// The ceiling for coin amounts in both the level table and the daily reward table.
constexpr double kMaxCoins = 1000000;
// A level's rules, in the order the files list them.
const JsonField<game::LevelRules> kLevelFields[] = {
    {"winReward", &game::LevelRules::winReward, 0, kMaxCoins},
    {"loseReward", &game::LevelRules::loseReward, 0, kMaxCoins},
    {"isKillingIncluded", &game::LevelRules::isKillingIncluded},
    {"targetsToKill", &game::LevelRules::targetsToKill, 0, 100000},
    {"perKillReward", &game::LevelRules::perKillReward, 0, kMaxCoins},
    {"isObjecttiveIncluded", &game::LevelRules::isObjecttiveIncluded},
    {"totalObjectives", &game::LevelRules::totalObjectives, 0, 100000},
    {"perObjectiveReward", &game::LevelRules::perObjectiveReward, 0, kMaxCoins},
    {"isTimeBased", &game::LevelRules::isTimeBased},
    {"timeInSeconds", &game::LevelRules::timeInSeconds, 0, 24 * 3600},
    {"timeReward", &game::LevelRules::timeReward, 0, kMaxCoins},
    {"failOnTimeUp", &game::LevelRules::failOnTimeUp},
    {"showInstruction", &game::LevelRules::showInstruction},
    {"levelInstruction", &game::LevelRules::levelInstruction},
    {"objective", &game::LevelRules::objective, 0, 0, false},
    {"objectiveTarget", &game::LevelRules::objectiveTarget, 1, 1000000},
};

// Gives the index as the file counts and the number as players count: the first entry is
// "levels[0] (level 1)".
std::string LevelPlace(std::size_t i, const Json&) { return "levels[" + Num(i) + "] (level " + Num(i + 1) + ")"; }

// Reads the rules first, then the start position. Like the other readers it always returns an
// entry and leaves the refusal to the reader's fault count.
LevelEntry ReadLevel(JsonReader& r, const Json& e, std::size_t, const std::vector<LevelEntry>&) {
    const int faultsBefore = r.faults();
    LevelEntry l;
    // LevelEntry derives from LevelRules. The cast to a reference lets a table written for the
    // base class fill that part of this entry in place; a cast to a value would fill a copy and
    // lose it.
    engine::ReadFields(r, e, static_cast<game::LevelRules&>(l), kLevelFields);
    // The time bonus divides by the level's time.
    if (r.faults() == faultsBefore && l.isTimeBased && l.timeInSeconds < 1)
        r.Fault("a timed level (\"isTimeBased\" true) needs \"timeInSeconds\" of at least 1");
    // Without an objective a run can never complete the level, and the next one never opens.
    if (!l.objective.empty() && !game::FindObjectiveKind(l.objective))
        r.Fault("member \"objective\" must be " + game::ObjectiveKindNames() + ", not " + Quoted(l.objective));

    // The three axes are tested independently, so a start that is wrong in several ways gets all
    // its messages in one load.
    ReadPart(r, e, "spawnPoint", [&](JsonReader& s, const Json& spawn) {
        engine::Vec3 p(0.0f);
        // The range checks run only on a position that was read. Otherwise p would still be zero,
        // and its y and z of 0 would add faults the file does not contain.
        if (ReadPosition(s, spawn, "position", p)) {
            // The farthest the middle of the bus may be from the road's centre line with its side
            // still on the tarmac.
            const float maxX = road::kRoadHalfWidth - kBusHalfWidth;
            if (std::fabs(p.x) > maxX)
                s.Fault("x " + Num(p.x) + " is off the road (the bus fits between " + Num(-maxX) + " and " + Num(maxX) + ")");
            if (p.y < kSpawnMinY || p.y > kSpawnMaxY)
                s.Fault("y " + Num(p.y) + " must be from " + Num(kSpawnMinY) + " to " + Num(kSpawnMaxY) +
                        " (the road's top is 0)");
            if (p.z < kSpawnMinZ || p.z > kSpawnMaxZ)
                s.Fault("z " + Num(p.z) + " must be from " + Num(kSpawnMinZ) + " to " + Num(kSpawnMaxZ) +
                        " (on the first stretch of road, short of the traffic)");
            // Stored even after a range fault, which does no harm because the faulty list is
            // refused.
            l.spawnPosition = p;
        }
        s.Float(spawn, "yaw", l.spawnYaw, -kSpawnMaxYaw, kSpawnMaxYaw);
    });
    return l;
}

// A table of one row, so that the density gets the same range check and messages as other numbers.
const JsonField<EnvironmentEntry> kFogFields[] = {{"density", &EnvironmentEntry::fogDensity, 0.0, 0.1}};
const JsonField<EnvironmentEntry> kSunFields[] = {
    {"intensity", &EnvironmentEntry::sunIntensity, 0.0, 8.0},
    {"pitch", &EnvironmentEntry::sunPitch, 5.0, 90.0},
    {"yaw", &EnvironmentEntry::sunYaw, -180.0, 180.0},
};

// Takes the name from the index rather than from the entry, so the message points at the right
// environment even when the entry's own name is wrong. ParseList checks the count before it asks
// for a place, so the index is below kEnvironmentCount.
std::string EnvironmentPlace(std::size_t i, const Json&) {
    return "environments[" + Num(i) + "] (" + EnvironmentName(static_cast<int>(i)) + ")";
}

// Ignores case, so "NIGHT" equals "night". Comparing the lengths first keeps b[i] within bounds in
// the loop.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// An environment is identified by its position in the list. The name is only a cross-check that
// catches entries that were swapped or inserted in the wrong place.
EnvironmentEntry ReadEnvironment(JsonReader& r, const Json& e, std::size_t index, const std::vector<EnvironmentEntry>&) {
    EnvironmentEntry env;
    r.String(e, "name", env.name, false);
    const char* expected = EnvironmentName(static_cast<int>(index));
    // An empty name is not compared, so it does not also get a message about the expected one.
    if (!env.name.empty() && !SameName(env.name, expected))
        r.Fault("member \"name\" must be " + Quoted(expected) + " (environments are listed by number), not " +
                Quoted(env.name));
    ReadPart(r, e, "sky", [&](JsonReader& s, const Json& sky) {
        ReadColor(s, sky, "zenith", env.skyZenith);
        ReadColor(s, sky, "horizon", env.skyHorizon);
    });
    ReadColor(r, e, "ambient", env.ambient);
    ReadPart(r, e, "fog", [&](JsonReader& f, const Json& fog) {
        ReadColor(f, fog, "color", env.fogColor);
        engine::ReadFields(f, fog, env, kFogFields);
    });
    ReadPart(r, e, "sun", [&](JsonReader& s, const Json& sun) {
        ReadColor(s, sun, "color", env.sunColor);
        engine::ReadFields(s, sun, env, kSunFields);
    });
    return env;
}

// An amount of 0 is accepted here; ReadDailyReward raises the minimum for the last day alone.
const JsonField<engine::RewardCalendar::Reward> kDailyRewardFields[] = {
    {"unit", &engine::RewardCalendar::Reward::unit, 0, 0, false},
    {"amount", &engine::RewardCalendar::Reward::amount, 0, kMaxCoins},
    {"picture", &engine::RewardCalendar::Reward::picture, 0, 0, false},
};

std::string DailyRewardPlace(std::size_t i, const Json&) { return "dailyRewards[" + Num(i) + "] (day " + Num(i + 1) + ")"; }

// With seven days, the extra rule applies to index 6 only, and only when the entry's own members
// read without a fault.
engine::RewardCalendar::Reward ReadDailyReward(JsonReader& r, const Json& e, std::size_t index,
                                               const std::vector<engine::RewardCalendar::Reward>&) {
    const int faultsBefore = r.faults();
    engine::RewardCalendar::Reward reward;
    engine::ReadFields(r, e, reward, kDailyRewardFields);
    // The last day's bus unlock is paid only with its coins.
    if (r.faults() == faultsBefore && index + 1 == ContentData::kDailyRewardDays && reward.amount < 1)
        r.Fault("the last day's reward must pay at least 1 coin (\"amount\"), or its buses are never unlocked");
    return reward;
}

// Gives the whole text, or nothing after logging which of three things went wrong: the file did
// not open, reading broke off, or it was too large.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Only chooses the wording of the message. The error_code overload is used so that a
        // failing check does not throw.
        std::error_code ec;
        const bool exists = std::filesystem::exists(file, ec);
        Log::Error(file.string() + ": " + (exists ? "cannot be read" : "does not exist") +
                   " (set " + ContentData::kDirectoryVariable + " to the folder holding the game's data files)");
        return std::nullopt;
    }
    // In pieces, and at most one byte past the bound: enough to tell a file that is too large
    // (or a device that never ends) without reading it all, and no more memory than it needs.
    std::string text;
    char piece[16384];
    // A file of exactly 1048576 bytes fills 64 pieces, then a last read asks for one more byte,
    // gets none and ends the loop, so it is accepted. One byte more makes that read succeed, and
    // the size check below refuses the file.
    while (text.size() <= ContentData::kMaxFileBytes) {
        const std::size_t want = std::min(sizeof piece, ContentData::kMaxFileBytes + 1 - text.size());
        in.read(piece, static_cast<std::streamsize>(want));
        // Appended before the stream is tested: the last, shorter read sets the end and fail flags
        // although it delivered bytes.
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    // Reaching the end of the file also sets the fail flag, so only bad() marks a real read error.
    if (in.bad()) {
        Log::Error(file.string() + ": reading failed");
        return std::nullopt;
    }
    if (text.size() > ContentData::kMaxFileBytes) {
        Log::Error(file.string() + ": more than " + std::to_string(ContentData::kMaxFileBytes) +
                   " bytes, too large to be a content file");
        return std::nullopt;
    }
    return text;
}

// The built-in copy is parsed only when the file cannot be used.
template <class Entry, class Parse>
std::vector<Entry> LoadFile(const std::filesystem::path& file, Parse parse,
                            std::vector<Entry> ContentData::*builtIn, const char* what) {
    // Returns only when both reading and parsing succeed. Each has already logged its own faults,
    // so the line below just says what is used instead.
    if (std::optional<std::string> text = ReadText(file))
        if (std::optional<std::vector<Entry>> entries = parse(*text, file.string())) return std::move(*entries);
    Log::Error(file.string() + ": using the game's built-in " + what + " instead");
    // The pointer to member picks the matching list, which is returned as a copy; the shared
    // built-in content stays unchanged.
    return ContentData::BuiltIn().*builtIn;
}

// The shipped files as built into the game; they are checked to parse cleanly, so this never
// comes back empty in a build that passed its tests.
template <class Entry>
std::vector<Entry> Embedded(std::optional<std::vector<Entry>> (*parse)(std::string_view, std::string_view),
                            const char* file) {
    // Parses directly instead of going through LoadFile. LoadFile falls back on BuiltIn(), which
    // is what is being constructed here, so it would re-enter its own initialisation.
    std::optional<std::vector<Entry>> entries = parse(ContentData::EmbeddedFile(file), std::string("built-in ") + file);
    return entries ? std::move(*entries) : std::vector<Entry>{};
}

// Read once per run of the engine, when the first scene asks; a new engine reads the files again.
engine::EngineState<std::optional<ContentData>> g_shared;

std::optional<ContentData>& SharedSlot() { return *g_shared; }

} // namespace

// The local static is built once, on the first call, and that call parses all five built-in files
// even if just one list is wanted.
const ContentData& ContentData::BuiltIn() {
    static const ContentData data = [] {
        ContentData d;
        d.vehicles = Embedded(ParseVehicles, kVehiclesFile);
        d.levels = Embedded(ParseLevels, kLevelsFile);
        d.environments = Embedded(ParseEnvironments, kEnvironmentsFile);
        d.dailyRewards = Embedded(ParseDailyRewards, kDailyRewardsFile);
        d.pickupLevels = Embedded(ParsePickupLevels, kPickupLevelsFile);
        return d;
    }();
    return data;
}

// The reference points into the engine-state slot, so callers should not keep it beyond the
// engine's run.
const ContentData& ContentData::Shared() {
    std::optional<ContentData>& slot = SharedSlot();
    if (!slot) slot = Load(Directory());
    return *slot;
}

std::filesystem::path ContentData::Directory() {
    // A variable that is set but empty counts as unset. The folder is not checked here; a wrong
    // one shows up when ReadText cannot open its files.
    if (const char* dir = std::getenv(kDirectoryVariable); dir && *dir) return std::filesystem::path(dir);
    // An installed game keeps its content beside its binary: <prefix>/bin/busrun and
    // <prefix>/share/busrun/data. A build run from its build folder reads the source tree's.
    std::error_code ec;
    // On Linux this link leads to the running binary. Where it cannot be read, the error code is
    // set and the installed folder is skipped without an exception.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Drops the binary's name and then its folder: /usr/bin/busrun leads to
        // /usr/share/busrun/data.
        const std::filesystem::path installed = exe.parent_path().parent_path() / kInstalledDirectory;
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return std::filesystem::path(BUSRUN_SCENE_DATA_DIR);
}

// Each file falls back by itself, so a broken levels.json gives built-in levels beside the
// folder's own buses. Rules that span two files therefore cannot be assumed to hold.
ContentData ContentData::Load(const std::filesystem::path& directory) {
    ContentData d;
    d.vehicles = LoadVehicles(directory / kVehiclesFile);
    d.levels = LoadLevels(directory / kLevelsFile);
    d.environments = LoadEnvironments(directory / kEnvironmentsFile);
    d.dailyRewards = LoadDailyRewards(directory / kDailyRewardsFile);
    d.pickupLevels = LoadPickupLevels(directory / kPickupLevelsFile);
    return d;
}

// The parser and the pointer to member must belong to the same list. The five entry types differ,
// so a mismatch does not compile.
std::vector<VehicleEntry> ContentData::LoadVehicles(const std::filesystem::path& file) {
    return LoadFile(file, ParseVehicles, &ContentData::vehicles, "bus catalogue");
}

std::vector<LevelEntry> ContentData::LoadLevels(const std::filesystem::path& file) {
    return LoadFile(file, ParseLevels, &ContentData::levels, "levels");
}

std::vector<EnvironmentEntry> ContentData::LoadEnvironments(const std::filesystem::path& file) {
    return LoadFile(file, ParseEnvironments, &ContentData::environments, "environments");
}

std::vector<engine::RewardCalendar::Reward> ContentData::LoadDailyRewards(const std::filesystem::path& file) {
    return LoadFile(file, ParseDailyRewards, &ContentData::dailyRewards, "daily rewards");
}

std::vector<PickupLevelEntry> ContentData::LoadPickupLevels(const std::filesystem::path& file) {
    return LoadFile(file, ParsePickupLevels, &ContentData::pickupLevels, "pick-up levels");
}

// At least one entry is required, because the first bus is the one a new player owns.
std::optional<std::vector<VehicleEntry>> ContentData::ParseVehicles(std::string_view text, std::string_view source) {
    return ParseList<VehicleEntry>(text, source, "vehicles", 1, 64, VehiclePlace, ReadVehicle);
}

std::optional<std::vector<LevelEntry>> ContentData::ParseLevels(std::string_view text, std::string_view source) {
    return ParseList<LevelEntry>(text, source, "levels", 1, 200, LevelPlace, ReadLevel);
}

// The lower and upper bound are equal, so the list must hold exactly one entry per environment
// number and its index can serve as that number.
std::optional<std::vector<EnvironmentEntry>> ContentData::ParseEnvironments(std::string_view text,
                                                                            std::string_view source) {
    return ParseList<EnvironmentEntry>(text, source, "environments", kEnvironmentCount, kEnvironmentCount,
                                       EnvironmentPlace, ReadEnvironment);
}

// Exactly one entry per day, which is what lets ReadDailyReward recognise the last day by its
// index.
std::optional<std::vector<engine::RewardCalendar::Reward>> ContentData::ParseDailyRewards(std::string_view text,
                                                                                        std::string_view source) {
    return ParseList<engine::RewardCalendar::Reward>(text, source, "dailyRewards", kDailyRewardDays, kDailyRewardDays,
                                                     DailyRewardPlace, ReadDailyReward);
}

} // namespace scenes
