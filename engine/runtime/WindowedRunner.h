#pragma once

#include "engine/runtime/Engine.h"
#include "engine/runtime/Window.h"
#include "engine/runtime/PlayerInputBridge.h"
#include "engine/render/Screenshot.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class GlRenderer;
class ImGuiLayer;

struct WindowedDesc {
    WindowDesc window;
    std::optional<std::uint32_t> seed;     // none: from the clock
    std::filesystem::path dataDir;         // empty: DataDir's usual place
    bool sound = true;
    bool interface = true;                 // draw the widgets through ImGui
    bool printTimings = false;
    bool logFile = true;                   // the log also into the data folder (see EngineDesc)
    // Above 0: every frame is this long, whatever the clock says (pictures that must come out
    // the same every time). Otherwise the steady clock, each frame cut to maxFrameSeconds.
    float fixedFrameSeconds = 0.0f;
    float maxFrameSeconds = 0.25f;
    int shadowMapSize = 2048;
    // The settings store's window size and full screen (DesktopSettings) instead of the
    // window's, each where the player's command line did not say.
    bool savedWindowSize = false;
    bool savedFullScreen = false;
};

// A windowed run: the window, the engine with the GL renderer and SDL audio, the interface, and
// the frame loop with real time. One Step is one frame: window events to the interface and then
// the input system, the player's input into the game (to the panels' keyboard focus while a
// panel holds the game), the engine's frame, the picture shown, then while the renderer's warm-up
// lasts a piece of it (the first frames show a splash or a loading view, so the driver's compiles
// and uploads land there and not in play).
// F11 toggles full screen (kept in the settings store), F12 saves a picture into the data folder.
class WindowedRunner {
    struct Key {};

public:
    explicit WindowedRunner(Key);
    // Null with `error` filled when there is no window or no GL 3.3 context.
    static std::unique_ptr<WindowedRunner> Create(const WindowedDesc& desc, std::string& error);
    ~WindowedRunner();
    WindowedRunner(const WindowedRunner&) = delete;
    WindowedRunner& operator=(const WindowedRunner&) = delete;

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    Window& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }
    bool hasInterface() const { return imgui_ != nullptr; }

    bool LoadScene(const std::string& name);   // builds it now; its objects wake next frame
    // Frames until the player closes the window or the game quits. Returns the exit status.
    int Run();
    // One frame. With `capture`, the finished picture (interface included) is read back before
    // it is shown. False once the player or the game asked to quit.
    bool Step(RgbImage* capture = nullptr);
    bool quitRequested() const;

    // Milliseconds of the last frame: events and input, the engine's frame (render included),
    // presenting it, the piece of the renderer's warm-up it carried after it was shown.
    double lastEventsMs() const { return eventsMs_; }
    double lastEngineMs() const { return engineMs_; }
    double lastPresentMs() const { return presentMs_; }
    double lastWarmUpMs() const { return warmUpMs_; }

private:
    void PollEvents();
    // The frame's input to the panels' keyboard focus while a panel holds the game, and to the
    // bridge. A scene with no bus being driven is all menus: there the focus has the keys always.
    void ApplyInput();
    bool HandleOwnKey(const SDL_Event& e);
    float NextFrameSeconds();
    void Pace();
    void SaveScreenshot();

    WindowedDesc desc_;
    // Destroyed bottom-up: the interface, then the engine (its renderer's GL objects), then the
    // window and its context.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ImGuiLayer> imgui_;
    GlRenderer* renderer_ = nullptr;   // owned by the engine
    PlayerInputBridge bridge_;
    bool quit_ = false;
    bool screenshotPending_ = false;
    bool ctrlHeld_ = false;
    bool clockStarted_ = false;
    bool panelHadKeys_ = false;
    const Scene* focusScene_ = nullptr;
    std::int64_t lastTicks_ = 0;
    double frameCapSeconds_ = 0.0;   // vsync asked for but refused: pace frames to the display ourselves
    std::int64_t frameStartTicks_ = 0;
    RgbImage screenshot_;
    double eventsMs_ = 0.0, engineMs_ = 0.0, presentMs_ = 0.0, warmUpMs_ = 0.0;
};

} // namespace engine
