/*
 * Opens each view of the play scene, puts it through four window shapes and checks the geometry of
 * what is drawn. A Layout is a snapshot: Drawing records every visited object's box and its place
 * in the drawing order, then Layer descends from the canvas and sorts what it finds into backdrops
 * and elements, which Check compares. A frame has to run after a change of shape and before the
 * Layout is built, or it shows the old arrangement. The last test turns the canvas itself upright
 * and checks that a tap where a button is drawn reaches it.
 */
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/ui/UiViewport.h"
#include "engine/ui/UiWalker.h"
#include "game/core/SaveData.h"
#include "game/gameplay/Zarn_GameController.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SceneCatalog.h"
#include "scenes/UiParts.h"
#include "scenes/gameplay/GamePlaySceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The play interface at the window shapes players have: every drawn widget inside the window, no
// two of its elements over each other, and no panel showing another panel's widgets through it.

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UiInput;
using engine::Vec2;
using game::Zarn_GameController;

struct Shape {
    const char* name;
    int width, height;
    engine::ScreenOrientation orientation;
};
// Width and height give the named ratio, as 2520 / 1080 = 2.33 = 21 / 9. The orientation goes with
// the size and is set together with it.
constexpr Shape kShapes[] = {
    {"16:9", 1920, 1080, engine::ScreenOrientation::Landscape},
    {"4:3", 1024, 768, engine::ScreenOrientation::Landscape},
    {"21:9", 2520, 1080, engine::ScreenOrientation::Landscape},
    {"portrait", 1080, 1920, engine::ScreenOrientation::Portrait},
};

constexpr float kSlack = 0.5f;   // canvas units: edges that touch do not overlap

// The slack is granted on every side: an edge 0.4 past the outer box still counts as inside, one
// 0.6 past it does not.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}
// The shared span must exceed the slack on both axes. Spans 0 to 100 and 100 to 200 share 0 and do
// not overlap; 0 to 100 and 99 to 199 share 1 and do. Boxes that lie apart give a negative span.
bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin()) > kSlack &&
           std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin()) > kSlack;
}
// The smallest upright box round both, including any gap between them.
Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}
// The climb starts at the object itself, so an object counts as within itself.
bool Within(const GameObject& object, const GameObject& ancestor) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (t->gameObject() == &ancestor) return true;
    return false;
}

// Where the walker draws each object, turns and scales included, in canvas units.
class Drawing : public engine::UiVisitor {
public:
    // The upright box round the object as drawn, and its place in the walk; a higher order is
    // drawn later and lies on top.
    struct Node {
        Rect rect;
        int order = 0;
    };
    // Objects the walker did not visit have no entry, which is how Layout knows to leave them out.
    std::map<const GameObject*, Node> nodes;

    void Visit(const engine::UiNode& n) override {
        // All four corners are needed because an object may be turned. For a square from -1 to 1
        // turned by 45 degrees, the min and max corners both land on x 0 and would give a box
        // without width; the other two supply the -1.41 and 1.41.
        const Vec2 corners[4] = {n.map.Apply(n.rect.min()), n.map.Apply(n.rect.max()),
                                 n.map.Apply({n.rect.xMin(), n.rect.yMax()}), n.map.Apply({n.rect.xMax(), n.rect.yMin()})};
        Vec2 lo = corners[0], hi = corners[0];
        for (const Vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        // The right side of an assignment is evaluated first, so the size is read before the new
        // entry exists: the first object gets 0, the next 1.
        nodes[n.object] = {{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, static_cast<int>(nodes.size())};
    }
};

// True if the object carries at least one graphic that is visible. The walk also visits objects
// that draw nothing, such as plain containers.
bool Drawn(const GameObject& g) {
    for (const auto& c : g.components())
        if (auto* graphic = dynamic_cast<const engine::Graphic*>(c.get()); graphic && graphic->isVisible()) return true;
    return false;
}

// The interface as the player sees it. Layers (the HUD, the controls, a panel, a panel's content
// box) fill their parent or fit themselves in it; their other children are the elements: a
// button, a label, a dial with its needle, a picture with its frame, each taken whole.
struct Layout {
    // The box covers the object with everything it draws beneath it, while the order is that of
    // the object itself.
    struct Element {
        const GameObject* object;
        const GameObject* panel;   // the nearest panel above, null for the HUD
        Rect rect;
        int order;
    };
    // A layer that has a graphic of its own. Its children are then counted as that panel's
    // widgets.
    struct Backdrop {
        const GameObject* panel;
        Rect rect;
        int order;
        bool opaque;
    };
    Rect canvas;
    // Every visible graphic one by one, including the parts inside an element. These are held
    // against the window's edge, while overlaps are judged between whole elements.
    std::vector<std::pair<const GameObject*, Rect>> graphics;
    std::vector<Element> elements;
    std::vector<Backdrop> backdrops;

    // The walk comes first because Layer looks up each object in its result. The canvas object
    // must exist, and its rect is in the same units as the recorded boxes.
    explicit Layout(engine::World& world) {
        engine::UiWalker walker;
        walker.Walk(world, {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)}, drawing_);
        GameObject* root = UiInput::Find("GameplayCanvas");
        canvas = root->GetComponent<engine::Canvas>()->rect();
        Layer(*root, nullptr);
    }

    // A layer has a FitInside component, or anchors from 0 to 1 with no extra size, so that it
    // fills its parent exactly. A widget set up that way would be treated as a layer too, and its
    // children judged one by one.
    static bool IsLayer(const GameObject& g) {
        auto* rt = g.GetComponent<engine::RectTransform>();
        return g.GetComponent<scenes::ui::FitInside>() ||
               (rt && rt->anchorMin == Vec2(0.0f) && rt->anchorMax == Vec2(1.0f) && rt->sizeDelta == Vec2(0.0f));
    }
    // Covered: an opaque backdrop drawn later lies over it.
    bool Covered(const Element& e) const {
        // A panel does not cover its own widgets, hence the Within test. The element has to lie
        // wholly inside the backdrop; if a part sticks out it still counts as seen and is checked
        // against the rest.
        for (const Backdrop& b : backdrops)
            if (b.opaque && b.order > e.order && !Within(*e.object, *b.panel) && Inside(e.rect, b.rect)) return true;
        return false;
    }
    static std::string Name(const Element& e) {
        return e.object->name + " (" + (e.panel ? e.panel->name : std::string("HUD")) + ")";
    }

private:
    Drawing drawing_;

    bool Drawn(const GameObject& g, Rect& rect, int& order) const {
        auto it = drawing_.nodes.find(&g);
        // The :: is needed because this member hides the free function of the same name. On false,
        // rect and order are left untouched.
        if (it == drawing_.nodes.end() || !::Drawn(g)) return false;
        rect = it->second.rect;
        order = it->second.order;
        return true;
    }
    // The union of what the object and everything under it draws.
    bool Extent(const GameObject& g, Rect& rect) {
        // Tells "nothing drawn yet" from a real box. Uniting with an empty Rect at the origin
        // would stretch a child at 100 to 150 into a box from 0 to 150. The caller may use rect
        // only when the result is true.
        bool any = false;
        Rect own;
        int order = 0;
        if (Drawn(g, own, order)) {
            graphics.emplace_back(&g, own);
            rect = own;
            any = true;
        }
        for (const engine::Transform* child : g.transform().children()) {
            Rect r;
            // The active test comes first, so nothing under a switched-off child is measured or
            // added to the graphics.
            if (!child->gameObject()->activeSelf() || !Extent(*child->gameObject(), r)) continue;
            rect = any ? Union(rect, r) : r;
            any = true;
        }
        return any;
    }
    // Recurses through layers and stops at elements, which Extent then takes whole. panel is the
    // nearest layer above that has a backdrop, or null while there is none.
    void Layer(const GameObject& layer, const GameObject* panel) {
        for (const engine::Transform* child : layer.transform().children()) {
            const GameObject& g = *child->gameObject();
            if (!g.activeSelf()) continue;
            auto it = drawing_.nodes.find(&g);
            // Not visited means not drawn, so the whole branch is left out.
            if (it == drawing_.nodes.end()) continue;
            if (IsLayer(g)) {
                Rect rect;
                int order = 0;
                const bool backdrop = Drawn(g, rect, order);
                if (backdrop) {
                    graphics.emplace_back(&g, rect);
                    // The opacity is read from the Image, so a layer that draws something must do
                    // it with one. The limit of 0.999 leaves room for rounding in the alpha value.
                    backdrops.push_back({&g, rect, order, g.GetComponent<engine::Image>()->color.w >= 0.999f});
                }
                // A layer without a graphic passes on the panel it was given, so its children
                // still belong to the one further up.
                Layer(g, backdrop ? &g : panel);
                continue;
            }
            Rect rect;
            // An element that draws nothing, itself or below, has no box and is not listed.
            if (Extent(g, rect)) elements.push_back({&g, panel, rect, it->second.order});
        }
    }
};

void Check(const Layout& layout) {
    // Covers every graphic, even one hidden under a panel: being covered does not excuse a widget
    // from fitting the window.
    for (const auto& [object, rect] : layout.graphics)
        EXPECT_TRUE(Inside(rect, layout.canvas))
            << object->name << " runs off the window: (" << rect.x << ", " << rect.y << ") " << rect.width << "x"
            << rect.height << " in a " << layout.canvas.width << "x" << layout.canvas.height << " canvas";

    // Elements under an opaque backdrop are dropped, since the player cannot see them clash with
    // the panel on top. The pointers lead into the layout's own list, which does not change here.
    std::vector<const Layout::Element*> seen;
    for (const Layout::Element& e : layout.elements)
        if (!layout.Covered(e)) seen.push_back(&e);
    // Starting j after i compares each pair once and no element with itself.
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_FALSE(Overlap(seen[i]->rect, seen[j]->rect))
                << Layout::Name(*seen[i]) << " overlaps " << Layout::Name(*seen[j]);

    // A panel over another panel covers it with an opaque backdrop, or the one beneath is hidden.
    for (const Layout::Backdrop& top : layout.backdrops)
        for (const Layout::Element* e : seen)
            if (e->panel && e->order < top.order && !Within(*e->object, *top.panel))
                ADD_FAILURE() << Layout::Name(*e) << " shows through " << top.panel->name;
}

using GamePlayLayout = testing_support::GamePlaySceneFixture;

TEST_F(GamePlayLayout, EveryViewFitsEveryWindowShape) {
    struct View {
        const char* name;
        bool chase;
        std::function<void(Zarn_GameController&, engine::HeadlessRunner&)> open;
    };
    // An ASSERT inside a lambda leaves only the lambda, so the loop below asks HasFatalFailure
    // after opening a view.
    const auto revive = [](Zarn_GameController& c, engine::HeadlessRunner& run) {
        // The offer as a crash opens it when a video is there to watch.
        c.isTrafficHit = true;
        engine::Time::timeScale = 0.0f;
        c.timerPaused = true;
        c.StartSequence(c.DelayRevivePanel());
        ASSERT_TRUE(run.RunUntil([&] { return c.reviveInterstitialPanel->activeSelf(); }, 2.0));
    };
    // Each entry starts from a fresh scene, so a nested view clicks its way down from the pause
    // button.
    const View views[] = {
        {"HUD with the steering buttons", false, [](Zarn_GameController& c, auto&) { c.SelectControls(0); }},
        {"HUD with the wheel", false, [](Zarn_GameController& c, auto&) { c.SelectControls(1); }},
        {"HUD of a chase run with its notices", true,
         [](Zarn_GameController& c, auto&) {
             c.chaseText->SetActive(true);
             c.safeText->text = "SAFE FOR 3";
             c.safeText->gameObject()->SetActive(true);
         }},
        {"pause", false, [](Zarn_GameController&, auto&) { ASSERT_TRUE(UiInput::Click("PauseBtn")); }},
        {"settings", false,
         [](Zarn_GameController&, auto&) {
             ASSERT_TRUE(UiInput::Click("PauseBtn"));
             ASSERT_TRUE(UiInput::Click("SettingsBtn"));
         }},
        {"desktop settings", false,
         [](Zarn_GameController&, auto&) {
             ASSERT_TRUE(UiInput::Click("PauseBtn"));
             ASSERT_TRUE(UiInput::Click("SettingsBtn"));
             ASSERT_TRUE(UiInput::Click("DesktopSettingsBtn"));
         }},
        {"key list", false,
         [](Zarn_GameController&, auto&) {
             ASSERT_TRUE(UiInput::Click("PauseBtn"));
             ASSERT_TRUE(UiInput::Click("SettingsBtn"));
             ASSERT_TRUE(UiInput::Click("DesktopSettingsBtn"));
             ASSERT_TRUE(UiInput::Click("KeyBindingsBtn"));
         }},
        {"result", false,
         [](Zarn_GameController& c, engine::HeadlessRunner& run) {
             c.ShowReviveScreen();   // a crash with no video to revive by
             ASSERT_TRUE(run.RunUntil([&] { return c.gameplay_UI.levelCompletePanel->activeSelf(); }, 3.0));
         }},
        {"revive offer with its notice", false,
         [&](Zarn_GameController& c, engine::HeadlessRunner& run) {
             revive(c, run);
             // Without coins the revive cannot be paid for, which brings up the notice this view
             // is about.
             game::SaveData::Instance().Coins = 0;
             ASSERT_TRUE(UiInput::Click("ReviveCoinsBtn"));
             ASSERT_TRUE(c.notEnoughCoins->activeSelf());
         }},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        // Written before the scene starts, and also as 0, so that the chase view does not leave
        // the setting on for the views after it.
        engine::Prefs::SetInt("PoliceChase", view.chase ? 1 : 0);
        // The scene is started again for every view so that no panel stays open from the last one.
        // The controller has to be fetched after this, as it belongs to the new scene.
        ASSERT_NE(Start(), nullptr);
        runner.RunFor(1.0);   // past the start curtain
        Zarn_GameController& c = *Controller();
        view.open(c, runner);
        // The view did not open, so measuring it would only add misleading failures.
        if (testing::Test::HasFatalFailure()) return;
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            engine::Screen::width = shape.width;
            engine::Screen::height = shape.height;
            engine::Screen::orientation = shape.orientation;
            runner.RunFrames(1);   // panels fit themselves to the new shape
            Check(Layout(runner.world()));
        }
        // Screen is shared state and the last shape is portrait; the next view has to start from
        // the landscape size again.
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        engine::Screen::orientation = engine::ScreenOrientation::Landscape;
    }
}

} // namespace

namespace {

// A canvas laid out upright is narrower than the settings' content: the panel shrinks to fit,
// centred, and its buttons still take the taps where they are drawn.
TEST_F(GamePlayLayout, APanelWiderThanItsCanvasScalesDownToFit) {
    ASSERT_NE(Start(), nullptr);
    runner.RunFor(1.0);
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    engine::Screen::orientation = engine::ScreenOrientation::Portrait;
    // This turns the canvas itself upright, which the portrait shape in the test above does not
    // do. The canvas is then 1080 units wide.
    UiInput::Find("GameplayCanvas")->GetComponent<engine::Canvas>()->portrait = true;
    ASSERT_TRUE(UiInput::Click("PauseBtn"));
    ASSERT_TRUE(UiInput::Click("SettingsBtn"));
    runner.RunFrames(1);

    const GameObject* box = UiInput::Find("SettingsPanelBox");
    ASSERT_NE(box, nullptr);
    // The content is 1400 wide on a canvas of 1080, so it shrinks to 1080 / 1400, about 0.771.
    EXPECT_NEAR(box->transform().localScale.x, 1080.0f / 1400.0f, 1e-3f);
    // One factor for both axes, so the panel keeps its proportions.
    EXPECT_EQ(box->transform().localScale.x, box->transform().localScale.y);
    Check(Layout(runner.world()));

    // Built again and kept, because the button's drawn box is looked up in it below.
    const Layout layout(runner.world());
    // The box found here is the one after shrinking, not the size the button was laid out with.
    const auto close = std::find_if(layout.elements.begin(), layout.elements.end(),
                                    [](const Layout::Element& e) { return e.object->name == "CloseSettingsBtn"; });
    ASSERT_NE(close, layout.elements.end());
    engine::UiRaycaster raycaster;
    const engine::UiViewport view = engine::UiViewport::Fit(layout.canvas.size(), 1080.0f, 1920.0f);
    // Turns the button's centre from canvas units into window pixels, the units the raycaster is
    // given. If drawing and hit testing scaled the panel differently, the cast would find another
    // object or none.
    const Vec2 centre = view.ToScreen(close->rect.center());
    EXPECT_EQ(raycaster.Cast(runner.world(), {1080.0f, 1920.0f}, centre).handler, close->object);
}

} // namespace
