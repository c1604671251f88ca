/*
 * Keeps which keys work each player action, answers lookups both ways, and stores the player's
 * choices in Prefs as one JSON list of key names per action. The kActions table supplies names and
 * default keys, and keys_ holds the current ones in the same order. The rule behind the changing
 * methods is that a key works one action at a time: Rebind takes the key from the other actions
 * first, and Load settles clashes after reading all the lists. Changes made by Rebind are saved at
 * once.
 */
#include "engine/input/KeyBindings.h"

#include "engine/core/Log.h"
#include "engine/input/MenuKeys.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;

// Today's keys, the second ones included: a player who never opens the list plays as before.
const std::array<KeyBindings::Action, KeyBindings::kActionCount> kActions = {{
    {PlayerAction::Throttle, "Throttle", "THROTTLE", {SDL_SCANCODE_W, SDL_SCANCODE_UP}},
    {PlayerAction::Brake, "Brake", "BRAKE", {SDL_SCANCODE_S, SDL_SCANCODE_DOWN}},
    {PlayerAction::SteerLeft, "SteerLeft", "STEER LEFT", {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}},
    {PlayerAction::SteerRight, "SteerRight", "STEER RIGHT", {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}},
    {PlayerAction::LaneChange, "LaneChange", "LANE CHANGE", {SDL_SCANCODE_SPACE, SDL_SCANCODE_E}},
    {PlayerAction::Horn, "Horn", "HORN", {SDL_SCANCODE_H, SDL_SCANCODE_Q}},
    {PlayerAction::Pause, "Pause", "PAUSE", {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}},
}};

struct Reserved {
    SDL_Scancode key;
    const char* why;
};

// The window's own keys; the menus' keys are in MenuKeys. Given to an action they would do two things.
constexpr Reserved kReserved[] = {
    {KeyBindings::kFullScreenKey, "F11 SWITCHES FULL SCREEN"},
    {KeyBindings::kScreenshotKey, "F12 SAVES A SCREENSHOT"},
    {SDL_SCANCODE_LCTRL, "CTRL+Q QUITS THE GAME"},
    {SDL_SCANCODE_RCTRL, "CTRL+Q QUITS THE GAME"},
    {SDL_SCANCODE_LGUI, "THE SYSTEM KEY BELONGS TO THE DESKTOP"},
    {SDL_SCANCODE_RGUI, "THE SYSTEM KEY BELONGS TO THE DESKTOP"},
};

// Info reads kActions by this number, so the table's rows must stand in the order of the enum's
// values.
std::size_t Index(PlayerAction a) { return static_cast<std::size_t>(a); }

// An empty slot never matches; otherwise SDL_SCANCODE_UNKNOWN would belong to an action with a
// slot free.
bool Holds(const KeyBindings::Keys& keys, SDL_Scancode key) {
    return key != kNone && std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Filled slots first, so slot 0 is the action's first key.
void Compact(KeyBindings::Keys& keys) {
    // Stable, so the remaining keys keep their order: {none, E} becomes {E, none}.
    std::stable_partition(keys.begin(), keys.end(), [](SDL_Scancode k) { return k != kNone; });
}

// toupper is undefined for negative values, hence the unsigned char parameter.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A stored list: at most kKeysPerAction known key names, none twice, none refused unless the
// action has it by default.
bool Parse(const std::string& text, const KeyBindings::Action& action, KeyBindings::Keys& out,
           std::string& problem) {
    // Bounded before the parser sees it: a list of two names is a few dozen bytes.
    if (text.size() > 256) {
        problem = "longer than a list of keys can be";
        return false;
    }
    std::optional<Json> json = JsonParse(text, &problem);
    if (!json) return false;
    // The size limit is also what keeps out[n++] below inside the array. An empty list passes and
    // means an action without keys.
    if (!json->is_array() || json->size() > KeyBindings::kKeysPerAction) {
        problem = "not a list of at most " + std::to_string(KeyBindings::kKeysPerAction) + " key names";
        return false;
    }
    out.fill(kNone);
    std::size_t n = 0;
    for (const Json& item : *json) {
        if (!item.is_string()) {
            problem = "an entry is not a key name";
            return false;
        }
        const std::string name = item.get<std::string>();
        const SDL_Scancode key = SDL_GetScancodeFromName(name.c_str());
        if (key == kNone) {
            problem = "no key is called '" + name + "'";
            return false;
        }
        if (Holds(out, key)) {
            problem = "'" + name + "' is listed twice";
            return false;
        }
        // Save writes an action's kept default keys along with the chosen ones, so a list holding
        // them has to be readable again.
        if (const char* why = KeyBindings::Refusal(key); why && !Holds(action.defaults, key)) {
            problem = "'" + name + "' cannot be bound: " + why;
            return false;
        }
        out[n++] = key;
    }
    return true;
}

} // namespace

const std::array<KeyBindings::Action, KeyBindings::kActionCount>& KeyBindings::Actions() { return kActions; }

const KeyBindings::Action& KeyBindings::Info(PlayerAction action) { return kActions[Index(action)]; }

std::string KeyBindings::StoreKey(PlayerAction action) { return std::string(kKeyPrefix) + Info(action).name; }

const char* KeyBindings::Refusal(SDL_Scancode key) {
    // Null means the key may be bound. A key without a name is turned down because the store holds
    // names, so it could not be read back.
    if (key <= kNone || key >= SDL_NUM_SCANCODES || KeyName(key).empty()) return "THAT KEY CANNOT BE USED";
    for (const Reserved& r : kReserved)
        if (r.key == key) return r.why;
    for (const MenuKey& m : MenuKeys())
        if (m.key == key && m.keptBecause) return m.keptBecause;
    return nullptr;
}

std::string KeyBindings::KeyName(SDL_Scancode key) {
    if (key <= kNone || key >= SDL_NUM_SCANCODES) return {};
    const char* name = SDL_GetScancodeName(key);
    return name ? name : "";
}

KeyBindings::KeyBindings() {
    for (const Action& a : kActions) keys_[Index(a.action)] = a.defaults;
}

std::string KeyBindings::Describe(PlayerAction action) const {
    std::string out;
    for (SDL_Scancode k : KeysOf(action)) {
        if (k == kNone) continue;
        if (!out.empty()) out += " / ";
        out += Upper(KeyName(k));
    }
    return out.empty() ? "NONE" : out;
}

const KeyBindings::Keys& KeyBindings::KeysOf(PlayerAction action) const { return keys_[Index(action)]; }

std::optional<PlayerAction> KeyBindings::ActionOf(SDL_Scancode key) const {
    for (const Action& a : kActions)
        if (Holds(KeysOf(a.action), key)) return a.action;
    return std::nullopt;
}

bool KeyBindings::Held(const InputState& state, PlayerAction action) const {
    for (SDL_Scancode k : KeysOf(action))
        if (k != kNone && state.KeyHeld(k)) return true;
    return false;
}

// Compares slot by slot: the default keys in another order do not count as the default.
bool KeyBindings::IsDefault() const {
    for (const Action& a : kActions)
        if (KeysOf(a.action) != a.defaults) return false;
    return true;
}

// Removes the key from the other actions and saves each one it changes, so the stored lists agree
// with memory. An action may end up with no key at all; Describe then says NONE.
void KeyBindings::Take(SDL_Scancode key, PlayerAction except) {
    for (const Action& a : kActions) {
        if (a.action == except || !Holds(KeysOf(a.action), key)) continue;
        Keys& k = Slots(a.action);
        std::replace(k.begin(), k.end(), key, kNone);
        Compact(k);
        Save(a.action);
    }
}

bool KeyBindings::Rebind(PlayerAction action, SDL_Scancode key) {
    if (Refusal(key)) return false;
    Keys& k = Slots(action);
    if (Holds(k, key)) return true;
    Take(key, action);
    // In place of the first key that could be rebound: a kept key the action has by default
    // (Up, Esc) goes on working, so Esc still pauses whatever else pause is given.
    auto slot = std::find_if(k.begin(), k.end(), [](SDL_Scancode s) { return s == kNone || !Refusal(s); });
    // Reached when every slot holds a kept key; the last one then gives way. Normally the search
    // succeeds: throttle on {W, Up} given T becomes {T, Up}.
    if (slot == k.end()) slot = k.end() - 1;
    *slot = key;
    Compact(k);
    Save(action);
    return true;
}

void KeyBindings::ResetToDefaults() {
    for (const Action& a : kActions) {
        keys_[Index(a.action)] = a.defaults;
        // Deleted rather than stored as the default list, so Load finds no entry and treats the
        // action as not chosen by the player.
        Prefs::DeleteKey(StoreKey(a.action));
    }
}

// Empty slots are left out. An action without keys is stored as an empty list, which Load takes as
// the player's choice and not as a missing entry.
void KeyBindings::Save(PlayerAction action) const {
    Json list = Json::array();
    for (SDL_Scancode k : KeysOf(action))
        if (k != kNone) list.push_back(KeyName(k));
    Prefs::SetString(StoreKey(action), list.dump());
}

void KeyBindings::Load() {
    std::array<bool, kActionCount> stored{};
    for (const Action& a : kActions) {
        Keys& k = Slots(a.action);
        // Set before anything is read, so a missing or unreadable entry leaves the defaults. Parse
        // fills a separate array because it can fail halfway.
        k = a.defaults;
        const std::string key = StoreKey(a.action);
        if (!Prefs::HasKey(key)) continue;
        const std::string text = Prefs::GetString(key);
        std::string problem;
        Keys parsed{};
        if (!Parse(text, a, parsed, problem)) {
            Log::Warning("Keys: the stored " + key + " '" + text + "' cannot be read (" + problem +
                         "); using " + Describe(a.action));
            continue;
        }
        k = parsed;
        stored[Index(a.action)] = true;
    }
    // No key works two actions: what the player chose comes before a default, and an earlier
    // action in the table before a later one.
    std::array<bool, SDL_NUM_SCANCODES> claimed{};
    // With W stored for the horn and nothing stored for throttle, the first pass claims W for the
    // horn and the second takes it from throttle, leaving Up. Only a clash between two stored
    // lists is logged. The outcome stays in memory and is not written back.
    for (bool storedPass : {true, false})
        for (const Action& a : kActions) {
            if (stored[Index(a.action)] != storedPass) continue;
            Keys& k = Slots(a.action);
            for (SDL_Scancode& key : k) {
                if (key == kNone) continue;
                if (claimed[key]) {
                    if (storedPass)
                        Log::Warning("Keys: " + KeyName(key) + " is stored for two actions; " + a.name +
                                     " loses it");
                    key = kNone;
                } else {
                    claimed[key] = true;
                }
            }
            Compact(k);
        }
}

} // namespace engine
