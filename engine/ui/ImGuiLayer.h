#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/UiWalker.h"

#include <SDL.h>

#include <memory>

struct ImGuiContext;
struct ImFont;

namespace engine {

class GameObject;
class InputField;
class ScrollRect;
class Slider;
class World;

// The interface of a windowed run, drawn by Dear ImGui over the 3D picture, and the pointer's
// way into the widgets.
//
// Per frame: ProcessEvent for each SDL event (hand the event to the InputSystem only when it
// returns false), NewFrame, then after the scene is rendered Draw and Render. Draw walks every
// active root canvas of the loaded scenes in sort order and draws its widgets from their state,
// each canvas fitted to the window with its proportions kept (letterboxed), in DejaVu Sans.
//
// The pointer: a left press on a widget goes to PointerEvents (down now, up and click on
// release over the same widget), drags a slider or a scroll view; a press on a panel that
// takes no input is swallowed; a press over nothing, or on the on-screen steering wheel, is
// left to the InputSystem (a tap on the road). While an input field has the focus, keys and
// typed text go to it. The widget holding the keyboard's focus (UiFocus) wears a ring while
// the ring shows; moving or pressing the mouse hides it.
class ImGuiLayer {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kDragThreshold = 12.0f;   // pixels before a press in a scroll view scrolls

    // Null, with a logged reason, when ImGui cannot start on this window and context.
    static std::unique_ptr<ImGuiLayer> Create(SDL_Window* window, void* glContext);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // True when the interface took the event.
    bool ProcessEvent(const SDL_Event& e);
    void NewFrame();
    void Draw(World& world, int drawableWidth, int drawableHeight);
    void Render();
    // One frame of a see-through glyph: ImGui's GL backend builds its program and font texture
    // at its first frame, and the driver its code at the first draw, so that is not the game's.
    void WarmUp();

    // The window size the interface lays out in (window coordinates, as SDL's mouse events).
    Vec2 ScreenSize() const;

private:
    ImGuiLayer(SDL_Window* window, ImGuiContext* context);
    bool LoadFonts();
    void OnPress(float x, float y);
    bool OnRelease(float x, float y);
    void OnDrag(float x, float y);
    bool OnWheel(float dx, float dy);
    bool OnKey(const SDL_Event& e);
    void UpdateHover(World& world);
    void DragSlider(Slider& slider, float x);
    void Unfocus();

    SDL_Window* window_;
    ImGuiContext* context_;
    ImFont* small_ = nullptr;
    ImFont* large_ = nullptr;
    bool frameStarted_ = false;
    bool platformReady_ = false;
    bool rendererReady_ = false;

    UiWalker walker_;
    UiPainter painter_;
    UiRaycaster raycaster_;

    // The press in progress, when the interface took it.
    bool pressTaken_ = false;
    Ref<GameObject> pressed_;
    Ref<Slider> slider_;
    Ref<ScrollRect> scroll_;
    bool scrolling_ = false;
    Vec2 pressAt_{0.0f};
    Vec2 dragFrom_{0.0f};
    Vec2 lastPointer_{-1.0f};
    bool pointerSeen_ = false;
    Ref<GameObject> hovered_;
    Ref<InputField> focused_;
};

} // namespace engine
