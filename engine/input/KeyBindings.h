#pragma once

#include "engine/input/InputState.h"

#include <SDL.h>

#include <array>
#include <optional>
#include <string>

namespace engine {

// What the player does with the keys in play.
enum class PlayerAction { Throttle, Brake, SteerLeft, SteerRight, LaneChange, Horn, Pause };

// The player's actions and the keys that work them: the one table the input system reads, the
// settings list shows and the settings store keeps ("Keys.Throttle" holds ["W","Up"], SDL's key
// names as a JSON list).
//
// An action has up to two keys; no key belongs to two actions. Keys the game keeps for itself
// or for its menus are refused (see Refusal), though a default may hold one of them (Up
// throttles, Esc pauses). Rebinding puts the key in place of the action's first key that is
// not such a kept one, so W gives way and Up stays; an action that held the key loses it. A
// stored list that cannot be read is logged and that action keeps its defaults.
class KeyBindings {
public:
    static constexpr int kKeysPerAction = 2;
    static constexpr int kActionCount = 7;
    static constexpr const char* kKeyPrefix = "Keys.";
    // The window's own keys, which no action may have (Ctrl+Q quits as well).
    static constexpr SDL_Scancode kFullScreenKey = SDL_SCANCODE_F11;
    static constexpr SDL_Scancode kScreenshotKey = SDL_SCANCODE_F12;
    // An empty slot holds SDL_SCANCODE_UNKNOWN; a filled slot never follows an empty one.
    using Keys = std::array<SDL_Scancode, kKeysPerAction>;

    struct Action {
        PlayerAction action;
        const char* name; // after kKeyPrefix in the settings store
        const char* caption; // as the settings list shows it
        Keys defaults;
    };
    static const std::array<Action, kActionCount>& Actions();
    static const Action& Info(PlayerAction action);
    static std::string StoreKey(PlayerAction action);

    // Why `key` cannot be given to an action, in the player's words; null when it can.
    static const char* Refusal(SDL_Scancode key);
    // SDL's name of the key ("W", "Left Shift"); empty for none.
    static std::string KeyName(SDL_Scancode key);
    // The action's keys as the settings list shows them: "W / UP", "NONE".
    std::string Describe(PlayerAction action) const;

    KeyBindings(); // the defaults

    const Keys& KeysOf(PlayerAction action) const;
    std::optional<PlayerAction> ActionOf(SDL_Scancode key) const;
    bool Held(const InputState& state, PlayerAction action) const;
    bool IsDefault() const;

    // Gives `key` to the action and keeps the change in the settings store. False, with nothing
    // changed, when the key is refused; true, with nothing changed, when the action has it.
    bool Rebind(PlayerAction action, SDL_Scancode key);
    // Every action back to its defaults; the store's keys are removed.
    void ResetToDefaults();
    // From the settings store; an action with nothing stored, or with a list that cannot be
    // read, has its defaults.
    void Load();

private:
    void Take(SDL_Scancode key, PlayerAction except);
    void Save(PlayerAction action) const;
    Keys& Slots(PlayerAction action) { return keys_[static_cast<std::size_t>(action)]; }

    std::array<Keys, kActionCount> keys_{};
};

} // namespace engine
