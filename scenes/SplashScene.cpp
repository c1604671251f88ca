#include "scenes/SplashScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/ui/UiTheme.h"
#include "game/core/Scenes.h"
#include "game/menus/Zarn_SplashScreen.h"
#include "scenes/ControllerBinding.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/UiParts.h"

namespace scenes {

using engine::Text;
using engine::Transform;
using engine::UiTheme;
using engine::Vec2;
using engine::Vec4;

namespace {

using namespace ui::anchors;

// One blink over the three seconds: out by 1.3 s, clear a moment, back before the menu.
constexpr float kBlinkSpeed = 7.0f;
constexpr float kWaitTime = 3.0f;

void BuildLogo(engine::Scene& s, Transform& content, game::SplashProperties& p) {
    Transform& logo = ui::Group(s, content, "Logo", {kCentre, {0, 170}, {1200, 640}})->transform();
    // The bus on a navy disc with a thin gold rim, the name under it.
    ui::Picture(s, logo, "LogoRim", "circle", {kCentre, {0, 140}, {372, 372}})->color = UiTheme::kAccent;
    ui::Picture(s, logo, "LogoPlate", "circle", {kCentre, {0, 140}, {356, 356}})->color = UiTheme::kCard;
    p.splashImage = ui::Picture(s, logo, "SplashLogo", "icon_bus", {kCentre, {0, 140}, {260, 260}});
    Text* name = ui::Label(s, logo, "LogoName", "BUSRUN", {kCentre, {0, -145}, {1200, 160}}, 150);
    name->color = UiTheme::kGold;
    ui::Label(s, logo, "LogoTagline", "HIGHWAY BUS DRIVING", {kCentre, {0, -250}, {1200, 60}}, 44)->color =
        Vec4(0.85f, 0.9f, 1.0f, 0.85f);
}

// Above the backdrop's road: the bar, the bus riding it, and the word.
void BuildLoadingBar(engine::Scene& s, Transform& content, game::SplashProperties& p) {
    engine::Slider* bar = ui::MakeSlider(s, content, "LoadingSlider", {kBottom, {0, 300}, {1100, 34}});
    bar->SetInteractable(false);
    // The bus rides above the bar on a track of its own that is not drawn.
    engine::Slider* truck = ui::MakeSlider(s, content, "TruckSlider", {kBottom, {0, 362}, {1100, 60}}, 0.0f, 1.0f, "icon_bus");
    truck->SetInteractable(false);
    truck->gameObject()->GetComponent<engine::Image>()->color = Vec4(0.0f);
    if (Transform* fill = truck->transform().Find("Fill")) fill->gameObject()->SetActive(false);
    ui::Label(s, content, "LoadingText", "LOADING...", {kBottom, {0, 250}, {600, 50}}, 34)->color = Vec4(1.0f, 1.0f, 1.0f, 0.7f);
    p.loadingSlider = bar;
    p.truckSlider = truck;
}

} // namespace

void BuildSplashScene(engine::Scene& scene) {
    EnsureRunServices(scene);
    auto* splash = scene.CreateGameObject("SplashManager")->AddComponent<game::Zarn_SplashScreen>();
    game::SplashProperties& p = splash->splashProps;
    p.canBlink = true;
    p.blinkType = game::BlinkType::onlyOnce;
    p.blinkSpeed = kBlinkSpeed;
    p.waitTime = kWaitTime;
    p.nextScene = game::Scenes::MyMainMenu;

    // A root object of its own: it is what stays when the music plays on into the next scene.
    // The controller starts it.
    engine::Transform& root = scene.CreateGameObject("SplashMusic")->transform();
    engine::AudioSource* music = AddSource(scene, root, "BgMusic", engine::ClipSynth::kMusic1, 0.5f, true);
    p.playBgMusic = true;
    p.bgMusic = music;
    p.sameBGMInNextScene = true;

    menu::MenuScreen screen = menu::AddMenuScreen(scene, "SplashCanvas");
    BuildLogo(scene, *screen.content, p);
    BuildLoadingBar(scene, *screen.content, p);
}

} // namespace scenes
