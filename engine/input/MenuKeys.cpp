/*
 * Two fixed tables pair keyboard keys and pad buttons with the menu steps they cause, and two
 * functions hand them out as read-only spans. The arrays have static storage, so a span stays
 * valid for the whole run. A keyboard row also carries the words that explain why the key is kept
 * from the player's actions, or null where it may be bound.
 */
#include "engine/input/MenuKeys.h"

namespace engine {

namespace {

constexpr const char* kArrows = "THE ARROWS MOVE THROUGH MENUS";
constexpr const char* kEnter = "ENTER PRESSES MENU BUTTONS";

constexpr MenuKey kKeys[] = {
    {SDL_SCANCODE_UP, UiNavigation::Up, kArrows},
    {SDL_SCANCODE_DOWN, UiNavigation::Down, kArrows},
    {SDL_SCANCODE_LEFT, UiNavigation::Left, kArrows},
    {SDL_SCANCODE_RIGHT, UiNavigation::Right, kArrows},
    {SDL_SCANCODE_RETURN, UiNavigation::Press, kEnter},
    {SDL_SCANCODE_KP_ENTER, UiNavigation::Press, kEnter},
    // Space presses too, and is the lane change in driving: a player may give it to any action.
    {SDL_SCANCODE_SPACE, UiNavigation::Press, nullptr},
    {SDL_SCANCODE_ESCAPE, UiNavigation::Back, "ESC GOES BACK IN MENUS"},
    {SDL_SCANCODE_TAB, UiNavigation::Next, "TAB STEPS THROUGH MENUS"},
};

// The pad has no entry for Next or Previous; it moves by direction alone.
constexpr MenuPadButton kPad[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, UiNavigation::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, UiNavigation::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, UiNavigation::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, UiNavigation::Right},
    {SDL_CONTROLLER_BUTTON_A, UiNavigation::Press},
    {SDL_CONTROLLER_BUTTON_B, UiNavigation::Back},
};

} // namespace

std::span<const MenuKey> MenuKeys() { return kKeys; }
std::span<const MenuPadButton> MenuPadButtons() { return kPad; }

} // namespace engine
