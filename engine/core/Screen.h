#pragma once

#include "engine/core/EngineState.h"

namespace engine {

enum class ScreenOrientation { Landscape, Portrait };

struct ScreenState {
    ScreenOrientation orientation = ScreenOrientation::Landscape;
    int sleepTimeout = -1;   // Screen::kNeverSleep
    bool fullScreen = false;
    int width = 1920;
    int height = 1080;
    int windowWidth = 0;    // the window's size in a window, landscape terms; 0: none asked for
    int windowHeight = 0;
    bool shown = false;     // frames are drawn: a renderer is attached
};

// The screen as game code sees it. Game code sets the orientation and whether the screen may
// sleep; the window follows at its next frame. The size is the drawable area in pixels, kept
// up to date by the window (headless runs keep the reference landscape size). The window size
// is the size of the window when not full screen, as it would be in landscape (portrait turns
// it); SetResolution asks for one, and the window writes back the size it took, a player's
// resize included. A new engine starts landscape, never sleeping, windowed, at the reference
// size, with no window size asked for.
class Screen {
public:
    Screen() = delete;

    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

private:
    static inline EngineState<ScreenState> state_;

public:
    static inline ScreenOrientation& orientation = state_->orientation;
    static inline int& sleepTimeout = state_->sleepTimeout;
    static inline bool& fullScreen = state_->fullScreen;
    static inline int& width = state_->width;
    static inline int& height = state_->height;
    static inline int& windowWidth = state_->windowWidth;
    static inline int& windowHeight = state_->windowHeight;
    // Whether anything is drawn. Work that only changes what is seen (wheels turning under a car,
    // a wheel model on its hub) skips itself while nothing is; a headless test of that work
    // turns it on.
    static inline bool& shown = state_->shown;

    static bool portrait() { return orientation == ScreenOrientation::Portrait; }
    // The window's size when not full screen, in landscape terms; applied at the next frame.
    static void SetResolution(int w, int h) {
        windowWidth = w;
        windowHeight = h;
    }
};

} // namespace engine
