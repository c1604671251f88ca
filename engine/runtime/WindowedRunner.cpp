#include "engine/runtime/WindowedRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/audio/SdlAudio.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GlRenderer.h"
#include "engine/runtime/DesktopSettings.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/UiFocus.h"
#include "engine/vehicle/VehicleController.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace engine {

namespace {

// What of the renderer's warm-up a frame may carry: a piece always, more while under this.
constexpr double kWarmUpMsPerFrame = 8.0;

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

WindowedRunner::WindowedRunner(Key) {}

std::unique_ptr<WindowedRunner> WindowedRunner::Create(const WindowedDesc& desc, std::string& error) {
    auto r = std::make_unique<WindowedRunner>(Key{});
    r->desc_ = desc;
    // The engine first: it starts the screen, the clocks and the settings afresh.
    EngineDesc e;
    e.headless = false;
    e.seed = desc.seed;
    e.dataDir = desc.dataDir;
    e.printTimings = desc.printTimings;
    e.logFile = desc.logFile;
    r->engine_ = std::make_unique<Engine>(e);
    WindowDesc window = desc.window;
    // The store is the engine's, so this waits until the engine has opened it.
    if (desc.savedFullScreen) window.fullScreen = DesktopSettings::SavedFullScreen();
    if (desc.savedWindowSize) {
        const WindowSize size = DesktopSettings::SavedSize();
        window.width = size.width;
        window.height = size.height;
    }
    Screen::orientation = window.orientation;
    Screen::fullScreen = window.fullScreen;

    r->window_ = Window::Create(window, error);
    if (!r->window_) return nullptr;

    r->engine_->SetAudio(SdlAudio::Create(desc.sound));

    int w = 0, h = 0;
    r->window_->DrawableSize(w, h);
    RenderDesc rd;
    rd.width = w;
    rd.height = h;
    rd.shadowMapSize = desc.shadowMapSize;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(rd, error);
    if (!renderer) {
        error = "cannot start the renderer: " + error;
        return nullptr;
    }
    r->renderer_ = renderer.get();
    r->engine_->SetRenderer(std::move(renderer));

    if (desc.interface) {
        r->imgui_ = ImGuiLayer::Create(r->window_->handle(), r->window_->glContext());
        if (!r->imgui_) Log::Warning("WindowedRunner: the interface layer did not start; playing without widgets");
    }
    if (desc.fixedFrameSeconds <= 0.0f && desc.window.vsync && !r->window_->vsync())
        r->frameCapSeconds_ = 1.0 / r->window_->refreshRate();
    WindowedRunner* self = r.get();
    if (r->imgui_) {
        r->renderer_->SetOverlay([self](World& world, int width, int height) {
            self->imgui_->NewFrame();
            self->imgui_->Draw(world, width, height);
            self->imgui_->Render();
        });
    }
    // The first picture needs the copy to the window and the interface's drawing; the rest of
    // the warm-up waits until that picture (a splash, a loading view) is up.
    r->renderer_->WarmUpPresent();
    if (r->imgui_) r->imgui_->WarmUp();
    r->world().sceneLoaded.AddListener([self](const std::string&) { self->renderer_->Prepare(self->world()); });
    return r;
}

WindowedRunner::~WindowedRunner() {
    if (renderer_) renderer_->SetOverlay(nullptr);
    imgui_.reset();
    // The devices close while SDL is still up; the engine then clears its state.
    InputSystem::Instance().ReleaseAll();
    InputSystem::Instance().Shutdown();
    engine_.reset();
    window_.reset();
}

bool WindowedRunner::LoadScene(const std::string& name) { return world().LoadSceneNow(name); }

bool WindowedRunner::quitRequested() const { return quit_ || Application::quitRequested(); }

int WindowedRunner::Run() {
    while (Step()) {
    }
    return 0;
}

// One frame, in order: the player (events, input), the game (the engine's frame, which draws),
// the screen (picture out, screenshot).
bool WindowedRunner::Step(RgbImage* capture) {
    auto t0 = std::chrono::steady_clock::now();
    PollEvents();
    window_->SyncWithScreen();
    int dw = 0, dh = 0;
    window_->DrawableSize(dw, dh);
    const Viewport v = window_->viewport();
    renderer_->SetTarget(dw, dh, v.x, v.y, v.width, v.height);
    ApplyInput();
    eventsMs_ = MsSince(t0);

    t0 = std::chrono::steady_clock::now();
    engine_->Frame(NextFrameSeconds());
    engineMs_ = MsSince(t0);

    t0 = std::chrono::steady_clock::now();
    if (capture) Screenshot::Capture(0, 0, dw, dh, *capture);
    if (screenshotPending_) SaveScreenshot();
    window_->SwapBuffers();
    presentMs_ = MsSince(t0);

    t0 = std::chrono::steady_clock::now();
    if (!renderer_->warmedUp()) {
        while (renderer_->WarmUpStep() && MsSince(t0) < kWarmUpMsPerFrame) {
        }
    }
    warmUpMs_ = MsSince(t0);
    // The engine's line holds its own steps; this one adds what the window costs around them.
    if (desc_.printTimings)
        std::fprintf(stderr, "window %d: events %.3fms engine %.3fms present %.3fms warm-up %.3fms total %.3fms\n",
                     Time::frameCount, eventsMs_, engineMs_, presentMs_, warmUpMs_,
                     eventsMs_ + engineMs_ + presentMs_ + warmUpMs_);
    Pace();
    return !quitRequested();
}

void WindowedRunner::ApplyInput() {
    InputSystem& input = InputSystem::Instance();
    // A focus left on the last scene's widgets, or on a panel play has since left, means nothing.
    const Scene* scene = &world().activeScene();
    if (scene != focusScene_) UiFocus::Clear();
    focusScene_ = scene;
    // A panel holds the game exactly while time stands still; then the keys work its widgets.
    // In driving the same arrows and Space steer and tap, so the focus never sees them. With no
    // bus being driven (a menu scene) there is nothing else for the keys to do.
    PlayerInputBridge::PanelFrame panel;
    panel.panelHasKeys = Time::timeScale == 0.0f || Time::held() || !VehicleController::CurrentPlayer();
    if (panel.panelHasKeys) panel.backUnclaimed = UiFocus::HandleInput(input.State()).backUnclaimed;
    else if (panelHadKeys_) UiFocus::Clear();
    panelHadKeys_ = panel.panelHasKeys;
    bridge_.Apply(input, panel);
}

void WindowedRunner::PollEvents() {
    InputSystem& input = InputSystem::Instance();
    input.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        window_->HandleEvent(e);
        if (HandleOwnKey(e)) continue;
        const bool taken = imgui_ && imgui_->ProcessEvent(e);
        // Releases always reach the game, so a key or button let go over a panel is not held forever.
        const bool release = e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_CONTROLLERBUTTONUP ||
                             e.type == SDL_WINDOWEVENT;
        if (!taken || release) input.HandleEvent(e);
    }
}

bool WindowedRunner::HandleOwnKey(const SDL_Event& e) {
    // Ctrl is followed key by key: a quick Ctrl+Q (a script, a fast hand) can reach us as a Q
    // whose event does not carry the modifier yet.
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
        (e.key.keysym.scancode == SDL_SCANCODE_LCTRL || e.key.keysym.scancode == SDL_SCANCODE_RCTRL))
        ctrlHeld_ = e.type == SDL_KEYDOWN;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ctrlHeld_ = false;
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    switch (e.key.keysym.scancode) {
    case KeyBindings::kFullScreenKey:
        DesktopSettings::SetFullScreen(!window_->fullScreen());
        return true;
    case KeyBindings::kScreenshotKey:
        screenshotPending_ = true;
        return true;
    case SDL_SCANCODE_Q:
        // Ctrl+Q leaves the game from anywhere, full screen included; a plain Q is the horn.
        if (!(e.key.keysym.mod & KMOD_CTRL) && !ctrlHeld_) return false;
        quit_ = true;
        return true;
    default:
        return false;
    }
}

float WindowedRunner::NextFrameSeconds() {
    if (desc_.fixedFrameSeconds > 0.0f) return desc_.fixedFrameSeconds;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::int64_t ticks = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    float seconds = 1.0f / 60.0f;   // the first frame has nothing to measure against
    if (clockStarted_) seconds = static_cast<float>(ticks - lastTicks_) * 1e-6f;
    clockStarted_ = true;
    lastTicks_ = ticks;
    // A stall (a dragged window, a breakpoint) counts as one long frame, not as lost time to catch up.
    return std::clamp(seconds, 0.0f, std::max(desc_.maxFrameSeconds, 0.001f));
}

void WindowedRunner::Pace() {
    if (frameCapSeconds_ <= 0.0) return;
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const std::int64_t due = frameStartTicks_ + static_cast<std::int64_t>(frameCapSeconds_ * 1e6);
    std::int64_t t = now();
    if (frameStartTicks_ != 0 && t < due) {
        SDL_Delay(static_cast<Uint32>((due - t) / 1000));
        t = now();
    }
    frameStartTicks_ = t;
}

void WindowedRunner::SaveScreenshot() {
    screenshotPending_ = false;
    int dw = 0, dh = 0;
    window_->DrawableSize(dw, dh);
    if (!Screenshot::Capture(0, 0, dw, dh, screenshot_)) {
        Log::Warning("Screenshot: the picture could not be read back");
        return;
    }
    const std::filesystem::path file = Screenshot::NextFileIn(DataDir::Path());
    std::string error;
    if (Screenshot::WritePng(file, screenshot_, error)) Log::Info("Screenshot: saved " + file.string());
    else Log::Warning("Screenshot: " + error);
}

} // namespace engine
