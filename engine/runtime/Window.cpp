#include "engine/runtime/Window.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// The window is sized in landscape terms; a portrait window is the same size turned.
void OrientedSize(ScreenOrientation o, int landscapeW, int landscapeH, int& w, int& h) {
    const int longSide = std::max(landscapeW, landscapeH), shortSide = std::min(landscapeW, landscapeH);
    w = o == ScreenOrientation::Portrait ? shortSide : longSide;
    h = o == ScreenOrientation::Portrait ? longSide : shortSide;
}

} // namespace

bool Window::DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string& error) {
    auto w = std::make_unique<Window>(Key{});
    if (desc.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (desc.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);   // later windows choose for themselves
    if (initResult != 0) {
        error = std::string("cannot start SDL video") + (desc.offscreen ? " (offscreen driver)" : "") + ": " +
                SDL_GetError();
        return nullptr;
    }
    w->videoInitialised_ = true;
    // With no display SDL falls back to its offscreen driver by itself, and a player would get
    // a game that runs where nobody can see it. That driver is for those who ask for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
    if (invisible && !desc.offscreen && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display to open a window on";
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The renderer multisamples its own targets; the window's buffer stays plain.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    w->orientation_ = desc.orientation;
    w->landscapeWidth_ = std::clamp(desc.width, 64, 16384);
    w->landscapeHeight_ = std::clamp(desc.height, 64, 16384);
    int width = 0, height = 0;
    OrientedSize(w->orientation_, w->landscapeWidth_, w->landscapeHeight_, width, height);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The offscreen driver's drawing surface keeps the size the window was created with, while
    // the window itself (and so the drawable size) follows every resize: a window turned to
    // portrait would draw past the surface's top and show black there. A square on the long
    // side holds the window either way up, and as large as the display lets a window grow
    // (windows are kept within it); the window is then given its real shape.
    const bool offscreenSurface = driver && std::string_view(driver) == "offscreen";
    int createSide = std::max(width, height);
    if (SDL_Rect usable; offscreenSurface && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        createSide = std::max({createSide, usable.w, usable.h});
    w->window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  offscreenSurface ? createSide : width, offscreenSurface ? createSide : height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (offscreenSurface) {
        w->surfaceSide_ = createSide;
        SDL_SetWindowSize(w->window_, width, height);
    }
    w->fullScreen_ = desc.fullScreen;
    SDL_SetWindowMinimumSize(w->window_, 160, 160);   // the same either way up
    const std::size_t iconBytes = static_cast<std::size_t>(desc.iconSize) * static_cast<std::size_t>(desc.iconSize) * 4u;
    if (desc.iconSize > 0 && desc.iconRgba.size() == iconBytes) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(desc.iconRgba.data()), desc.iconSize,
                                                               desc.iconSize, 32, desc.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        }
    }

    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
        error = std::string("cannot make the OpenGL context current: ") + SDL_GetError();
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    w->vsync_ = desc.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!desc.vsync) SDL_GL_SetSwapInterval(0);
    if (desc.vsync && !w->vsync_) Log::Warning(std::string("Window: vsync is not available: ") + SDL_GetError());
    w->SetSleepAllowed(false);

    Log::Info(std::string("Window: ") + std::to_string(width) + "x" + std::to_string(height) + " on " +
              w->videoDriver() + ", " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + (w->vsync_ ? ", vsync" : ""));
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

const char* Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "?";
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetFullScreen(bool on) {
    if (on == fullScreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: cannot ") + (on ? "enter" : "leave") + " full screen: " + SDL_GetError());
        return;
    }
    fullScreen_ = on;
    // Back in a window, it takes the size of the orientation it may have turned to meanwhile.
    if (!on) ApplyWindowedSize();
}

void Window::SetOrientation(ScreenOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    if (!fullScreen_) ApplyWindowedSize();
}

void Window::ApplyWindowedSize() {
    int w = 0, h = 0;
    OrientedSize(orientation_, landscapeWidth_, landscapeHeight_, w, h);
    if (surfaceSide_ > 0 && std::max(w, h) > surfaceSide_) {
        // Past the offscreen surface nothing would be drawn: keep the shape, at the size it holds.
        Log::Warning("Window: an offscreen window cannot grow past " + std::to_string(surfaceSide_) +
                     " pixels; keeping its shape at that size");
        const double fit = static_cast<double>(surfaceSide_) / std::max(w, h);
        w = static_cast<int>(std::lround(w * fit));
        h = static_cast<int>(std::lround(h * fit));
    }
    // A landscape window turned on its side may not fit the display: shrink it, keeping its shape.
    SDL_Rect usable;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double fit = std::min({1.0, 0.95 * usable.w / w, 0.95 * usable.h / h});
        w = static_cast<int>(std::lround(w * fit));
        h = static_cast<int>(std::lround(h * fit));
    }
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window_, &cw, &ch);
    if (cw == w && ch == h) return;
    appliedWidth_ = w;
    appliedHeight_ = h;
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::SetWindowedSize(int width, int height) {
    width = std::clamp(width, 64, 16384);
    height = std::clamp(height, 64, 16384);
    if (width == landscapeWidth_ && height == landscapeHeight_) return;
    landscapeWidth_ = width;
    landscapeHeight_ = height;
    // Full screen keeps the size for when the player leaves it.
    if (!fullScreen_) ApplyWindowedSize();
}

void Window::SetSleepAllowed(bool allowed) {
    sleepAllowed_ = allowed;
    if (allowed) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

Viewport Window::viewport() const {
    Viewport v;
    DrawableSize(v.width, v.height);
    if (!fullScreen_ || v.width <= 0 || v.height <= 0) return v;
    const bool wantPortrait = orientation_ == ScreenOrientation::Portrait;
    if (wantPortrait == (v.height > v.width)) return v;
    // The other orientation on this display: the turned window's shape, centred, bars around it.
    int w = 0, h = 0;
    OrientedSize(orientation_, landscapeWidth_, landscapeHeight_, w, h);
    const double widthOverHeight = static_cast<double>(w) / h;
    int fitW = v.width, fitH = static_cast<int>(std::lround(v.width / widthOverHeight));
    if (fitH > v.height) {
        fitH = v.height;
        fitW = static_cast<int>(std::lround(v.height * widthOverHeight));
    }
    v.x = (v.width - fitW) / 2;
    v.y = (v.height - fitH) / 2;
    v.width = fitW;
    v.height = fitH;
    return v;
}

void Window::HandleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    if (fullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    // The player resized the window: remember it in landscape terms for the next turn.
    const int w = event.window.data1, h = event.window.data2;
    if (w <= 0 || h <= 0) return;
    // The size we set ourselves, perhaps shrunk to fit the display: the asked-for size stays.
    if (w == appliedWidth_ && h == appliedHeight_) return;
    landscapeWidth_ = orientation_ == ScreenOrientation::Portrait ? h : w;
    landscapeHeight_ = orientation_ == ScreenOrientation::Portrait ? w : h;
}

void Window::SyncWithScreen() {
    if (Screen::windowWidth > 0 && Screen::windowHeight > 0 &&
        (Screen::windowWidth != screenWidth_ || Screen::windowHeight != screenHeight_))
        SetWindowedSize(Screen::windowWidth, Screen::windowHeight);
    if (Screen::fullScreen != fullScreen_) {
        SetFullScreen(Screen::fullScreen);
        Screen::fullScreen = fullScreen_;   // a refused change stays refused
    }
    SetOrientation(Screen::orientation);
    const bool allowSleep = Screen::sleepTimeout != Screen::kNeverSleep;
    if (allowSleep != sleepAllowed_) SetSleepAllowed(allowSleep);
    const Viewport v = viewport();
    Screen::width = v.width;
    Screen::height = v.height;
    Screen::windowWidth = screenWidth_ = landscapeWidth_;
    Screen::windowHeight = screenHeight_ = landscapeHeight_;
}

} // namespace engine
