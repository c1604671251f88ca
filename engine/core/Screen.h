#pragma once

namespace engine {

enum class ScreenOrientation { Landscape, Portrait };

// The screen as game code sees it. Game code sets the orientation and whether the screen may
// sleep; the window follows at its next frame. The size is the drawable area in pixels, kept
// up to date by the window (headless runs keep the reference landscape size).
class Screen {
public:
    Screen() = delete;

    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static inline ScreenOrientation orientation = ScreenOrientation::Landscape;
    static inline int sleepTimeout = kNeverSleep;
    static inline bool fullScreen = false;
    static inline int width = 1920;
    static inline int height = 1080;

    static bool portrait() { return orientation == ScreenOrientation::Portrait; }
    // Back to landscape, never sleeping, windowed, reference size (tests, a new run).
    static void Reset();
};

} // namespace engine
