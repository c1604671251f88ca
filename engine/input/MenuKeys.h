#pragma once

#include <SDL.h>

#include <span>

namespace engine {

enum class UiNavigation { Up, Down, Left, Right, Next, Previous, Press, Back };

// The keyboard's and the pad's way through the menus (UiFocus reads it), and why each key is
// kept from the player's actions when it is (KeyBindings reads that).
struct MenuKey {
    SDL_Scancode key;
    UiNavigation step; // Tab's Next turns round with Shift
    // Null: an action may have it too, since in driving the menus never see the keys.
    const char* keptBecause;
};
struct MenuPadButton {
    SDL_GameControllerButton button;
    UiNavigation step;
};

std::span<const MenuKey> MenuKeys();
std::span<const MenuPadButton> MenuPadButtons();

} // namespace engine
