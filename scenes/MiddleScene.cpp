#include "scenes/MiddleScene.h"

#include "engine/core/Ref.h"
#include "engine/ui/UiTheme.h"
#include "game/menus/LoadingDelayBtwOrientaitionsChange.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/UiParts.h"

#include <string>

namespace scenes {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec2;
using game::LoadingDelayBtwOrientaitionsChange;

namespace {

using namespace ui::anchors;
// Seconds for the bar to fill: the 2 s turn and the 5 s the loading view shows.
constexpr float kBarSeconds = 7.0f;

// One half's screen: the backdrop with what comes next while the screen turns, and the loading
// view shown over it once it has. Hidden until the controller's event for its half.
struct Half {
    GameObject* root = nullptr;
    menu::LoadingView view;
};

Half BuildHalf(engine::Scene& s, const char* canvasName, const char* viewName, bool portrait, const char* caption) {
    menu::MenuScreen screen = menu::AddMenuScreen(s, canvasName, portrait);
    Transform& c = *screen.content;
    const float size = portrait ? 360.0f : 300.0f;
    ui::Picture(s, c, std::string(viewName) + "Phone", "icon_tilt", {kCentre, {0, 80}, {size, size}});
    ui::Label(s, c, std::string(viewName) + "Caption", caption, {kCentre, {0, -170}, {1000, 90}}, 64)->color =
        engine::UiTheme::kGold;
    ui::Label(s, c, std::string(viewName) + "Hint", "TURNING THE SCREEN...", {kCentre, {0, -250}, {1000, 60}}, 38)->color =
        engine::Vec4(0.85f, 0.9f, 1.0f, 0.8f);
    Half half{screen.canvas->gameObject(), menu::AddLoadingView(s, screen.canvas->transform(), viewName, portrait)};
    half.root->SetActive(false);
    return half;
}

} // namespace

void BuildMiddleScene(engine::Scene& scene) {
    EnsureRunServices(scene);
    auto* loading = scene.CreateGameObject("OrientationLoader")->AddComponent<LoadingDelayBtwOrientaitionsChange>();
    loading->waitTime = kBarSeconds;

    const Half landscape = BuildHalf(scene, "LandscapeCanvas", "LandScapeLoading", false, "BACK TO THE MENU");
    const Half portrait = BuildHalf(scene, "PortraitCanvas", "PortraitLoading", true, "PICK-UP MODE");
    loading->LSlider = landscape.view.loadingSlider;
    loading->LTruckSlider = landscape.view.truckSlider;
    loading->LandScapeLoading = landscape.view.panel;
    loading->PSlider = portrait.view.loadingSlider;
    loading->PTruckSlider = portrait.view.truckSlider;
    loading->PortraitLoading = portrait.view.panel;

    // Each half's event shows its own screen and hides the other's.
    const Ref<GameObject> l(landscape.root), p(portrait.root);
    auto show = [l, p](bool portraitHalf) {
        if (GameObject* g = l.get()) g->SetActive(!portraitHalf);
        if (GameObject* g = p.get()) g->SetActive(portraitHalf);
    };
    loading->onPortrait.AddListener([show] { show(true); });
    loading->onLandscape.AddListener([show] { show(false); });
}

} // namespace scenes
