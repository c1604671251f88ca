#include "scenes/ConsentScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/services/platform/Platform.h"
#include "engine/ui/UiTheme.h"
#include "game/core/Scenes.h"
#include "game/menus/Zarn_ConsentScript.h"
#include "scenes/ControllerBinding.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/UiParts.h"
#include "scenes/WebLinks.h"

#include <functional>
#include <string>
#include <utility>

namespace scenes {

using engine::Button;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::Transform;
using engine::UiTheme;
using engine::Vec2;
using engine::Vec4;
using game::Zarn_ConsentScript;
using ui::Place;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec4 kLinkBlue{0.55f, 0.78f, 1.0f, 1.0f};
constexpr Vec4 kSecondary{0.24f, 0.31f, 0.48f, 1.0f};   // the quieter of two answers

// What the game keeps, said plainly: progress and settings on this machine, and play events
// in a local file.
constexpr const char* kWhatIsKept =
    "busrun keeps your progress, coins and settings on this computer, and writes a record of "
    "play events (screens opened, how runs end) to a file beside them to help make the game "
    "better. None of it is sold or shared.";

struct Builder {
    engine::Scene& s;
    Zarn_ConsentScript* controller = nullptr;
    Ref<Zarn_ConsentScript> self;
    Ref<engine::AudioSource> click;

    std::function<void()> Op(void (Zarn_ConsentScript::*op)()) const { return CallOn(self, op); }

    // A button that clicks when tapped and then runs its controller operation.
    Button* MenuButton(Transform& parent, const char* name, const char* caption, const Place& place,
                       void (Zarn_ConsentScript::*op)()) const {
        Button* b = ui::MakeButton(s, parent, name, caption, place);
        b->onClick.AddListener([source = click] {
            if (engine::AudioSource* a = source.get(); a && a->isActiveAndEnabled()) a->Play();
        });
        b->onClick.AddListener(Op(op));
        return b;
    }

    // A link: its words in link blue on an invisible tap area.
    Button* Link(Transform& parent, const char* name, const char* caption, const Place& place,
                 void (Zarn_ConsentScript::*op)()) const {
        Button* b = MenuButton(parent, name, caption, place, op);
        b->gameObject()->GetComponent<engine::Image>()->color = Vec4(0.0f);
        if (Transform* t = b->transform().Find("Caption")) {
            Text* words = t->gameObject()->GetComponent<Text>();
            words->color = kLinkBlue;
            words->fontSize = 30;
        }
        return b;
    }
};

void BuildDialog(Builder& b, Transform& content) {
    GameObject* dialog = ui::Picture(b.s, content, "ConsentDialog", "dialog", {kCentre, {0, 0}, {1180, 760}})->gameObject();
    Transform& d = dialog->transform();
    ui::Picture(b.s, d, "ConsentBus", "icon_bus", {kCentre, {0, 290}, {150, 150}});
    Text* title = ui::Label(b.s, d, "ConsentTitle", "BEFORE YOU DRIVE", {kCentre, {0, 180}, {1000, 90}}, 70);
    title->color = UiTheme::kGold;
    ui::Label(b.s, d, "ConsentText", kWhatIsKept, {kCentre, {0, 35}, {980, 190}}, 36);
    ui::Label(b.s, d, "ConsentQuestion", "Is that all right with you?", {kCentre, {0, -95}, {980, 60}}, 40);

    Button* no = b.MenuButton(d, "No", "NO", {kCentre, {-230, -210}, {380, 110}}, &Zarn_ConsentScript::No);
    no->gameObject()->GetComponent<engine::Image>()->color = kSecondary;
    no->cancelsPanel = true;   // Esc or B declines, and the question comes back next time
    if (Transform* t = no->transform().Find("Caption")) t->gameObject()->GetComponent<Text>()->color = UiTheme::kLight;
    b.MenuButton(d, "Yes", "YES", {kCentre, {230, -210}, {380, 110}}, &Zarn_ConsentScript::Yes);

    b.Link(d, "PrivacyPolicyBtn", "PRIVACY POLICY", {kCentre, {-230, -325}, {380, 60}}, &Zarn_ConsentScript::openPrivacyPolicy);
    b.Link(d, "TermsBtn", "TERMS OF USE", {kCentre, {230, -325}, {380, 60}}, &Zarn_ConsentScript::openTermPolicy);

    // The controller shows it on a first start.
    dialog->SetActive(false);
    b.controller->dialog = dialog;
}

} // namespace

void BuildConsentScene(engine::Scene& scene) {
    EnsureRunServices(scene);
    // The controller sits apart from the dialog: hiding the dialog must not stop its timing.
    GameObject* manager = scene.CreateGameObject("ConsentManager");
    auto* controller = manager->AddComponent<Zarn_ConsentScript>();
    controller->SplashScreen = game::SceneName(game::Scenes::MySplashScreen);
    controller->PrivacyPolicyLink = kPrivacyPolicyLink;
    controller->TermConditionsLink = kTermsLink;

    auto* click = AddSource(scene, manager->transform(), "DefaultBtnSFX", engine::ClipSynth::kButtonClick);

    Builder b{scene, controller, Ref<Zarn_ConsentScript>(controller), Ref<engine::AudioSource>(click)};
    menu::MenuScreen screen = menu::AddMenuScreen(scene, "ConsentCanvas");
    BuildDialog(b, *screen.content);
    ui::Label(scene, *screen.content, "VersionText", std::string("v") + engine::Platform::AppVersion(),
              {kTopRight, {-110, -40}, {200, 50}}, 28)
        ->color = Vec4(1.0f, 1.0f, 1.0f, 0.5f);
}

} // namespace scenes
