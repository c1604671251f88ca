#include "engine/ui/UiFocus.h"

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/UiWalker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

constexpr float kSidePenalty = 2.0f;    // per pixel off the line of the move
constexpr float kMinAlong = 0.5f;       // pixels: less is the same row or column
constexpr float kSliderSteps = 10.0f;   // a key moves a slider a tenth of its range

struct Candidate {
    Selectable* widget = nullptr;
    Vec2 centre{0.0f};    // screen, y down
    float height = 0.0f;  // screen
    int drawn = 0;        // drawing order: higher lies on top
};

// The live widgets of one walk, in drawing order.
class Collector : public UiVisitor {
public:
    std::vector<Candidate>* out = nullptr;

    void Visit(const UiNode& n) override {
        auto* s = n.object->GetComponent<Selectable>();
        if (!s || !s->IsInteractable()) return;
        const float height = std::fabs(n.rect.height * n.view.scale * n.map.ScaleY());
        out->push_back({s, n.ToScreen(n.rect.center()), height, static_cast<int>(out->size())});
    }
};

struct FocusState {
    Ref<Selectable> current;
    bool ringVisible = false;
    // Scratch kept between calls so a key press does not allocate.
    UiWalker walker;
    UiRaycaster raycaster;
    Collector collector;
    std::vector<Candidate> candidates;
};

// The running engine's focus; a new engine starts with nothing focused.
EngineState<FocusState> g_focus;

Vec2 ScreenSize() {
    // Layout and hits scale together, so the engine's screen serves whatever the window's size.
    if (Screen::width > 0 && Screen::height > 0)
        return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return Canvas::kLandscape;
}

// Rows top to bottom, each left to right; a centre within half a widget's height of its row's
// first centre shares the row, so a slightly taller neighbour does not start a row of its own.
void SortReadingOrder(std::vector<Candidate>& c) {
    const auto higher = [](const Candidate& a, const Candidate& b) { return a.centre.y < b.centre.y; };
    const auto lefter = [](const Candidate& a, const Candidate& b) { return a.centre.x < b.centre.x; };
    std::stable_sort(c.begin(), c.end(), higher);
    for (auto row = c.begin(); row != c.end();) {
        auto end = row + 1;
        while (end != c.end() && end->centre.y - row->centre.y <= 0.5f * row->height) ++end;
        std::stable_sort(row, end, lefter);
        row = end;
    }
}

// Every widget that can take the focus now, in reading order.
std::vector<Candidate>& Gather() {
    FocusState& f = *g_focus;
    f.candidates.clear();
    World* world = World::Current();
    if (!world) return f.candidates;
    const Vec2 screen = ScreenSize();
    f.collector.out = &f.candidates;
    f.walker.Walk(*world, screen, f.collector);
    // Only what a pointer at its centre would press: nothing on top, not clipped out of view.
    std::erase_if(f.candidates, [&](const Candidate& c) {
        return f.raycaster.Cast(*world, screen, c.centre).handler != c.widget->gameObject();
    });
    SortReadingOrder(f.candidates);
    return f.candidates;
}

// Where s stands in c; c.size() when it is not there.
std::size_t IndexOf(const std::vector<Candidate>& c, const Selectable* s) {
    std::size_t i = 0;
    while (i < c.size() && (!s || c[i].widget != s)) ++i;
    return s ? i : c.size();
}

// The nearest candidate whose centre lies within 45 degrees of dir from `from`, or null.
const Candidate* Nearest(const std::vector<Candidate>& c, const Candidate& from, const Vec2& dir) {
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& to : c) {
        const Vec2 d = to.centre - from.centre;
        const float along = glm::dot(d, dir);
        const float side = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along < kMinAlong || side > along) continue;
        const float score = glm::length(d) + kSidePenalty * side;
        if (score < bestScore) {
            bestScore = score;
            best = &to;
        }
    }
    return best;
}

// A tenth of the range to the right (+1) or left (-1), at least one whole step when the
// slider keeps whole numbers. True when the value moved.
bool Step(Slider& slider, float direction) {
    const float span = std::fabs(slider.maxValue() - slider.minValue());
    if (!(span > 0.0f)) return false;
    float step = span / kSliderSteps;
    if (slider.wholeNumbers()) step = std::max(1.0f, std::round(step));
    const float before = slider.value();
    slider.DragTo(slider.normalizedValue() + direction * step / span);
    return slider.value() != before;
}

// The player's tap: down, up and click, as UiInput and the window deliver them.
bool Tap(Selectable& s) {
    GameObject& g = *s.gameObject();
    PointerEvents::Down(g);
    PointerEvents::Up(g);
    return PointerEvents::Click(g) != nullptr;   // a listener may have hidden it on the way
}

bool Back(const std::vector<Candidate>& c) {
    const Candidate* top = nullptr;
    for (const Candidate& x : c)
        if (x.widget->cancelsPanel && (!top || x.drawn > top->drawn)) top = &x;
    return top && Tap(*top->widget);
}

Vec2 Direction(UiNavigation step) {
    switch (step) {
    case UiNavigation::Up: return {0.0f, -1.0f};
    case UiNavigation::Down: return {0.0f, 1.0f};
    case UiNavigation::Left: return {-1.0f, 0.0f};
    case UiNavigation::Right: return {1.0f, 0.0f};
    default: return {0.0f, 0.0f};
    }
}

// Tab runs last, as a step after any other key of the frame.
constexpr UiNavigation kOrder[] = {UiNavigation::Up,    UiNavigation::Down,  UiNavigation::Left,
                                   UiNavigation::Right, UiNavigation::Press, UiNavigation::Back,
                                   UiNavigation::Next};

} // namespace

bool UiFocus::Navigate(UiNavigation step) {
    FocusState& f = *g_focus;
    std::vector<Candidate>& c = Gather();
    if (step == UiNavigation::Back) return Back(c);
    if (c.empty()) return false;
    const std::size_t n = c.size(), at = IndexOf(c, f.current.get());
    if (at == n || !f.ringVisible) {
        if (at == n) f.current = c.front().widget;
        f.ringVisible = true;
        return true;
    }
    Selectable& focused = *c[at].widget;
    switch (step) {
    case UiNavigation::Next: f.current = c[(at + 1) % n].widget; return true;
    case UiNavigation::Previous: f.current = c[(at + n - 1) % n].widget; return true;
    case UiNavigation::Press: return Tap(focused);
    case UiNavigation::Left:
    case UiNavigation::Right:
        if (auto* slider = dynamic_cast<Slider*>(&focused))
            return Step(*slider, step == UiNavigation::Right ? 1.0f : -1.0f);
        [[fallthrough]];
    default:
        if (const Candidate* to = Nearest(c, c[at], Direction(step))) {
            f.current = to->widget;
            return true;
        }
        return false;
    }
}

UiFocus::FrameResult UiFocus::HandleInput(const InputState& input) {
    FrameResult r;
    auto run = [&](UiNavigation step) {
        const bool did = Navigate(step);
        r.used = r.used || did;
        if (step == UiNavigation::Back && !did) r.backUnclaimed = true;
    };
    const bool shift = input.KeyHeld(SDL_SCANCODE_LSHIFT) || input.KeyHeld(SDL_SCANCODE_RSHIFT);
    for (UiNavigation step : kOrder) {
        bool pressed = false;
        for (const MenuKey& k : MenuKeys()) pressed = pressed || (k.step == step && input.KeyPressed(k.key));
        for (const MenuPadButton& p : MenuPadButtons())
            pressed = pressed || (p.step == step && input.PadPressed(p.button));
        if (pressed) run(step == UiNavigation::Next && shift ? UiNavigation::Previous : step);
    }
    return r;
}

Selectable* UiFocus::Current() {
    Selectable* s = g_focus->current.get();
    if (!s || !s->IsInteractable()) return nullptr;
    const std::vector<Candidate>& c = Gather();
    return IndexOf(c, s) < c.size() ? s : nullptr;
}

bool UiFocus::Reachable(const Selectable& widget) {
    if (!widget.IsInteractable()) return false;
    const std::vector<Candidate>& c = Gather();
    return IndexOf(c, &widget) < c.size();
}

void UiFocus::Clear() {
    g_focus->current.reset();
    g_focus->ringVisible = false;
}

bool UiFocus::ringVisible() { return g_focus->ringVisible; }

void UiFocus::HideRing() { g_focus->ringVisible = false; }

} // namespace engine
