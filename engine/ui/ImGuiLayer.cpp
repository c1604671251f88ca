/*
 * Draws the game's canvases through Dear ImGui and turns SDL events into presses, drags, scrolls
 * and typing for the widgets. Create sets up the context and both backends; a frame then runs
 * NewFrame, Draw and Render, with frameStarted_ keeping begin and end paired. A press lives from
 * OnPress to OnRelease in pressTaken_, pressed_, slider_, scroll_ and scrolling_, while focused_
 * names the field that receives keys. Event handlers can change the scene, so these references are
 * tested again after handlers have run.
 */
#include "engine/ui/ImGuiLayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiTheme.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>
#include <system_error>

namespace engine {

namespace {

constexpr float kSmallFontPixels = 26.0f;
constexpr float kLargeFontPixels = 64.0f;
constexpr float kWheelStep = 80.0f;   // canvas units per notch of the mouse wheel

// Latin with its accents, general punctuation, arrows, stars and check marks: what names and
// the interface's own texts use.
const ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x2190, 0x2193, 0x2605, 0x2606, 0x2713, 0x2714, 0};

ImVec4 V(const Vec4& c) { return ImVec4(c.x, c.y, c.z, c.w); }

// For any ImGui window drawn over the game (the local test ads): the same palette.
void ApplyTheme() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 14.0f;
    style.FrameRounding = 10.0f;
    style.GrabRounding = 10.0f;
    style.WindowBorderSize = 2.0f;
    style.WindowPadding = ImVec2(18.0f, 14.0f);
    style.FramePadding = ImVec2(14.0f, 8.0f);
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = V(UiTheme::kCard);
    c[ImGuiCol_Border] = V(UiTheme::kCardBorder);
    c[ImGuiCol_Button] = V(UiTheme::kAccent);
    c[ImGuiCol_ButtonHovered] = V(Vec4(1.0f, 0.78f, 0.3f, 1.0f));
    c[ImGuiCol_ButtonActive] = V(UiTheme::kAccentDark);
    c[ImGuiCol_Text] = V(UiTheme::kLight);
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgActive] = V(UiTheme::kTrack);
}

} // namespace

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(SDL_Window* window, void* glContext) {
    if (!window || !glContext) {
        Log::Error("UI: no window or GL context; the interface is not drawn");
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    // The layer owns the context from here on, so each early return below lets the destructor free
    // it and shut down just the backends whose ready flag is set.
    std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer(window, context));
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;   // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    ApplyTheme();
    // Fonts have to be in the atlas before the first frame turns it into a texture. The result is
    // ignored because a failure still leaves the built-in font in place.
    layer->LoadFonts();
    layer->platformReady_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    if (!layer->platformReady_) {
        Log::Error("UI: ImGui's SDL backend did not start; the interface is not drawn");
        return nullptr;
    }
    // This shader version needs an OpenGL 3.3 context or later.
    layer->rendererReady_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!layer->rendererReady_) {
        Log::Error("UI: ImGui's OpenGL backend did not start; the interface is not drawn");
        return nullptr;
    }
    return layer;
}

ImGuiLayer::ImGuiLayer(SDL_Window* window, ImGuiContext* context) : window_(window), context_(context) {}

ImGuiLayer::~ImGuiLayer() {
    // Teardown reverses Create: an open frame is ended, then the renderer goes, then the platform
    // backend, and last the context that both depend on.
    ImGui::SetCurrentContext(context_);
    if (frameStarted_) ImGui::EndFrame();
    // The GL objects go while the caller's context is still current.
    if (rendererReady_) ImGui_ImplOpenGL3_Shutdown();
    if (platformReady_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

bool ImGuiLayer::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    std::error_code ec;
    if (std::filesystem::is_regular_file(kFontPath, ec)) {
        ImFontConfig small;
        // Small text gains from doubled horizontal sampling when glyphs fall between pixels; at
        // the large size it would mostly cost atlas space.
        small.OversampleH = 2;
        small.OversampleV = 1;
        // ImGui keeps the pointer to the glyph ranges until the atlas is built, so that array must
        // outlive this call.
        small_ = io.Fonts->AddFontFromFileTTF(kFontPath, kSmallFontPixels, &small, kGlyphRanges);
        ImFontConfig large;
        large.OversampleH = 1;
        large.OversampleV = 1;
        large_ = io.Fonts->AddFontFromFileTTF(kFontPath, kLargeFontPixels, &large, kGlyphRanges);
    }
    // One missing size drops both: Clear also discards a font that did load, so both pointers must
    // be set anew.
    if (!small_ || !large_) {
        Log::Warning(std::string("UI: font ") + kFontPath + " not found (package fonts-dejavu-core); using ImGui's built-in font");
        io.Fonts->Clear();
        small_ = large_ = io.Fonts->AddFontDefault();
        return false;
    }
    io.FontDefault = small_;
    return true;
}

// Window coordinates, the units of SDL's mouse events, which can differ from drawable pixels on a
// high-density display.
Vec2 ImGuiLayer::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void ImGuiLayer::NewFrame() {
    ImGui::SetCurrentContext(context_);
    // A repeated call within a frame does nothing, so Draw can follow an earlier NewFrame. The
    // backends go before ImGui::NewFrame because they supply its display size and input.
    if (frameStarted_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    frameStarted_ = true;
}

void ImGuiLayer::Draw(World& world, int drawableWidth, int drawableHeight) {
    NewFrame();
    Vec2 screen = ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) screen = {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
    // The ImGui frame stays open on this path; Render or the destructor closes it.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;   // minimised
    UpdateHover(world);
    // The background list lies beneath ImGui's own windows, so those cover the game's interface.
    painter_.Begin(ImGui::GetBackgroundDrawList(), small_, large_, screen);
    // Null while the ring is hidden, so the keyboard's way into a text field below works only
    // while it shows; a pointer tap goes through OnRelease.
    Selectable* focus = UiFocus::ringVisible() ? UiFocus::Current() : nullptr;
    painter_.SetFocus(focus ? focus->gameObject() : nullptr);
    // A name field pressed from the keyboard: the keys now type into it.
    if (auto* field = dynamic_cast<InputField*>(focus); field && field->isFocused() && focused_.get() != field) {
        focused_ = field;
        SDL_StartTextInput();
    }
    walker_.Walk(world, screen, painter_);
    // Comes after the walk so that no widget paints over the ring.
    painter_.DrawFocusRing();
}

void ImGuiLayer::Render() {
    ImGui::SetCurrentContext(context_);
    if (!frameStarted_) return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    frameStarted_ = false;
}

// Runs a whole frame early, because the OpenGL backend creates its shaders and font texture on its
// first one and would otherwise delay the first visible frame. The shapes have zero alpha, so
// nothing shows. With a frame already open it does nothing, as Render would end that frame too
// soon.
void ImGuiLayer::WarmUp() {
    ImGui::SetCurrentContext(context_);
    if (frameStarted_) return;
    NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(4.0f, 4.0f), IM_COL32(0, 0, 0, 0));
    list->AddText(small_, kSmallFontPixels, ImVec2(0.0f, 0.0f), IM_COL32(0, 0, 0, 0), "W");
    Render();
}

// Returns true when the interface has taken the event. ImGui's backend is shown each event first,
// whatever the result.
bool ImGuiLayer::ProcessEvent(const SDL_Event& e) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        UiFocus::HideRing();   // mouse players never see the keyboard's ring
        if (e.button.button != SDL_BUTTON_LEFT) return false;   // the right button is the horn
        const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
        lastPointer_ = {x, y};
        pointerSeen_ = true;
        // No widget is recorded for this press, so its drag and release are swallowed without
        // reaching the game's interface.
        if (ImGui::GetIO().WantCaptureMouse) return pressTaken_ = true;   // an ImGui window is on top
        if (InputSystem::Instance().WheelAreaContains(x, y)) return false;
        OnPress(x, y);
        return pressTaken_;
    }
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        return OnRelease(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    case SDL_MOUSEMOTION:
        UiFocus::HideRing();
        lastPointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        pointerSeen_ = true;
        // A drag that began outside the interface stays outside it, even when it passes over a
        // widget.
        if (!pressTaken_) return false;
        OnDrag(lastPointer_.x, lastPointer_.y);
        return true;
    case SDL_MOUSEWHEEL: return OnWheel(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
    case SDL_TEXTINPUT:
    case SDL_KEYDOWN:
    case SDL_KEYUP: return OnKey(e);
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressTaken_) {
            // The release will happen in another window; let go now, without a click.
            if (GameObject* g = pressed_.get()) PointerEvents::Up(*g);
            pressed_.reset();
            slider_.reset();
            scroll_.reset();
            scrolling_ = false;
            pressTaken_ = false;
        }
        return false;
    default: return false;
    }
}

void ImGuiLayer::OnPress(float x, float y) {
    pressTaken_ = false;
    World* world = World::Current();
    if (!world) return;
    const UiRaycaster::Hit hit = raycaster_.Cast(*world, ScreenSize(), {x, y});
    if (!hit.graphic) {
        Unfocus();
        return;   // the road
    }
    pressTaken_ = true;
    pressAt_ = dragFrom_ = {x, y};
    scrolling_ = false;
    // Pressing anything but the field being edited ends the editing before the new press is
    // delivered.
    if (InputField* f = focused_.get(); f && (!hit.handler || hit.handler != f->gameObject())) Unfocus();
    if (!hit.handler) return;   // a panel that takes no input keeps the tap off the road
    pressed_ = hit.handler;
    PointerEvents::Down(*hit.graphic);
    // Read back from pressed_ because the Down handler may have removed or deactivated the object.
    GameObject* handler = pressed_.get();
    if (!handler || !handler->activeInHierarchy()) return;
    slider_ = handler->GetComponent<Slider>();
    // A slider jumps to the pressed point at once. Since scroll_ is set only for other handlers,
    // dragging a slider never scrolls the row around it.
    if (Slider* s = slider_.get()) DragSlider(*s, x);
    else scroll_ = handler->GetComponentInParent<ScrollRect>();
}

bool ImGuiLayer::OnRelease(float x, float y) {
    if (!pressTaken_) return false;
    pressTaken_ = false;
    // The press is copied and its state cleared before Up and Click run, so their handlers find no
    // press in progress.
    Ref<GameObject> held = pressed_;
    const bool wasScrolling = scrolling_;
    pressed_.reset();
    slider_.reset();
    scroll_.reset();
    scrolling_ = false;
    if (!held || wasScrolling) return true;   // a scroll already let go of the press
    PointerEvents::Up(*held);
    World* world = World::Current();
    // The Up handler may have removed the object or ended the world, so both are tested before the
    // second cast.
    if (!held || !world) return true;
    // A tap counts only when the finger comes up over what it went down on.
    if (raycaster_.Cast(*world, ScreenSize(), {x, y}).handler != held.get()) return true;
    PointerEvents::Click(*held);
    if (!held) return true;
    if (InputField* f = held->GetComponent<InputField>(); f && f->isFocused()) {
        focused_ = f;
        // Text input has to be on for SDL to send the SDL_TEXTINPUT events that OnKey types from.
        SDL_StartTextInput();
    }
    return true;
}

void ImGuiLayer::DragSlider(Slider& slider, float x) {
    Rect r;
    if (!UiWalker::ScreenRect(*slider.gameObject(), ScreenSize(), r) || r.width <= 0.0f) return;
    // With the track at x 200 and 400 wide, a pointer at 300 gives 0.25; beyond either end the
    // value stays at 0 or 1.
    slider.DragTo(Mathf::Clamp01((x - r.x) / r.width));
}

void ImGuiLayer::OnDrag(float x, float y) {
    if (Slider* s = slider_.get()) {
        DragSlider(*s, x);
        return;
    }
    ScrollRect* scroll = scroll_.get();
    if (!scroll) return;
    if (!scrolling_) {
        // Returning here leaves dragFrom_ at the press point, so the first scroll step includes
        // the distance covered below the threshold.
        if (glm::length(Vec2(x, y) - pressAt_) < kDragThreshold) return;
        // Moving a finger that went down on a card scrolls the row instead of pressing the card.
        scrolling_ = true;
        if (GameObject* g = pressed_.get()) PointerEvents::Up(*g);
    }
    Canvas* canvas = UiWalker::RootCanvas(*scroll->gameObject());
    const Vec2 screen = ScreenSize();
    const float scale = canvas ? UiViewport::Fit(canvas->size(), screen.x, screen.y).scale : 1.0f;
    // Pointer movement is in window units and scrolling in canvas units: at a scale of 0.5, 30
    // across becomes 60. The vertical sign flips because window y grows downwards.
    if (scale > 0.0f) scroll->ScrollBy({(x - dragFrom_.x) / scale, -(y - dragFrom_.y) / scale});
    dragFrom_ = {x, y};
}

// Scrolls whatever lies under the last known pointer position, so it does nothing until a button
// or motion event has supplied one. False leaves the wheel to the game.
bool ImGuiLayer::OnWheel(float dx, float dy) {
    World* world = World::Current();
    if (!world || !pointerSeen_) return false;
    const UiRaycaster::Hit hit = raycaster_.Cast(*world, ScreenSize(), lastPointer_);
    if (!hit.graphic) return false;
    ScrollRect* scroll = hit.graphic->GetComponentInParent<ScrollRect>();
    if (!scroll) return false;
    // A row that only scrolls sideways takes the ordinary wheel too.
    if (scroll->horizontal && !scroll->vertical) scroll->ScrollBy({(dy + dx) * kWheelStep, 0.0f});
    else scroll->ScrollBy({dx * kWheelStep, -dy * kWheelStep});
    return true;
}

bool ImGuiLayer::OnKey(const SDL_Event& e) {
    InputField* f = focused_.get();
    if (!f || !f->isFocused()) {
        // The field is gone or no longer being edited, so the key is left to the game.
        focused_.reset();
        return false;
    }
    // One keystroke can bring both a key-down and a text event. Characters are taken from the text
    // event alone, which already reflects the keyboard layout; key-down handles just the editing
    // keys.
    if (e.type == SDL_TEXTINPUT) {
        f->TypeText(e.text.text);
    } else if (e.type == SDL_KEYDOWN) {
        switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE: f->Backspace(); break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE: Unfocus(); break;
        default: break;
        }
    }
    return true;   // keys typed into a name never steer the bus
}

void ImGuiLayer::Unfocus() {
    if (InputField* f = focused_.get()) {
        f->DeactivateInputField();
        SDL_StopTextInput();
    }
    focused_.reset();
}

// Casts again on each Draw, since widgets can move or appear under a pointer that is standing
// still.
void ImGuiLayer::UpdateHover(World& world) {
    if (!pointerSeen_) return;
    const UiRaycaster::Hit hit = raycaster_.Cast(world, ScreenSize(), lastPointer_);
    // A press the interface took counts even after the pointer slides off its widget, for as long
    // as it is held.
    InputSystem::Instance().SetPointerOverInterface(hit.graphic != nullptr || pressTaken_);
    // Hover stays as it was during a press; Exit and Enter catch up on the first Draw after the
    // release.
    if (pressTaken_) return;
    GameObject* now = hit.handler;
    GameObject* before = hovered_.get();
    if (now == before) return;
    if (before) PointerEvents::Exit(*before);
    if (now) PointerEvents::Enter(*now);
    hovered_ = now;
}

} // namespace engine
