#include "scenes/ConsentScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/services/platform/Platform.h"
#include "engine/ui/UiTheme.h"
#include "game/core/Scenes.h"
#include "game/menus/GDPRScript.h"
#include "scenes/ConsentFormPanel.h"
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
using game::GDPRScript;
using ui::Place;

namespace {

using namespace ui::anchors;
constexpr Vec4 kLinkBlue{0.55f, 0.78f, 1.0f, 1.0f};
constexpr Vec4 kSecondary{0.24f, 0.31f, 0.48f, 1.0f};   // the quieter of two answers

// What the game keeps, said plainly: progress and settings on this machine, and play events
// in a local file.
constexpr const char* kWhatIsKept =
    "busrun keeps your progress, coins and settings on this computer, and writes a record of "
    "play events (screens opened, how runs end) to a file beside them to help make the game "
    "better. None of it is sold or shared.";

// What the consent service's form asks about.
constexpr const char* kWhatAdsUse =
    "Ads keep busrun free. Ad partners may use an identifier of this computer and what you do in "
    "the game to choose the ads you see and to count them. Agree, and the ads can suit you; "
    "decline, and you still see ads, only less suited to you.";

std::function<void()> Hide(GameObject* object) {
    return [target = Ref<GameObject>(object)] {
        if (GameObject* g = target.get()) g->SetActive(false);
    };
}

// The quieter of two answers.
void Secondary(Button& button) {
    button.gameObject()->GetComponent<engine::Image>()->color = kSecondary;
    if (Transform* t = button.transform().Find("Caption")) t->gameObject()->GetComponent<Text>()->color = UiTheme::kLight;
}

struct Builder {
    engine::Scene& s;
    GDPRScript* controller = nullptr;
    Ref<GDPRScript> self;
    Ref<engine::AudioSource> click;

    std::function<void()> Op(void (GDPRScript::*op)()) const { return CallOn(self, op); }

    void Clicks(Button& button) const {
        button.onClick.AddListener([source = click] {
            if (engine::AudioSource* a = source.get(); a && a->isActiveAndEnabled()) a->Play();
        });
    }

    // A button that clicks when tapped and then runs its controller operation.
    Button* MenuButton(Transform& parent, const char* name, const char* caption, const Place& place,
                       void (GDPRScript::*op)()) const {
        Button* b = ui::MakeButton(s, parent, name, caption, place);
        Clicks(*b);
        b->onClick.AddListener(Op(op));
        return b;
    }

    // A link: its words in link blue on an invisible tap area.
    Button* Link(Transform& parent, const char* name, const char* caption, const Place& place,
                 void (GDPRScript::*op)()) const {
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

    // No keeps nothing: the dialog goes and the splash loads, and the question comes back at
    // the next start.
    Button* no = b.MenuButton(d, "No", "NO", {kCentre, {-230, -210}, {380, 110}}, &GDPRScript::SwitchScene);
    no->onClick.AddListener(Hide(dialog));
    Secondary(*no);
    no->cancelsPanel = true;   // Esc or B declines, and the question comes back next time
    b.MenuButton(d, "Yes", "YES", {kCentre, {230, -210}, {380, 110}}, &GDPRScript::Yes);

    b.Link(d, "PrivacyPolicyBtn", "PRIVACY POLICY", {kCentre, {-230, -325}, {380, 60}}, &GDPRScript::openPrivacyPolicy);
    b.Link(d, "TermsBtn", "TERMS OF USE", {kCentre, {230, -325}, {380, 60}}, &GDPRScript::openTermPolicy);

    // The controller shows it on a first start.
    dialog->SetActive(false);
    b.controller->localConsent = dialog;
}

// The consent service's form: what ads may do with the player's data, agreed or declined here.
void BuildForm(Builder& b, Transform& content) {
    GameObject* form = ui::Picture(b.s, content, "ConsentForm", "dialog", {kCentre, {0, 0}, {1180, 760}})->gameObject();
    Transform& f = form->transform();
    auto* presenter = b.s.CreateGameObject("ConsentFormPresenter", &content)->AddComponent<ConsentFormPanel>();
    presenter->panel = form;
    Ref<ConsentFormPanel> self(presenter);

    Text* title = ui::Label(b.s, f, "ConsentFormTitle", "YOUR DATA AND ADS", {kCentre, {0, 250}, {1000, 90}}, 66);
    title->color = UiTheme::kGold;
    ui::Label(b.s, f, "ConsentFormText", kWhatAdsUse, {kCentre, {0, 70}, {980, 240}}, 36);
    ui::Label(b.s, f, "ConsentFormQuestion", "Do you agree?", {kCentre, {0, -95}, {980, 60}}, 40);

    Button* decline = ui::MakeButton(b.s, f, "ConsentFormDeclineBtn", "DECLINE", {kCentre, {-230, -210}, {380, 110}});
    b.Clicks(*decline);
    decline->onClick.AddListener(CallOn(self, &ConsentFormPanel::Decline));
    Secondary(*decline);
    decline->cancelsPanel = true;   // Esc or B declines, as on the local question
    Button* agree = ui::MakeButton(b.s, f, "ConsentFormAgreeBtn", "AGREE", {kCentre, {230, -210}, {380, 110}});
    b.Clicks(*agree);
    agree->onClick.AddListener(CallOn(self, &ConsentFormPanel::Agree));

    b.Link(f, "ConsentFormPrivacyBtn", "PRIVACY POLICY", {kCentre, {0, -325}, {380, 60}}, &GDPRScript::openPrivacyPolicy);
    form->SetActive(false);
}

} // namespace

void BuildConsentScene(engine::Scene& scene) {
    EnsureRunServices(scene);
    // The controller sits apart from the dialog: hiding the dialog must not stop its timing.
    GameObject* manager = scene.CreateGameObject("ConsentManager");
    auto* controller = manager->AddComponent<GDPRScript>();
    controller->SplashScreen = game::SceneName(game::Scenes::MySplashScreen);
    controller->PrivacyPolicyLink = kPrivacyPolicyLink;
    controller->TermConditionsLink = kTermsLink;

    auto* click = AddSource(scene, manager->transform(), "DefaultBtnSFX", engine::ClipSynth::kButtonClick);

    Builder b{scene, controller, Ref<GDPRScript>(controller), Ref<engine::AudioSource>(click)};
    menu::MenuScreen screen = menu::AddMenuScreen(scene, "ConsentCanvas");
    BuildDialog(b, *screen.content);
    BuildForm(b, *screen.content);
    ui::Label(scene, *screen.content, "VersionText", std::string("v") + engine::Platform::AppVersion(),
              {kTopRight, {-110, -40}, {200, 50}}, 28)
        ->color = Vec4(1.0f, 1.0f, 1.0f, 0.5f);
}

} // namespace scenes
