/*
 * Puts orientation, sleep timeout, windowed mode and size back to defaults.
 */
#include "engine/core/Screen.h"

namespace engine {

void Screen::Reset() {
    orientation = ScreenOrientation::Landscape;
    sleepTimeout = kNeverSleep;
    fullScreen = false;
    width = 1920;
    height = 1080;
}

} // namespace engine
