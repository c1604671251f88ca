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
};

// The screen as game code sees it. Game code sets the orientation and whether the screen may
// sleep; the window follows at its next frame. The size is the drawable area in pixels, kept
// up to date by the window (headless runs keep the reference landscape size). A new engine
// starts landscape, never sleeping, windowed, at the reference size.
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

    static bool portrait() { return orientation == ScreenOrientation::Portrait; }
};

} // namespace engine
