/*
 * Builds the card of level buttons on the selection screen, its events tab and the panel that
 * sells event levels. BuildLevelGrid places the buttons with Cell and appends them to the
 * controller's lists, so a button's place in its list is its level index. Taps come back through
 * listeners that hold a Ref to the controller and call one of its operations. Two behaviours keep
 * working after the build: RowLayout spaces a row of children, and SelectedLevelText rewrites the
 * caption when the picked level changes. The controller must exist before the build functions run,
 * because they fill in its levelSelectionUI.
 */
#include "scenes/LevelSelectionSceneParts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "game/gameplay/LevelObjective.h"
#include "game/menus/Zarn_LevelSelection.h"
#include "scenes/ControllerBinding.h"
#include "scenes/MenuParts.h"
#include "scenes/UiParts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

// The level grid of the selection screen, its events tab and the panel that sells event levels.

namespace scenes::level_selection_scene {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Scene;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UiTheme;
using engine::Vec2;
using engine::Vec4;
using game::Zarn_LevelSelection;
using ui::Place;

namespace {

using namespace ui::anchors;
constexpr Vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Vec4 kTag{0.07f, 0.09f, 0.16f, 0.95f};
constexpr const char* kLevelSprite = "level_button";
constexpr const char* kLockedSprite = "level_unopened";

// The grid's card: 4 columns, rows as many as the levels need, squeezed to fit the card.
constexpr int kColumns = 4;
constexpr float kGridMiddle = 50.0f;
constexpr float kGridHeight = 560.0f;

// Where cell `i` of the grid sits, and its side.
Place Cell(int i, int count) {
    // Rounds up, so 9 levels take 3 rows. The floor of 1 keeps the next line from dividing by zero
    // when the count is 0.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    // Rows stand 180 apart until they no longer fit: 12 levels give 3 rows at 180, while 20 give 5
    // rows at 560 / 5 = 112. The side shrinks with the step, from about 149 to 93, but the columns
    // keep their 180 spacing.
    const float step = std::min(180.0f, kGridHeight / static_cast<float>(rows));
    const float side = step * 0.83f;
    const float x = (static_cast<float>(i % kColumns) - (kColumns - 1) * 0.5f) * 180.0f;
    // Half of the rows' span lies above the middle. With 12 levels the top row is at 50 + 180 =
    // 230, and cell 5 (second row, second column) lands at (-90, 50).
    const float top = kGridMiddle + static_cast<float>(rows - 1) * step * 0.5f;
    const float y = top - static_cast<float>(i / kColumns) * step;
    return {kCentre, {x, y}, {side, side}};
}

Text* GridTitle(Scene& s, Transform& parent, const char* name, const char* text) {
    Text* t = ui::Label(s, parent, name, text, {kCentre, {-170, 350}, {380, 80}}, 52, TextAnchor::MiddleLeft);
    t->color = UiTheme::kLight;
    return t;
}

Text* Note(Scene& s, Transform& parent, const char* name, const char* text, float y) {
    Text* t = ui::Label(s, parent, name, text, {kCentre, {0, y}, {740, 50}}, 30);
    t->color = engine::UiTheme::kMuted;
    return t;
}

// A special level's button; its first child is the lock overlay (the coin tag with its price,
// then a mark hidden for coin levels) that opens the unlock panel.
Button* SpecialLevelButton(Scene& s, Transform& parent, Zarn_LevelSelection& c, int i, int count) {
    const Place place = Cell(i, count);
    const std::string number = std::to_string(i + 1);
    Button* b = ui::MakeButton(s, parent, "Event" + number + "Btn", "", place, kLevelSprite);
    const float side = place.size.x;

    // Made before the face so that it stays the button's first child. It covers the whole cell, so
    // a tap on a locked level meets the overlay and not the level button beneath.
    Button* overlay = ui::MakeButton(s, b->transform(), "Event" + number + "UnlockBtn", "",
                                     {kCentre, {0, 0}, place.size}, "rect");
    overlay->gameObject()->GetComponent<Image>()->color = kShade;
    overlay->onClick.AddListener(
        CallWith(Ref<Zarn_LevelSelection>(&c), [i](Zarn_LevelSelection& z) { z.UnlockBtn(i); }));
    Image* tag = ui::Picture(s, overlay->transform(), "CoinTag", "rect",
                             {{0.5f, 0.0f}, {0, side * 0.2f}, {side - 10, side * 0.32f}});
    tag->color = kTag;
    // Decoration gives up the raycast so that it does not take taps meant for the button under it.
    tag->raycastTarget = false;
    Text* price =
        ui::Label(s, tag->transform(), "Price", "0", {kCentre, {side * 0.12f, 0}, {side * 0.7f, side * 0.3f}},
                  static_cast<int>(side * 0.2f));
    price->color = UiTheme::kGold;
    ui::Picture(s, tag->transform(), "CoinIcon", "icon_coin",
                {{0.0f, 0.5f}, {side * 0.15f, 0}, {side * 0.2f, side * 0.2f}})
        ->raycastTarget = false;
    Text* soon =
        ui::Label(s, overlay->transform(), "Soon", "SOON",
                  {kCentre, {0, -side * 0.28f}, {side, side * 0.25f}}, static_cast<int>(side * 0.18f));
    soon->color = engine::UiTheme::kMuted;
    ui::Picture(s, overlay->transform(), "LockIcon", "icon_lock",
                {kCentre, {0, side * 0.16f}, {side * 0.36f, side * 0.36f}})
        ->raycastTarget = false;

    // The face shows once the level is open; until then the overlay is all there is to see.
    GameObject* face = ui::Group(s, b->transform(), "Face", {kCentre, {0, 0}, place.size});
    ui::Picture(s, face->transform(), "Star", "icon_star",
                {kCentre, {0, side * 0.12f}, {side * 0.42f, side * 0.42f}})
        ->raycastTarget = false;
    Text* label =
        ui::Label(s, face->transform(), "Number", number, {kCentre, {0, -side * 0.26f}, {side, side * 0.3f}},
                  static_cast<int>(side * 0.22f));
    label->color = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
    // Ties the face to the button's interactable flag, so the face needs no call of its own when a
    // level opens. The lambda holds a Ref and answers false once the button is gone.
    auto* mark = b->gameObject()->AddComponent<menu::StateMark>();
    mark->state = [button = Ref<Button>(b)] { return button && button->interactable(); };
    mark->on = face;
    return b;
}

} // namespace

// Works in two passes: the first sums the widths to find the row's left edge, the second places
// the children from there. It writes x and leaves y alone. It does not test whether a child is
// active, so a hidden one keeps its space.
void RowLayout::Arrange() {
    const Transform& row = transform();
    float width = 0.0f;
    for (const Transform* child : row.children())
        if (const auto* rect = child->gameObject()->GetComponent<engine::RectTransform>())
            width += rect->sizeDelta.x;
    width += spacing * static_cast<float>(std::max(0, row.childCount() - 1));
    float x = -width * 0.5f;
    for (const Transform* child : row.children()) {
        auto* rect = child->gameObject()->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        // The position is the child's middle, hence the half width. Widths of 300 and 200 with a
        // gap of 24 make 524, so x starts at -262 and the centres land at -112 and 162.
        rect->anchoredPosition.x = x + rect->sizeDelta.x * 0.5f;
        x += rect->sizeDelta.x + spacing;
    }
}

Text* Heading(Scene& scene, Transform& parent, std::string name, std::string text) {
    Text* t = ui::Label(scene, parent, std::move(name), std::move(text),
                        {{0.0f, 1.0f}, {590, -70}, {760, 100}}, 64, TextAnchor::MiddleLeft);
    t->color = UiTheme::kLight;
    return t;
}

// Compares the selection with the level last shown, so the text is rebuilt on a change and not
// every frame. Because shown starts at -1, picking level 0 first still counts as a change.
void SelectedLevelText::LateUpdate() {
    const Zarn_LevelSelection* c = controller.get();
    Text* t = text.get();
    if (!c || !t || c->selectedLevel == shown) return;
    shown = c->selectedLevel;
    const std::string number = "LEVEL " + std::to_string(shown + 1);
    // Levels count from 0 and captions from 1: selectedLevel 2 reads LEVEL 3 and takes goals[2].
    // An index outside the goals, or an empty goal, leaves just the level number.
    const bool known = shown >= 0 && static_cast<std::size_t>(shown) < goals.size();
    t->SetText(known && !goals[static_cast<std::size_t>(shown)].empty()
                   ? number + ": " + goals[static_cast<std::size_t>(shown)]
                   : number);
}

// Appends to normalLevelProps and specialLevelProps, so both lists must be empty beforehand for an
// entry's index to match its level. Running it twice on one controller would break that match.
void BuildLevelGrid(Scene& s, Transform& parent, Zarn_LevelSelection& c, std::span<const LevelEntry> levels,
                    std::span<const SpecialLevelEntry> specials) {
    const int levelCount = static_cast<int>(levels.size());
    game::LevelSelectionUI& ui = c.levelSelectionUI;
    ui.defaultImage = kLevelSprite;
    ui.lockedImage = kLockedSprite;
    const Ref<Zarn_LevelSelection> self(&c);
    Image* card = ui::Picture(s, parent, "LevelsCard", "levels_card", {kCentre, {-520, -50}, {780, 840}});
    Transform& t = card->transform();

    GameObject* normal = ui::Group(s, t, "NormalLevels", {kCentre, {0, 0}, {780, 840}});
    GridTitle(s, normal->transform(), "LevelsTitle", "LEVELS");
    for (int i = 0; i < levelCount; ++i) {
        Button* b = ui::MakeButton(s, normal->transform(), "Level" + std::to_string(i + 1) + "Btn",
                                   std::to_string(i + 1), Cell(i, levelCount), kLevelSprite);
        c.normalLevelProps.push_back({b});
    }
    Text* picked = ui::Label(s, normal->transform(), "SelectedLevelText", "LEVEL 1",
                             {kCentre, {0, -300}, {740, 60}}, 40);
    picked->color = UiTheme::kGold;
    auto* readout = normal->AddComponent<SelectedLevelText>();
    readout->controller = self;
    readout->text = picked;
    for (const LevelEntry& level : levels) {
        // A level without an objective still gets an entry, an empty one; skipping it would shift
        // the goals of the levels after it.
        const std::optional<game::LevelObjective> goal = game::LevelObjective::Of(level);
        readout->goals.push_back(goal ? goal->Goal() : std::string());
    }
    Note(s, normal->transform(), "LevelsHint", "Finish a level to open the next", -370);
    ui.normalLevelPanel = normal;

    GameObject* special = ui::Group(s, t, "SpecialLevels", {kCentre, {0, 0}, {780, 840}});
    GridTitle(s, special->transform(), "EventsTitle", "EVENTS");
    const int count = static_cast<int>(specials.size());
    for (int i = 0; i < count; ++i) {
        const SpecialLevelEntry& e = specials[static_cast<std::size_t>(i)];
        c.specialLevelProps.push_back({SpecialLevelButton(s, special->transform(), c, i, count), e.isLocked,
                                       e.unlockType, e.unlockCoins});
    }
    Note(s, special->transform(), "EventsHint", "Event levels open in order, for coins", -370);
    special->SetActive(false);
    ui.specialLevelPanel = special;

    // One tab at a time: it names the grid it leads to.
    Button* events = ui::MakeButton(s, t, "EventsTabBtn", "EVENTS", {kCentre, {230, 350}, {250, 84}});
    events->onClick.AddListener(CallWith(self, [](Zarn_LevelSelection& z) { z.SpecialEvents(); }));
    // Shares its place and size with the events tab, so it starts inactive; with both active, one
    // would cover the other.
    Button* levelsTab = ui::MakeButton(s, t, "LevelsTabBtn", "LEVELS", {kCentre, {230, 350}, {250, 84}});
    levelsTab->onClick.AddListener(CallWith(self, [](Zarn_LevelSelection& z) { z.NormalLevels(); }));
    levelsTab->gameObject()->SetActive(false);
    ui.eventsBtn = events->gameObject();
    ui.levelsBtn = levelsTab->gameObject();
}

// One panel serves the event levels in turn. Its buttons call the controller without an index, so
// the controller has to remember which level the earlier UnlockBtn(i) was for.
void BuildUnlockPanel(Scene& s, Transform& canvas, Zarn_LevelSelection& c) {
    const Ref<Zarn_LevelSelection> self(&c);
    GameObject* panel = ui::Panel(s, canvas, "UnlockPanel", Vec4(0.0f, 0.0f, 0.0f, 0.7f), false);
    GameObject* box = ui::PanelBox(s, *panel, {960, 640});
    auto* plate = box->AddComponent<Image>();
    plate->sprite = "unlock_card";
    Transform& t = box->transform();
    // The order of the first three children is what the controller reads.
    ui::Label(s, t, "UnlockTitle", "UNLOCK EVENT LEVEL", {kCentre, {0, 220}, {900, 90}}, 60)->color =
        UiTheme::kLight;
    // Has to stay the second child, between the title and UnlockNote. Anything new belongs after
    // UnlockNote, or the controller would read the wrong child.
    Button* buy = ui::MakeButton(s, t, "BuyWithCoinsBtn", "0", {kCentre, {0, -20}, {420, 110}});
    ui::Picture(s, buy->transform(), "CoinIcon", "icon_coin", {{0.0f, 0.5f}, {60, 0}, {70, 70}})
        ->raycastTarget = false;
    buy->onClick.AddListener(CallWith(self, [](Zarn_LevelSelection& z) { z.PurchaseWithCoins(); }));
    ui::Label(s, t, "UnlockNote", "OPENS WITH YOUR PROGRESS", {kCentre, {0, 40}, {900, 60}}, 36)->color =
        engine::UiTheme::kMuted;
    ui::Label(s, t, "UnlockLine", "Open the next event level for coins", {kCentre, {0, 130}, {900, 60}}, 36)
        ->color = engine::UiTheme::kMuted;
    Text* notEnough =
        ui::Label(s, t, "NotEnoughCoins", "NOT ENOUGH COINS", {kCentre, {0, -120}, {900, 60}}, 40);
    notEnough->color = UiTheme::kRed;
    notEnough->SetEnabled(false);
    Button* cancel = ui::MakeButton(s, t, "CancelUnlockBtn", "CANCEL", {kCentre, {0, -230}, {300, 96}});
    cancel->cancelsPanel = true;
    cancel->onClick.AddListener(CallWith(self, [](Zarn_LevelSelection& z) { z.CancleBtn(); }));
    c.levelSelectionUI.unlockPanel = panel;
    c.levelSelectionUI.notEnoughCoins = notEnough;
}

} // namespace scenes::level_selection_scene
