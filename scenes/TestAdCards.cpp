/*
 * Finds or builds the one canvas that shows the test ad card, with its presenter on the canvas
 * root. A request first searches the given scene and the persistent one; only when both come up
 * empty is the widget tree built, wired to the presenter and kept across scene loads. Installing
 * the presenter is a separate last step that depends on how the engine runs.
 */
#include "scenes/TestAdCards.h"

#include "engine/core/World.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiTheme.h"
#include "scenes/ControllerBinding.h"
#include "scenes/UiParts.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Text;
using engine::UiTheme;

constexpr engine::Vec2 kCentre{0.5f, 0.5f};
// Opaque and unlike any screen of the game, so a test card is never taken for one.
constexpr engine::Vec4 kCardBackdrop{0.16f, 0.05f, 0.22f, 1.0f};

// Inactive objects count too, or a hidden canvas would be missed and a second one built. The
// persistent scene is searched because a kept canvas outlives the scene that asked for it.
game::TestAdPresenter* Existing(engine::Scene& scene) {
    GameObject* found = scene.FindIncludingInactive(kTestAdCardsName);
    if (!found)
        if (engine::World* world = engine::World::Current())
            found = world->persistentScene().FindIncludingInactive(kTestAdCardsName);
    return found ? found->GetComponent<game::TestAdPresenter>() : nullptr;
}

game::TestAdPresenter* Build(engine::Scene& s) {
    engine::Canvas* canvas = ui::AddCanvas(s, kTestAdCardsName, kTestAdCardsSortOrder);
    GameObject* root = canvas->gameObject();
    auto* presenter = root->AddComponent<game::TestAdPresenter>();
    engine::Ref<game::TestAdPresenter> self(presenter);

    // Only the card starts inactive; the canvas root that carries the presenter is left active.
    GameObject* card = ui::Panel(s, root->transform(), "TestAdCard", kCardBackdrop, false);
    engine::Transform& box = ui::PanelBox(s, *card, {1920, 1080})->transform();
    ui::Picture(s, box, "TestAdFrame", "card", {kCentre, {0, 0}, {1500, 900}})->raycastTarget = false;
    Text* title = ui::Label(s, box, "TestAdTitle", "TEST AD", {kCentre, {0, 340}, {900, 120}}, 96);
    title->color = UiTheme::kGold;
    Text* format = ui::Label(s, box, "AdFormatText", "", {kCentre, {0, 240}, {900, 70}}, 48);
    format->color = UiTheme::kLight;
    ui::Picture(s, box, "TestAdBus", "icon_bus", {kCentre, {0, 30}, {300, 300}})->raycastTarget = false;
    ui::Label(s, box, "TestAdNote", "This card stands in for a full-screen ad.", {kCentre, {0, -110}, {1100, 60}}, 36)
        ->color = UiTheme::kLight;
    Text* countdown = ui::Label(s, box, "AdCountdownText", "", {kCentre, {0, -200}, {900, 70}}, 52);
    countdown->color = UiTheme::kLight;

    engine::Button* close = ui::MakeButton(s, box, "AdCloseBtn", "CLOSE", {kCentre, {560, 340}, {260, 100}});
    close->onClick.AddListener(CallOn(self, &game::TestAdPresenter::Close));
    close->cancelsPanel = true;   // Esc or B closes, as on any panel
    engine::Button* skip = ui::MakeButton(s, box, "AdSkipBtn", "SKIP", {kCentre, {0, -320}, {320, 100}});
    // Both buttons end in the same Close call, but only the close button answers to cancel.
    skip->onClick.AddListener(CallOn(self, &game::TestAdPresenter::Close));

    presenter->card = card;
    presenter->formatText = format;
    presenter->countdownText = countdown;
    presenter->closeButton = close->gameObject();
    presenter->skipButton = skip->gameObject();
    engine::DontDestroyOnLoad(root);
    return presenter;
}

} // namespace

game::TestAdPresenter* EnsureTestAdCards(engine::Scene& scene) {
    // Returning early also skips Install, so a repeat call leaves the network's current presenter
    // alone.
    if (game::TestAdPresenter* existing = Existing(scene)) return existing;
    game::TestAdPresenter* presenter = Build(scene);
    const engine::Engine* engine = engine::Engine::Current();
    // With no current engine the presenter is built but not installed, just as in a headless run.
    if (engine && !engine->headless()) presenter->Install();
    return presenter;
}

} // namespace scenes
