#include "scenes/ContentData.h"

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "scenes/props/RoadSegmentProps.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#ifndef BUSRUN_SCENE_DATA_DIR
#define BUSRUN_SCENE_DATA_DIR "scenes/data"
#endif

namespace scenes {

using engine::Json;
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

std::string Describe(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return std::string("the boolean ") + (v.get<bool>() ? "true" : "false");
    if (v.is_number_integer()) return "the whole number " + v.dump();
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "the text " + Quoted(s);
    }
    if (v.is_array()) return "a list";
    return "an object";
}

template <class T>
std::string Num(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads the members of one document and logs every fault with its place: file, entry, member.
class Checker {
public:
    explicit Checker(std::string_view source) : source_(source) {}

    bool ok() const { return faults_ == 0; }
    int faults() const { return faults_; }

    void Fault(const std::string& where, const std::string& what) {
        ++faults_;
        Log::Error(source_ + ": " + where + ": " + what);
    }
    void Note(const std::string& where, const std::string& what) { Log::Warning(source_ + ": " + where + ": " + what); }

    // Unknown members are most likely typos of known ones; they are pointed out, not refused.
    void WarnUnknown(const Json& object, const std::string& where, std::initializer_list<const char*> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) Note(where, "unknown member " + Quoted(it.key()) + " is ignored");
        }
    }

    const Json* Member(const Json& object, const std::string& where, const char* key) {
        auto it = object.find(key);
        if (it == object.end()) {
            Fault(where, "member " + Quoted(key) + " is missing");
            return nullptr;
        }
        return &*it;
    }

    void Int(const Json& object, const std::string& where, const char* key, int lo, int hi, int& out) {
        const Json* v = Member(object, where, key);
        if (!v) return;
        if (!v->is_number_integer()) {
            Fault(where, "member " + Quoted(key) + " must be a whole number, not " + Describe(*v));
            return;
        }
        const long long n = v->get<long long>();
        if (n < lo || n > hi) {
            Fault(where, "member " + Quoted(key) + " must be from " + Num(lo) + " to " + Num(hi) + ", not " + v->dump());
            return;
        }
        out = static_cast<int>(n);
    }

    void Float(const Json& object, const std::string& where, const char* key, float lo, float hi, float& out) {
        const Json* v = Member(object, where, key);
        if (!v) return;
        if (!v->is_number()) {
            Fault(where, "member " + Quoted(key) + " must be a number, not " + Describe(*v));
            return;
        }
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            Fault(where, "member " + Quoted(key) + " must be from " + Num(lo) + " to " + Num(hi) + ", not " + v->dump());
            return;
        }
        out = static_cast<float>(d);
    }

    void Bool(const Json& object, const std::string& where, const char* key, bool& out) {
        const Json* v = Member(object, where, key);
        if (!v) return;
        if (!v->is_boolean()) {
            Fault(where, "member " + Quoted(key) + " must be true or false, not " + Describe(*v));
            return;
        }
        out = v->get<bool>();
    }

    void String(const Json& object, const std::string& where, const char* key, bool allowEmpty, std::string& out) {
        const Json* v = Member(object, where, key);
        if (!v) return;
        if (!v->is_string()) {
            Fault(where, "member " + Quoted(key) + " must be a text, not " + Describe(*v));
            return;
        }
        std::string s = v->get<std::string>();
        if (!allowEmpty && s.empty()) {
            Fault(where, "member " + Quoted(key) + " must not be empty");
            return;
        }
        out = std::move(s);
    }

    void Color(const Json& object, const std::string& where, const char* key, Rgb8& out) {
        const Json* v = Member(object, where, key);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) {
            Fault(where, "member " + Quoted(key) + " must be a list of three whole numbers 0..255 (red, green, blue), not " +
                             (v->is_array() ? "a list of " + Num(v->size()) : Describe(*v)));
            return;
        }
        Rgb8 c{};
        for (std::size_t i = 0; i < 3; ++i) {
            const Json& ch = (*v)[i];
            if (!ch.is_number_integer() || ch.get<long long>() < 0 || ch.get<long long>() > 255) {
                Fault(where, "member " + Quoted(key) + " channel " + Num(i) + " must be a whole number 0..255, not " +
                                 Describe(ch));
                return;
            }
            c[i] = static_cast<int>(ch.get<long long>());
        }
        out = c;
    }

    bool Position(const Json& object, const std::string& where, const char* key, engine::Vec3& out) {
        const Json* v = Member(object, where, key);
        if (!v) return false;
        if (!v->is_array() || v->size() != 3) {
            Fault(where, "member " + Quoted(key) + " must be a list of three numbers (x, y, z), not " +
                             (v->is_array() ? "a list of " + Num(v->size()) : Describe(*v)));
            return false;
        }
        engine::Vec3 p;
        for (std::size_t i = 0; i < 3; ++i) {
            const Json& c = (*v)[i];
            if (!c.is_number() || !std::isfinite(c.get<double>())) {
                Fault(where, "member " + Quoted(key) + " coordinate " + Num(i) + " must be a number, not " + Describe(c));
                return false;
            }
            p[static_cast<int>(i)] = static_cast<float>(c.get<double>());
        }
        out = p;
        return true;
    }

    const Json* Object(const Json& object, const std::string& where, const char* key) {
        const Json* v = Member(object, where, key);
        if (!v) return nullptr;
        if (!v->is_object()) {
            Fault(where, "member " + Quoted(key) + " must be an object, not " + Describe(*v));
            return nullptr;
        }
        return v;
    }

    // The document's root object and its list of entries.
    const Json* Entries(const std::optional<Json>& doc, const char* listKey, std::size_t minCount, std::size_t maxCount) {
        if (!doc->is_object()) {
            Fault("document", "must be an object with the member " + Quoted(listKey) + ", not " + Describe(*doc));
            return nullptr;
        }
        WarnUnknown(*doc, "document", {listKey});
        const Json* list = Member(*doc, "document", listKey);
        if (!list) return nullptr;
        if (!list->is_array()) {
            Fault("document", "member " + Quoted(listKey) + " must be a list, not " + Describe(*list));
            return nullptr;
        }
        if (list->size() < minCount || list->size() > maxCount) {
            Fault("document", "member " + Quoted(listKey) + " must hold " +
                                  (minCount == maxCount ? Num(minCount) : Num(minCount) + " to " + Num(maxCount)) +
                                  " entries, not " + Num(list->size()));
            return nullptr;
        }
        return list;
    }

private:
    std::string source_;
    int faults_ = 0;
};

std::optional<Json> ParseDocument(std::string_view text, std::string_view source) {
    std::string error;
    std::optional<Json> doc = engine::JsonParse(text, &error);
    if (!doc) Log::Error(std::string(source) + ": not valid JSON: " + error);
    return doc;
}

bool ValidId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::string VehiclePlace(std::size_t i, const Json& entry) {
    std::string place = "vehicles[" + Num(i) + "]";
    if (entry.is_object())
        if (auto it = entry.find("id"); it != entry.end() && it->is_string()) place += " (" + it->get<std::string>() + ")";
    return place;
}

VehicleEntry ReadVehicle(Checker& check, const Json& e, const std::string& at) {
    const int faultsBefore = check.faults();
    VehicleEntry v;
    check.WarnUnknown(e, at,
                      {"id", "playerName", "playerHealth", "playerDamage", "playerRange", "unlockType", "unlockCoins",
                       "videosToUnlock", "isLocked", "paintTextures", "body", "handling"});
    check.String(e, at, "id", false, v.id);
    if (!v.id.empty() && !ValidId(v.id))
        check.Fault(at, "member \"id\" may only hold lower case letters, digits and '_', not " + Quoted(v.id));
    check.String(e, at, "playerName", false, v.playerName);
    check.Int(e, at, "playerHealth", 0, 100, v.playerHealth);
    check.Int(e, at, "playerDamage", 0, 100, v.playerDamage);
    check.Int(e, at, "playerRange", 0, 100, v.playerRange);
    std::string unlock;
    check.String(e, at, "unlockType", false, unlock);
    if (unlock == "none") v.unlockType = VehicleEntry::UnlockType::none;
    else if (unlock == "withCoins") v.unlockType = VehicleEntry::UnlockType::withCoins;
    else if (!unlock.empty())
        check.Fault(at, "member \"unlockType\" must be \"none\" or \"withCoins\", not " + Quoted(unlock));
    check.Int(e, at, "unlockCoins", 0, 1000000, v.unlockCoins);
    check.Int(e, at, "videosToUnlock", 0, 50, v.videosToUnlock);
    check.Bool(e, at, "isLocked", v.isLocked);

    if (const Json* paints = check.Member(e, at, "paintTextures")) {
        if (!paints->is_array() || paints->empty() || paints->size() > 16) {
            check.Fault(at, "member \"paintTextures\" must be a list of 1 to 16 texture names, not " +
                                (paints->is_array() ? "a list of " + Num(paints->size()) : Describe(*paints)));
        } else {
            for (std::size_t p = 0; p < paints->size(); ++p) {
                const Json& name = (*paints)[p];
                if (!name.is_string() || name.get<std::string>().empty())
                    check.Fault(at, "member \"paintTextures\" entry " + Num(p) + " must be a texture name, not " +
                                        Describe(name));
                else
                    v.paintTextures.push_back(name.get<std::string>());
            }
        }
    }

    if (const Json* body = check.Object(e, at, "body")) {
        const std::string b = at + " body";
        check.WarnUnknown(*body, b, {"length", "height", "decks", "color", "trimColor"});
        check.Float(*body, b, "length", 9.0f, 14.0f, v.length);
        check.Float(*body, b, "height", 2.4f, 4.4f, v.height);
        check.Int(*body, b, "decks", 1, 2, v.decks);
        check.Color(*body, b, "color", v.color);
        check.Color(*body, b, "trimColor", v.trimColor);
        if (v.decks == 2 && v.height < kDoubleDeckMinHeight)
            check.Fault(b, "two decks need a height of at least " + Num(kDoubleDeckMinHeight) + ", not " + Num(v.height));
    }
    if (const Json* handling = check.Object(e, at, "handling")) {
        const std::string h = at + " handling";
        check.WarnUnknown(*handling, h, {"mass", "engineTorque", "maxSpeed"});
        check.Float(*handling, h, "mass", 1000.0f, 20000.0f, v.mass);
        check.Float(*handling, h, "engineTorque", 200.0f, 6000.0f, v.engineTorque);
        check.Float(*handling, h, "maxSpeed", kMinTopSpeed, 300.0f, v.maxSpeed);
    }

    // Rules across members only mean something once each member read cleanly.
    if (check.faults() != faultsBefore) return v;
    if (v.unlockType == VehicleEntry::UnlockType::withCoins && v.unlockCoins < 1)
        check.Fault(at, "a bus sold for coins (\"unlockType\" \"withCoins\") needs \"unlockCoins\" of at least 1");
    if (v.isLocked && v.unlockType != VehicleEntry::UnlockType::withCoins && v.videosToUnlock < 1)
        check.Fault(at, "a locked bus needs a coin price (\"unlockType\" \"withCoins\") or \"videosToUnlock\" above 0, "
                        "or nobody can ever drive it");
    return v;
}

std::string LevelPlace(std::size_t i) { return "levels[" + Num(i) + "] (level " + Num(i + 1) + ")"; }

LevelEntry ReadLevel(Checker& check, const Json& e, const std::string& at) {
    const int faultsBefore = check.faults();
    LevelEntry l;
    check.WarnUnknown(e, at,
                      {"winReward", "loseReward", "isKillingIncluded", "targetsToKill", "perKillReward",
                       "isObjecttiveIncluded", "totalObjectives", "perObjectiveReward", "isTimeBased", "timeInSeconds",
                       "timeReward", "failOnTimeUp", "showInstruction", "levelInstruction", "spawnPoint"});
    constexpr int kMaxCoins = 1000000;
    check.Int(e, at, "winReward", 0, kMaxCoins, l.winReward);
    check.Int(e, at, "loseReward", 0, kMaxCoins, l.loseReward);
    check.Bool(e, at, "isKillingIncluded", l.isKillingIncluded);
    check.Int(e, at, "targetsToKill", 0, 100000, l.targetsToKill);
    check.Int(e, at, "perKillReward", 0, kMaxCoins, l.perKillReward);
    check.Bool(e, at, "isObjecttiveIncluded", l.isObjecttiveIncluded);
    check.Int(e, at, "totalObjectives", 0, 100000, l.totalObjectives);
    check.Int(e, at, "perObjectiveReward", 0, kMaxCoins, l.perObjectiveReward);
    check.Bool(e, at, "isTimeBased", l.isTimeBased);
    check.Int(e, at, "timeInSeconds", 0, 24 * 3600, l.timeInSeconds);
    check.Int(e, at, "timeReward", 0, kMaxCoins, l.timeReward);
    check.Bool(e, at, "failOnTimeUp", l.failOnTimeUp);
    check.Bool(e, at, "showInstruction", l.showInstruction);
    check.String(e, at, "levelInstruction", true, l.levelInstruction);
    // The time bonus divides by the level's time.
    if (check.faults() == faultsBefore && l.isTimeBased && l.timeInSeconds < 1)
        check.Fault(at, "a timed level (\"isTimeBased\" true) needs \"timeInSeconds\" of at least 1");

    if (const Json* spawn = check.Object(e, at, "spawnPoint")) {
        const std::string s = at + " spawnPoint";
        check.WarnUnknown(*spawn, s, {"position", "yaw"});
        engine::Vec3 p(0.0f);
        if (check.Position(*spawn, s, "position", p)) {
            const float maxX = road::kRoadHalfWidth - kBusHalfWidth;
            if (std::fabs(p.x) > maxX)
                check.Fault(s, "x " + Num(p.x) + " is off the road (the bus fits between " + Num(-maxX) + " and " +
                                   Num(maxX) + ")");
            if (p.y < kSpawnMinY || p.y > kSpawnMaxY)
                check.Fault(s, "y " + Num(p.y) + " must be from " + Num(kSpawnMinY) + " to " + Num(kSpawnMaxY) +
                                   " (the road's top is 0)");
            if (p.z < kSpawnMinZ || p.z > kSpawnMaxZ)
                check.Fault(s, "z " + Num(p.z) + " must be from " + Num(kSpawnMinZ) + " to " + Num(kSpawnMaxZ) +
                                   " (on the first stretch of road, short of the traffic)");
            l.spawnPosition = p;
        }
        check.Float(*spawn, s, "yaw", -kSpawnMaxYaw, kSpawnMaxYaw, l.spawnYaw);
    }
    return l;
}

std::string EnvironmentPlace(std::size_t i) { return "environments[" + Num(i) + "] (" + EnvironmentName(static_cast<int>(i)) + ")"; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

EnvironmentEntry ReadEnvironment(Checker& check, const Json& e, const std::string& at, std::size_t index) {
    EnvironmentEntry env;
    check.WarnUnknown(e, at, {"name", "sky", "ambient", "fog", "sun"});
    check.String(e, at, "name", false, env.name);
    const char* expected = EnvironmentName(static_cast<int>(index));
    if (!env.name.empty() && !SameName(env.name, expected))
        check.Fault(at, "member \"name\" must be " + Quoted(expected) + " (environments are listed by number), not " +
                            Quoted(env.name));
    if (const Json* sky = check.Object(e, at, "sky")) {
        check.WarnUnknown(*sky, at + " sky", {"zenith", "horizon"});
        check.Color(*sky, at + " sky", "zenith", env.skyZenith);
        check.Color(*sky, at + " sky", "horizon", env.skyHorizon);
    }
    check.Color(e, at, "ambient", env.ambient);
    if (const Json* fog = check.Object(e, at, "fog")) {
        check.WarnUnknown(*fog, at + " fog", {"color", "density"});
        check.Color(*fog, at + " fog", "color", env.fogColor);
        check.Float(*fog, at + " fog", "density", 0.0f, 0.1f, env.fogDensity);
    }
    if (const Json* sun = check.Object(e, at, "sun")) {
        const std::string s = at + " sun";
        check.WarnUnknown(*sun, s, {"color", "intensity", "pitch", "yaw"});
        check.Color(*sun, s, "color", env.sunColor);
        check.Float(*sun, s, "intensity", 0.0f, 8.0f, env.sunIntensity);
        check.Float(*sun, s, "pitch", 5.0f, 90.0f, env.sunPitch);
        check.Float(*sun, s, "yaw", -180.0f, 180.0f, env.sunYaw);
    }
    return env;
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
    std::optional<Json> doc = ParseDocument(text, source);
    if (!doc) return std::nullopt;
    Checker check(source);
    const Json* list = check.Entries(doc, "vehicles", 1, 64);
    if (!list) return std::nullopt;

    std::vector<VehicleEntry> vehicles;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string at = VehiclePlace(i, e);
        if (!e.is_object()) {
            check.Fault(at, "must be an object, not " + Describe(e));
            continue;
        }
        VehicleEntry v = ReadVehicle(check, e, at);
        for (std::size_t j = 0; j < vehicles.size(); ++j)
            if (!v.id.empty() && vehicles[j].id == v.id)
                check.Fault(at, "id " + Quoted(v.id) + " is already used by vehicles[" + Num(j) + "]");
        vehicles.push_back(std::move(v));
    }
    // A fresh player owns the first bus and nothing else.
    if (!vehicles.empty() && vehicles.front().isLocked)
        check.Fault(VehiclePlace(0, list->front()), "the first bus must be unlocked (\"isLocked\" false): a new player has no other");
    if (!check.ok()) return std::nullopt;
    return vehicles;
}

std::optional<std::vector<LevelEntry>> ContentData::ParseLevels(std::string_view text, std::string_view source) {
    std::optional<Json> doc = ParseDocument(text, source);
    if (!doc) return std::nullopt;
    Checker check(source);
    const Json* list = check.Entries(doc, "levels", 1, 200);
    if (!list) return std::nullopt;

    std::vector<LevelEntry> levels;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        if (!e.is_object()) {
            check.Fault(LevelPlace(i), "must be an object, not " + Describe(e));
            continue;
        }
        levels.push_back(ReadLevel(check, e, LevelPlace(i)));
    }
    if (!check.ok()) return std::nullopt;
    return levels;
}

std::optional<std::vector<EnvironmentEntry>> ContentData::ParseEnvironments(std::string_view text,
                                                                            std::string_view source) {
    std::optional<Json> doc = ParseDocument(text, source);
    if (!doc) return std::nullopt;
    Checker check(source);
    const Json* list = check.Entries(doc, "environments", kEnvironmentCount, kEnvironmentCount);
    if (!list) return std::nullopt;

    std::vector<EnvironmentEntry> environments;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        if (!e.is_object()) {
            check.Fault(EnvironmentPlace(i), "must be an object, not " + Describe(e));
            continue;
        }
        environments.push_back(ReadEnvironment(check, e, EnvironmentPlace(i), i));
    }
    if (!check.ok()) return std::nullopt;
    return environments;
}

} // namespace scenes
