#pragma once

#include "engine/core/Screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowDesc {
    std::string title = "busrun";
    int width = 1280;            // the landscape size; portrait swaps the two
    int height = 720;
    bool fullScreen = false;     // desktop full screen
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
    bool offscreen = false;      // SDL's offscreen video driver: a GL context with no display at all
    ScreenOrientation orientation = ScreenOrientation::Landscape;
    // The window's icon: iconSize x iconSize pixels, RGBA bytes row by row from the top. Empty:
    // the desktop's default.
    std::vector<std::uint8_t> iconRgba;
    int iconSize = 0;
};

// Where the picture goes inside the drawable area, in pixels from the bottom left (GL's way).
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The SDL window with its OpenGL 3.3 core context (made current on creation). It follows the
// Screen record: orientation, full screen and whether the screen may sleep.
class Window {
    struct Key {};   // only Create makes windows

public:
    explicit Window(Key) {}
    // Whether a window can be seen here: a display server is named, or the player chose SDL's
    // video driver (SDL_VIDEODRIVER).
    static bool DisplayAvailable();
    // Null with `error` filled when no window or no GL 3.3 context can be had.
    static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    const char* videoDriver() const;
    bool vsync() const { return vsync_; }
    // Refresh rate of the window's display, 60 when the system does not say.
    int refreshRate() const;

    void SwapBuffers();

    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);
    void ToggleFullScreen() { SetFullScreen(!fullScreen_); }

    ScreenOrientation orientation() const { return orientation_; }
    // A window turns (width and height swap, shrunk to fit the display); full screen letterboxes.
    void SetOrientation(ScreenOrientation orientation);
    void SetSleepAllowed(bool allowed);
    // The size when not full screen, in landscape terms (a portrait window turns it).
    void SetWindowedSize(int width, int height);
    int windowedWidth() const { return landscapeWidth_; }
    int windowedHeight() const { return landscapeHeight_; }

    void DrawableSize(int& width, int& height) const;
    // All of the drawable, or the letterboxed part when full screen does not match the orientation.
    Viewport viewport() const;

    // Size changes made by the player or the system.
    void HandleEvent(const SDL_Event& event);
    // Applies what game code asked of Screen (orientation, full screen, window size, sleep) and
    // writes back the picture's size and the window's size.
    void SyncWithScreen();

private:
    void ApplyWindowedSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoInitialised_ = false;
    bool vsync_ = false;
    bool fullScreen_ = false;
    bool sleepAllowed_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::Landscape;
    int landscapeWidth_ = 1280;   // the windowed size as it would be in landscape
    int landscapeHeight_ = 720;
    // The window size last seen on Screen: a new one there is a request.
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    // The size we last gave the window; its size event is ours, not the player's resize.
    int appliedWidth_ = 0;
    int appliedHeight_ = 0;
    int surfaceSide_ = 0;   // the offscreen driver's fixed square surface; 0 for a real window
};

} // namespace engine
