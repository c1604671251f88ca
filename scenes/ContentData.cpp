#include "scenes/ContentData.h"

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/JsonReader.h"
#include "scenes/props/RoadSegmentProps.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#ifndef BUSRUN_SCENE_DATA_DIR
#define BUSRUN_SCENE_DATA_DIR "scenes/data"
#endif

namespace scenes {

using engine::Json;
using engine::JsonField;
using engine::JsonReader;
using engine::Log;

namespace {

// Where the bus may start: on the tarmac with its whole length, ahead of nothing but road, and
// short of the first traffic row (500 units down the road).
constexpr float kBusHalfWidth = 1.25f;
constexpr float kSpawnMinZ = 8.0f;
constexpr float kSpawnMaxZ = 400.0f;
constexpr float kSpawnMinY = 0.5f;
constexpr float kSpawnMaxY = 5.0f;
// The bus snaps itself straight beyond 50 degrees; a start must be well inside that.
constexpr float kSpawnMaxYaw = 45.0f;
// The police chase starts above 30 units per second (108 km/h): every bus must be able to.
constexpr float kMinTopSpeed = 120.0f;
constexpr float kDoubleDeckMinHeight = 3.8f;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

template <class T>
std::string Num(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A list of three numbers: a colour's channels or a position's coordinates.
struct Triple {
    const char* list;
    const char* part;
    const char* partMust;
    bool bytes;   // whole numbers 0..255
};
constexpr Triple kColorTriple{"a list of three whole numbers 0..255 (red, green, blue)", "channel",
                              "a whole number 0..255", true};
constexpr Triple kPositionTriple{"a list of three numbers (x, y, z)", "coordinate", "a number", false};

bool ReadTriple(JsonReader& r, const Json& object, const char* key, const Triple& shape, std::array<double, 3>& out) {
    const Json* v = r.Member(object, key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3) {
        r.Fault("member " + Quoted(key) + " must be " + shape.list + ", not " +
                (v->is_array() ? "a list of " + Num(v->size()) : JsonReader::Describe(*v)));
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& c = (*v)[i];
        const bool good = shape.bytes ? c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() <= 255
                                      : c.is_number() && std::isfinite(c.get<double>());
        if (!good) {
            r.Fault("member " + Quoted(key) + " " + shape.part + " " + Num(i) + " must be " + shape.partMust + ", not " +
                    JsonReader::Describe(c));
            return false;
        }
        out[i] = c.get<double>();
    }
    return true;
}

void ReadColor(JsonReader& r, const Json& object, const char* key, Rgb8& out) {
    std::array<double, 3> c{};
    if (ReadTriple(r, object, key, kColorTriple, c))
        out = {static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2])};
}

bool ReadPosition(JsonReader& r, const Json& object, const char* key, engine::Vec3& out) {
    std::array<double, 3> p{};
    if (!ReadTriple(r, object, key, kPositionTriple, p)) return false;
    out = engine::Vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    return true;
}

// A member object, read by `read` at "<place> <key>"; any member it does not ask for is pointed out.
template <class Read>
void ReadPart(JsonReader& r, const Json& object, const char* key, Read read) {
    if (const Json* part = r.Object(object, key)) {
        JsonReader at = r.At(key);
        read(at, *part);
        at.WarnUnread(*part);
    }
}

bool ValidId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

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
const JsonField<VehicleEntry> kBodyFields[] = {
    {"length", &VehicleEntry::length, 9.0, 14.0},
    {"height", &VehicleEntry::height, 2.4, 4.4},
    {"decks", &VehicleEntry::decks, 1, 2},
};
const JsonField<VehicleEntry> kHandlingFields[] = {
    {"mass", &VehicleEntry::mass, 1000.0, 20000.0},
    {"engineTorque", &VehicleEntry::engineTorque, 200.0, 6000.0},
    {"maxSpeed", &VehicleEntry::maxSpeed, kMinTopSpeed, 300.0},
};

std::string VehiclePlace(std::size_t i, const Json& entry) {
    std::string place = "vehicles[" + Num(i) + "]";
    if (entry.is_object())
        if (auto it = entry.find("id"); it != entry.end() && it->is_string()) place += " (" + it->get<std::string>() + ")";
    return place;
}

VehicleEntry ReadVehicle(JsonReader& r, const Json& e, std::size_t index, const std::vector<VehicleEntry>& before) {
    const int faultsBefore = r.faults();
    VehicleEntry v;
    engine::ReadFields(r, e, v, kVehicleFields);
    if (!v.id.empty() && !ValidId(v.id))
        r.Fault("member \"id\" may only hold lower case letters, digits and '_', not " + Quoted(v.id));
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!v.id.empty() && before[j].id == v.id) r.Fault("id " + Quoted(v.id) + " is already used by vehicles[" + Num(j) + "]");
    // A fresh player owns the first bus and nothing else.
    if (index == 0 && v.isLocked) r.Fault("the first bus must be unlocked (\"isLocked\" false): a new player has no other");

    std::string unlock;
    r.String(e, "unlockType", unlock, false);
    if (unlock == "none") v.unlockType = VehicleEntry::UnlockType::none;
    else if (unlock == "withCoins") v.unlockType = VehicleEntry::UnlockType::withCoins;
    else if (!unlock.empty()) r.Fault("member \"unlockType\" must be \"none\" or \"withCoins\", not " + Quoted(unlock));

    if (const Json* paints = r.Member(e, "paintTextures")) {
        if (!paints->is_array() || paints->empty() || paints->size() > 16) {
            r.Fault("member \"paintTextures\" must be a list of 1 to 16 texture names, not " +
                    (paints->is_array() ? "a list of " + Num(paints->size()) : JsonReader::Describe(*paints)));
        } else {
            for (std::size_t p = 0; p < paints->size(); ++p) {
                const Json& name = (*paints)[p];
                if (!name.is_string() || name.get<std::string>().empty())
                    r.Fault("member \"paintTextures\" entry " + Num(p) + " must be a texture name, not " +
                            JsonReader::Describe(name));
                else
                    v.paintTextures.push_back(name.get<std::string>());
            }
        }
    }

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
    if (v.unlockType == VehicleEntry::UnlockType::withCoins && v.unlockCoins < 1)
        r.Fault("a bus sold for coins (\"unlockType\" \"withCoins\") needs \"unlockCoins\" of at least 1");
    if (v.isLocked && v.unlockType != VehicleEntry::UnlockType::withCoins && v.videosToUnlock < 1)
        r.Fault("a locked bus needs a coin price (\"unlockType\" \"withCoins\") or \"videosToUnlock\" above 0, "
                "or nobody can ever drive it");
    return v;
}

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
};

std::string LevelPlace(std::size_t i, const Json&) { return "levels[" + Num(i) + "] (level " + Num(i + 1) + ")"; }

LevelEntry ReadLevel(JsonReader& r, const Json& e, std::size_t, const std::vector<LevelEntry>&) {
    const int faultsBefore = r.faults();
    LevelEntry l;
    engine::ReadFields(r, e, static_cast<game::LevelRules&>(l), kLevelFields);
    // The time bonus divides by the level's time.
    if (r.faults() == faultsBefore && l.isTimeBased && l.timeInSeconds < 1)
        r.Fault("a timed level (\"isTimeBased\" true) needs \"timeInSeconds\" of at least 1");

    ReadPart(r, e, "spawnPoint", [&](JsonReader& s, const Json& spawn) {
        engine::Vec3 p(0.0f);
        if (ReadPosition(s, spawn, "position", p)) {
            const float maxX = road::kRoadHalfWidth - kBusHalfWidth;
            if (std::fabs(p.x) > maxX)
                s.Fault("x " + Num(p.x) + " is off the road (the bus fits between " + Num(-maxX) + " and " + Num(maxX) + ")");
            if (p.y < kSpawnMinY || p.y > kSpawnMaxY)
                s.Fault("y " + Num(p.y) + " must be from " + Num(kSpawnMinY) + " to " + Num(kSpawnMaxY) +
                        " (the road's top is 0)");
            if (p.z < kSpawnMinZ || p.z > kSpawnMaxZ)
                s.Fault("z " + Num(p.z) + " must be from " + Num(kSpawnMinZ) + " to " + Num(kSpawnMaxZ) +
                        " (on the first stretch of road, short of the traffic)");
            l.spawnPosition = p;
        }
        s.Float(spawn, "yaw", l.spawnYaw, -kSpawnMaxYaw, kSpawnMaxYaw);
    });
    return l;
}

const JsonField<EnvironmentEntry> kFogFields[] = {{"density", &EnvironmentEntry::fogDensity, 0.0, 0.1}};
const JsonField<EnvironmentEntry> kSunFields[] = {
    {"intensity", &EnvironmentEntry::sunIntensity, 0.0, 8.0},
    {"pitch", &EnvironmentEntry::sunPitch, 5.0, 90.0},
    {"yaw", &EnvironmentEntry::sunYaw, -180.0, 180.0},
};

std::string EnvironmentPlace(std::size_t i, const Json&) {
    return "environments[" + Num(i) + "] (" + EnvironmentName(static_cast<int>(i)) + ")";
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

EnvironmentEntry ReadEnvironment(JsonReader& r, const Json& e, std::size_t index, const std::vector<EnvironmentEntry>&) {
    EnvironmentEntry env;
    r.String(e, "name", env.name, false);
    const char* expected = EnvironmentName(static_cast<int>(index));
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

// A document's list of entries, each read at the place `place` names; empty when the text has any
// fault, each one logged.
template <class Entry, class Place, class Read>
std::optional<std::vector<Entry>> ParseList(std::string_view text, std::string_view source, const char* listKey,
                                            std::size_t minCount, std::size_t maxCount, Place place, Read read) {
    std::string error;
    std::optional<Json> doc = engine::JsonParse(text, &error);
    if (!doc) {
        Log::Error(std::string(source) + ": not valid JSON: " + error);
        return std::nullopt;
    }
    JsonReader r(engine::JsonPolicy::WholeDocument, std::string(source));
    if (!doc->is_object()) {
        r.Fault("must be an object with the member " + Quoted(listKey) + ", not " + JsonReader::Describe(*doc));
        return std::nullopt;
    }
    const Json* list = r.Array(*doc, listKey);
    r.WarnUnread(*doc);
    if (!list) return std::nullopt;
    if (list->size() < minCount || list->size() > maxCount) {
        r.Fault("member " + Quoted(listKey) + " must hold " +
                (minCount == maxCount ? Num(minCount) : Num(minCount) + " to " + Num(maxCount)) + " entries, not " +
                Num(list->size()));
        return std::nullopt;
    }

    std::vector<Entry> entries;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        JsonReader at = r.At(place(i, e));
        if (!at.IsObject(e)) continue;
        Entry entry = read(at, e, i, entries);
        at.WarnUnread(e);
        entries.push_back(std::move(entry));
    }
    if (!r.ok()) return std::nullopt;
    return entries;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(file, ec);
        Log::Error(file.string() + ": " + (exists ? "cannot be read" : "does not exist") +
                   " (set " + ContentData::kDirectoryVariable + " to the folder holding the game's data files)");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::Error(file.string() + ": reading failed");
        return std::nullopt;
    }
    return text.str();
}

template <class Entry, class Parse>
std::vector<Entry> LoadFile(const std::filesystem::path& file, Parse parse, const std::vector<Entry>& builtIn,
                            const char* what) {
    if (std::optional<std::string> text = ReadText(file))
        if (std::optional<std::vector<Entry>> entries = parse(*text, file.string())) return std::move(*entries);
    Log::Error(file.string() + ": using the game's built-in " + what + " instead");
    return builtIn;
}

// Built-in content: the shipped files, for a run whose files are missing or broken.
std::vector<VehicleEntry> BuiltInVehicles() {
    using U = VehicleEntry::UnlockType;
    auto bus = [](const char* id, const char* name, int health, int damage, int range, U unlock, int coins, int videos,
                  bool locked, std::vector<std::string> paints, float length, float height, int decks, Rgb8 color,
                  Rgb8 trim, float mass, float torque, float top) {
        VehicleEntry v;
        v.id = id;
        v.playerName = name;
        v.playerHealth = health;
        v.playerDamage = damage;
        v.playerRange = range;
        v.unlockType = unlock;
        v.unlockCoins = coins;
        v.videosToUnlock = videos;
        v.isLocked = locked;
        v.paintTextures = std::move(paints);
        v.length = length;
        v.height = height;
        v.decks = decks;
        v.color = color;
        v.trimColor = trim;
        v.mass = mass;
        v.engineTorque = torque;
        v.maxSpeed = top;
        return v;
    };
    return {
        bus("metro_classic", "Metro Classic", 40, 30, 35, U::none, 0, 0, false,
            {"paint_plain", "paint_stripes", "paint_twotone"}, 11.0f, 2.6f, 1, {242, 190, 34}, {40, 40, 44}, 4000.0f,
            1200.0f, 170.0f),
        bus("coastline_express", "Coastline Express", 55, 40, 50, U::withCoins, 1500, 2, true,
            {"paint_plain", "paint_wave", "paint_stripes"}, 12.0f, 3.0f, 1, {38, 120, 204}, {236, 240, 244}, 4400.0f,
            1400.0f, 185.0f),
        bus("city_double_decker", "City Double Decker", 70, 50, 45, U::withCoins, 3000, 3, true,
            {"paint_plain", "paint_twotone", "paint_checker"}, 11.0f, 4.2f, 2, {200, 30, 36}, {30, 30, 32}, 6000.0f,
            1800.0f, 175.0f),
        bus("mountain_shuttle", "Mountain Shuttle", 65, 65, 60, U::withCoins, 4500, 4, true,
            {"paint_plain", "paint_stripes", "paint_flames"}, 10.0f, 2.9f, 1, {46, 140, 72}, {224, 214, 180}, 3800.0f,
            1500.0f, 195.0f),
        bus("night_liner", "Night Liner", 85, 75, 80, U::withCoins, 6000, 5, true,
            {"paint_plain", "paint_flames", "paint_wave"}, 13.0f, 3.4f, 1, {62, 36, 104}, {226, 178, 52}, 5200.0f,
            2000.0f, 210.0f),
    };
}

std::vector<LevelEntry> BuiltInLevels() {
    static const char* const instructions[] = {
        "Pass the traffic and keep your bus on the road.",
        "Tap to ask the car ahead to change lanes.",
        "Hold the horn and the traffic gives way.",
        "Every car you pass pays 10 coins.",
        "Three crashes and the run is over.",
        "Watch the oncoming lanes on the left.",
        "Faster buses earn coins sooner.",
        "Keep away from the road's edge.",
        "Clocks on the road give you more time.",
        "The police are on your tail: do not let them catch you.",
        "Long run ahead: stay calm and keep passing.",
        "The last stretch: show what your bus can do.",
    };
    std::vector<LevelEntry> levels;
    for (int i = 0; i < 12; ++i) {
        // Every fourth level runs against the clock; from level 5 on, passed cars count as objectives.
        const bool timed = i % 4 == 3;
        const bool objectives = i >= 4;
        LevelEntry l;
        l.winReward = 100 + 50 * i;
        l.loseReward = 10 + 5 * i;
        l.isObjecttiveIncluded = objectives;
        l.totalObjectives = objectives ? 10 + 5 * (i - 4) : 0;
        l.perObjectiveReward = objectives ? 5 : 0;
        l.isTimeBased = timed;
        l.timeInSeconds = timed ? 90 + 30 * (i / 4) : 0;
        l.timeReward = timed ? 100 : 0;
        l.failOnTimeUp = timed;
        l.showInstruction = i == 0;
        l.levelInstruction = instructions[i];
        // The two right-hand lanes: in two-way runs the left ones carry oncoming traffic. The
        // first row of traffic is laid 500 up the road and holds still while it is 350 or more
        // from the bus, so a start about 220 in has it moving and in sight from the first second.
        l.spawnPosition = engine::Vec3(i % 2 == 0 ? 2.0f : 6.0f, 1.0f, 220.0f + 10.0f * static_cast<float>(i % 3));
        l.spawnYaw = 0.0f;
        levels.push_back(std::move(l));
    }
    return levels;
}

std::vector<EnvironmentEntry> BuiltInEnvironments() {
    auto env = [](const char* name, Rgb8 zenith, Rgb8 horizon, Rgb8 ambient, Rgb8 fog, float density, Rgb8 sun,
                  float intensity, float pitch, float yaw) {
        EnvironmentEntry e;
        e.name = name;
        e.skyZenith = zenith;
        e.skyHorizon = horizon;
        e.ambient = ambient;
        e.fogColor = fog;
        e.fogDensity = density;
        e.sunColor = sun;
        e.sunIntensity = intensity;
        e.sunPitch = pitch;
        e.sunYaw = yaw;
        return e;
    };
    return {
        env("Greenland", {84, 148, 222}, {196, 224, 240}, {122, 134, 148}, {196, 222, 235}, 0.004f, {255, 244, 214},
            1.0f, 50.0f, -30.0f),
        env("Snow", {150, 178, 206}, {226, 238, 242}, {160, 170, 182}, {215, 235, 236}, 0.007f, {255, 255, 255}, 1.0f,
            35.0f, -40.0f),
        env("City", {120, 146, 178}, {226, 228, 230}, {132, 134, 140}, {234, 234, 234}, 0.007f, {255, 255, 255}, 1.0f,
            45.0f, 20.0f),
        env("Desert", {92, 152, 214}, {242, 206, 160}, {150, 128, 108}, {232, 177, 141}, 0.005f, {255, 243, 196}, 1.4f,
            60.0f, -20.0f),
    };
}

std::optional<ContentData>& SharedSlot() {
    static std::optional<ContentData> slot;
    return slot;
}

} // namespace

const ContentData& ContentData::BuiltIn() {
    static const ContentData data = [] {
        ContentData d;
        d.vehicles = BuiltInVehicles();
        d.levels = BuiltInLevels();
        d.environments = BuiltInEnvironments();
        return d;
    }();
    return data;
}

const ContentData& ContentData::Shared() {
    std::optional<ContentData>& slot = SharedSlot();
    if (!slot) slot = Load(Directory());
    return *slot;
}

void ContentData::ResetShared() { SharedSlot().reset(); }

std::filesystem::path ContentData::Directory() {
    if (const char* dir = std::getenv(kDirectoryVariable); dir && *dir) return std::filesystem::path(dir);
    return std::filesystem::path(BUSRUN_SCENE_DATA_DIR);
}

ContentData ContentData::Load(const std::filesystem::path& directory) {
    ContentData d;
    d.vehicles = LoadVehicles(directory / kVehiclesFile);
    d.levels = LoadLevels(directory / kLevelsFile);
    d.environments = LoadEnvironments(directory / kEnvironmentsFile);
    return d;
}

std::vector<VehicleEntry> ContentData::LoadVehicles(const std::filesystem::path& file) {
    return LoadFile(file, ParseVehicles, BuiltIn().vehicles, "bus catalogue");
}

std::vector<LevelEntry> ContentData::LoadLevels(const std::filesystem::path& file) {
    return LoadFile(file, ParseLevels, BuiltIn().levels, "levels");
}

std::vector<EnvironmentEntry> ContentData::LoadEnvironments(const std::filesystem::path& file) {
    return LoadFile(file, ParseEnvironments, BuiltIn().environments, "environments");
}

std::optional<std::vector<VehicleEntry>> ContentData::ParseVehicles(std::string_view text, std::string_view source) {
    return ParseList<VehicleEntry>(text, source, "vehicles", 1, 64, VehiclePlace, ReadVehicle);
}

std::optional<std::vector<LevelEntry>> ContentData::ParseLevels(std::string_view text, std::string_view source) {
    return ParseList<LevelEntry>(text, source, "levels", 1, 200, LevelPlace, ReadLevel);
}

std::optional<std::vector<EnvironmentEntry>> ContentData::ParseEnvironments(std::string_view text,
                                                                            std::string_view source) {
    return ParseList<EnvironmentEntry>(text, source, "environments", kEnvironmentCount, kEnvironmentCount,
                                       EnvironmentPlace, ReadEnvironment);
}

} // namespace scenes
