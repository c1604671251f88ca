/*
 * Builds the level selection screen: a panel of mode cards, a panel of levels and environments,
 * and the message, unlock, settings, rotate and loading views around them.
 * BuildLevelSelectionScene creates the controller first, then passes one Builder through the
 * helper functions, which create widgets and store references to them in the controller's fields.
 * Taps travel the other way, from a button's listeners through a Ref to the controller, whose
 * operations run when it is still there. The controller and its Ref must therefore be set before
 * any helper binds a button.
 */
#include "scenes/LevelSelectionScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "game/core/SaveData.h"
#include "game/menus/Zarn_LevelSelection.h"
#include "scenes/ContentColor.h"
#include "scenes/ContentData.h"
#include "scenes/ControllerBinding.h"
#include "scenes/LevelSelectionSceneParts.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/props/RoadSegmentProps.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace scenes {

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
using game::LevelSelectionUI;
using game::UnlockType;
using game::Zarn_LevelSelection;
using ui::Place;
using namespace level_selection_scene;

namespace {

// The first entry starts open and the other seven ask for coins, from 500 up to 9000. The same
// table goes to the level grid and out through SpecialLevels(), so both read one set of prices.
constexpr SpecialLevelEntry kSpecialLevels[] = {
    {false, UnlockType::none, 0},        {true, UnlockType::withCoins, 500},
    {true, UnlockType::withCoins, 1000}, {true, UnlockType::withCoins, 1500},
    {true, UnlockType::withCoins, 2500}, {true, UnlockType::withCoins, 4000},
    {true, UnlockType::withCoins, 6000}, {true, UnlockType::withCoins, 9000},
};

// The mode cards in the scene's order; remote positions may reorder them.
struct ModeCard {
    // Handed to SelectMode when the card is tapped, so it must be one of the game's mode constants
    // and not the card's position in the row.
    int mode;
    const char* name;
    const char* caption;
    const char* picture;
    const char* line;
    // Says which field of the controller's UI block receives this card's object. A new mode
    // therefore needs a row in the table and a field, but no extra branch in BuildModePanel.
    Ref<GameObject> LevelSelectionUI::*slot;
};
constexpr ModeCard kModeCards[] = {
    {game::kOneWay, "OneWayBtn", "ONE WAY", "mode_one_way", "Every lane runs your way",
     &LevelSelectionUI::OneWay},
    {game::kTwoWay, "TwoWayBtn", "TWO WAY", "mode_two_way", "Oncoming traffic on the left",
     &LevelSelectionUI::TwoWay},
    {game::kTimeMode, "TimeBtn", "TIME", "mode_stopwatch", "Beat the clock", &LevelSelectionUI::Time},
    {game::kPickUpMode, "PickupBtn", "PICK UP", "mode_passenger", "Stop for your passengers",
     &LevelSelectionUI::Pickup},
    {game::kPoliceChase, "PoliceChaseBtn", "POLICE CHASE", "mode_police", "Outrun the patrol car",
     &LevelSelectionUI::PoliceChase},
};

// Environment buttons by environment number; the caption is the content's own name.
constexpr const char* kEnvironmentButtons[] = {"GreenlandBtn", "SnowBtn", "CityBtn", "DesertBtn"};
// Indexed by environment number like kEnvironmentButtons, so both arrays must keep the same order
// and hold at least game::kEnvironmentCount entries.
constexpr const char* kScenery[] = {"greenland_scenery", "snow_scenery", "city_scenery", "desert_scenery"};


// Works on its own copy, byte by byte, so "Snow" becomes "SNOW" and the caller's string stays as
// it was. The lambda takes unsigned char because std::toupper is undefined for a negative char
// value.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return text;
}

Vec4 Opaque(const engine::Vec3& rgb) { return {rgb.x, rgb.y, rgb.z, 1.0f}; }

} // namespace

// The span views an array with static storage, so callers may keep it for as long as the program
// runs.
std::span<const SpecialLevelEntry> SpecialLevels() { return kSpecialLevels; }

namespace {

// The state the build helpers share. It lives on the stack of BuildLevelSelectionScene and holds
// references, so no listener may capture the Builder itself; listeners take a copy of what they
// need. The raw pointer c serves during the build, while self is for callbacks that run later.
struct Builder {
    Scene& s;
    const ContentData& content;
    Zarn_LevelSelection* c = nullptr;
    Ref<Zarn_LevelSelection> self;

    std::function<void()> Op(void (Zarn_LevelSelection::*op)()) const { return CallOn(self, op); }
    // Captures the operation and its argument by value, so one int operation can serve a whole row
    // of buttons, each with its own number.
    std::function<void()> Op(void (Zarn_LevelSelection::*op)(int), int value) const {
        return CallWith(self, [op, value](Zarn_LevelSelection& z) { (z.*op)(value); });
    }

    // A tap that plays `sound` (one of the screen's sources) and then does `action`.
    void Bind(Button* button, Ref<engine::AudioSource> game::LevelSelection_Sounds::*sound,
              std::function<void()> action) const {
        // A null member pointer adds no sound listener and leaves only the action. Otherwise the
        // source is looked up at tap time, so it may be assigned after the button is bound, and a
        // missing or disabled source just stays silent.
        if (sound)
            button->onClick.AddListener([l = self, sound] {
                if (Zarn_LevelSelection* z = l.get())
                    if (engine::AudioSource* a = (z->soundProps.*sound).get(); a && a->isActiveAndEnabled())
                        a->Play();
            });
        button->onClick.AddListener(std::move(action));
    }

    Text* Muted(Transform& parent, std::string name, std::string text, const Place& place, int size = 34,
                TextAnchor alignment = TextAnchor::MiddleCenter) const {
        Text* t = ui::Label(s, parent, std::move(name), std::move(text), place, size, alignment);
        t->color = engine::UiTheme::kMuted;
        return t;
    }
};

// Creates the sources under the controller's own object and stores each in soundProps, where the
// listeners made by Bind look them up by member pointer.
void BuildSounds(Builder& b) {
    using engine::ClipSynth;
    game::LevelSelection_Sounds& sp = b.c->soundProps;
    Transform& t = b.s.CreateGameObject("Sounds", &b.c->transform())->transform();
    sp.bgMusic = AddSource(b.s, t, "BgMusic", ClipSynth::kMusic2, 0.5f, true, true);
    sp.bgMusic->gameObject()->tag = "BgMusic";
    sp.defaultBtnSFX = AddSource(b.s, t, "DefaultBtnSFX", ClipSynth::kButtonClick);
    sp.nextBtnSFX = AddSource(b.s, t, "NextBtnSFX", ClipSynth::kButtonClick);
    sp.backBtnSFX = AddSource(b.s, t, "BackBtnSFX", ClipSynth::kButtonClick, 0.8f);
    sp.selectionBtnSFX = AddSource(b.s, t, "SelectionBtnSFX", ClipSynth::kIndicatorTick);
    sp.buyingBtnSFX = AddSource(b.s, t, "BuyingBtnSFX", ClipSynth::kCoin);
}

// Five cards in a row; the row follows their sibling order, so remote positions show.
void BuildModePanel(Builder& b, Transform& content) {
    GameObject* panel = ui::Group(b.s, content, "ModeSelection", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
    b.c->modeSelection = panel;
    Transform& p = panel->transform();
    Heading(b.s, p, "ModeHeading", "CHOOSE A MODE");
    b.Muted(p, "ModeHint", "Five ways to ride the highway", {{0.5f, 0.5f}, {0, 300}, {1200, 60}}, 38);
    Button* back =
        ui::MakeButton(b.s, p, "BackBtn", "", {{0.0f, 1.0f}, {110, -70}, {104, 104}}, "arrow_left");
    back->cancelsPanel = true;
    b.Bind(back, &game::LevelSelection_Sounds::backBtnSFX, b.Op(&Zarn_LevelSelection::BackBtn));

    GameObject* row = ui::Group(b.s, p, "ModeCards", {{0.5f, 0.5f}, {0, -40}, {1800, 520}});
    row->AddComponent<RowLayout>()->spacing = 30.0f;
    for (const ModeCard& m : kModeCards) {
        // All cards are created at the same spot, since the row sets their positions later. Five
        // cards of 320 with four gaps of 30 take 1720, which fits the row's width of 1800.
        menu::Card card = menu::AddCard(b.s, row->transform(), m.name, m.caption, m.picture,
                                        {{0.5f, 0.5f}, {0, 0}, {320, 500}});
        card.caption->fontSize = 44;
        card.caption->rectTransform()->anchoredPosition.y = 92.0f;
        b.Muted(card.button->transform(), "Line", m.line, {{0.5f, 0.0f}, {0, 40}, {300, 40}}, 24);
        // The member pointer from the table picks the field, so the police row fills
        // levelSelectionUI.PoliceChase, for example.
        b.c->levelSelectionUI.*m.slot = card.button->gameObject();
        b.Bind(card.button, &game::LevelSelection_Sounds::selectionBtnSFX,
               b.Op(&Zarn_LevelSelection::SelectMode, m.mode));
        // Only the police card gets a hint and a visible lock here. The hint is a child of the
        // lock, so hiding the lock hides both.
        if (m.mode == game::kPoliceChase) {
            Text* hint = ui::Label(b.s, card.lock->transform(), "UnlockHint", "WATCH A VIDEO\nTO UNLOCK",
                                   {{0.5f, 0.5f}, {0, -60}, {300, 90}}, 30);
            hint->color = UiTheme::kGold;
            card.lock->SetActive(true);
            b.c->PoliceModeLock = card.lock;
        }
    }
    // Runs after the loop because the layout needs every card to be in the row; before this call
    // they all sit at the centre.
    row->GetComponent<RowLayout>()->Arrange();
}

// An environment's picture from its colours: the zenith's sky, the horizon's haze, the scenery
// on the horizon and the road over the ground of its road segments.
void Landscape(Builder& b, Image& picture, int env) {
    // env indexes both the content's environments and kScenery, so it must be from 0 to
    // game::kEnvironmentCount - 1.
    const EnvironmentEntry& look = b.content.environments[static_cast<std::size_t>(env)];
    picture.sprite = "sky";
    picture.color = Opaque(ToColor(look.skyZenith));
    Transform& t = picture.transform();
    const Vec2 size = picture.rectTransform()->sizeDelta;
    // The horizon sits at 42% of the picture's height. With a height of 300 the road fills 0 to
    // 126, the haze runs from 126 to 261 and the scenery from 124 to 226.
    const float horizon = size.y * 0.42f;
    // Takes the bottom edge of a strip and places its centre half a height above it, measured from
    // the picture's lower edge. The strips ignore raycasts so that they don't take taps meant for
    // the card.
    auto layer = [&](const char* name, std::string sprite, float bottom, float height, const Vec4& color) {
        Image* i = ui::Picture(b.s, t, name, std::move(sprite),
                               {{0.5f, 0.0f}, {0, bottom + height * 0.5f}, {size.x, height}});
        i->color = color;
        i->raycastTarget = false;
    };
    layer("Haze", "horizon_haze", horizon, size.y * 0.45f, Opaque(ToColor(look.skyHorizon)));
    // Starts 2 units below the horizon so that no gap can open between scenery and road. The white
    // tint keeps the sprite's own colours.
    layer("Scenery", kScenery[env], horizon - 2.0f, size.y * 0.34f, Vec4(1.0f));
    layer("Road", "road_view", 0.0f, horizon, Opaque(RoadGroundColor(env)));
}

void BuildEnvironmentCards(Builder& b, Transform& p) {
    LevelSelectionUI& ui = b.c->levelSelectionUI;
    for (int env = 0; env < game::kEnvironmentCount; ++env) {
        // Lays out two columns and two rows: 0 at (150, 150), 1 at (690, 150), 2 at (150, -250)
        // and 3 at (690, -250). Cards of 520 by 380 are thus 20 apart both ways. A fifth
        // environment would land on the third.
        const float x = env % 2 == 0 ? 150.0f : 690.0f;
        const float y = env < 2 ? 150.0f : -250.0f;
        const std::string caption = Upper(b.content.environments[static_cast<std::size_t>(env)].name);
        menu::Card card =
            menu::AddCard(b.s, p, kEnvironmentButtons[env], caption, "", {{0.5f, 0.5f}, {x, y}, {520, 380}});
        // The card was made with an empty picture name because its image is composed here from the
        // environment's colours.
        Landscape(b, *card.picture, env);
        b.Bind(card.button, &game::LevelSelection_Sounds::selectionBtnSFX,
               b.Op(&Zarn_LevelSelection::setBtnIndx, env));
        // EnvModes, LockedImg, play and buy are each filled once per pass, so an index into any of
        // them is the environment number that setBtnIndx receives. Skipping a push for one
        // environment would shift all later ones.
        b.c->EnvModes.push_back(card.button);
        b.c->LockedImg.push_back(card.lock);

        Transform& t = card.button->transform();
        Image* play = ui::Picture(b.s, t, "Play", "round_badge", {{1.0f, 0.0f}, {-66, 150}, {96, 96}});
        play->color = UiTheme::kAccent;
        play->raycastTarget = false;
        ui::Picture(b.s, play->transform(), "PlayIcon", "icon_play", {{0.5f, 0.5f}, {4, 0}, {54, 54}})
            ->raycastTarget = false;
        ui.play.push_back(play->gameObject());
        Image* buy = ui::Picture(b.s, t, "Buy", "buy_button", {{1.0f, 0.0f}, {-136, 140}, {210, 64}});
        buy->raycastTarget = false;
        ui::Picture(b.s, buy->transform(), "VideoIcon", "icon_play", {{0.0f, 0.5f}, {34, 0}, {40, 40}})
            ->raycastTarget = false;
        ui::Label(b.s, buy->transform(), "Caption", "UNLOCK", {{0.5f, 0.5f}, {22, 0}, {150, 56}}, 28)->color =
            engine::UiTheme::kDarkText;
        ui.buy.push_back(buy->gameObject());
        // Both badges start hidden. They occupy the same corner of the card and would overlap, so
        // at most one of them should be active at a time.
        play->gameObject()->SetActive(false);
        buy->gameObject()->SetActive(false);
    }
}

void BuildEnvironmentPanel(Builder& b, Transform& content) {
    GameObject* panel = ui::Group(b.s, content, "EnvironmentSelection", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
    b.c->environmentSelection = panel;
    Transform& p = panel->transform();
    Heading(b.s, p, "EnvironmentHeading", "LEVEL AND ROAD");
    // Back to the modes; the screen's own back button leaves for the vehicle selection.
    Button* modes =
        ui::MakeButton(b.s, p, "ModesBtn", "", {{0.0f, 1.0f}, {110, -70}, {104, 104}}, "arrow_left");
    modes->cancelsPanel = true;
    // Swaps the panels directly instead of calling a controller operation. Both are fetched
    // through the controller at tap time, and a panel that is gone is skipped.
    b.Bind(modes, &game::LevelSelection_Sounds::backBtnSFX, [l = b.self] {
        if (Zarn_LevelSelection* z = l.get()) {
            if (GameObject* g = z->environmentSelection.get()) g->SetActive(false);
            if (GameObject* g = z->modeSelection.get()) g->SetActive(true);
        }
    });
    BuildLevelGrid(b.s, p, *b.c, b.content.levels, kSpecialLevels);
    b.Muted(p, "EnvironmentHint", "Then pick where to drive", {{0.5f, 0.5f}, {420, 390}, {1000, 50}}, 34);
    BuildEnvironmentCards(b, p);
    // The mode panel stays active, so the screen opens on the choice of mode and this panel waits
    // until it is activated.
    panel->SetActive(false);
}

// A panel that tells the player something happened, closed by its OK button.
void MessagePanel(Builder& b, Transform& canvas, const char* name, const char* okName, const char* icon,
                  const char* text, Ref<GameObject>& slot) {
    GameObject* panel = ui::Panel(b.s, canvas, name, Vec4(0.0f, 0.0f, 0.0f, 0.7f), false);
    Transform& box = ui::PanelBox(b.s, *panel, {900, 520})->transform();
    ui::Picture(b.s, box, "MessageCard", "message_card", {{0.5f, 0.5f}, {0, 0}, {900, 520}})->raycastTarget =
        false;
    ui::Picture(b.s, box, "Icon", icon, {{0.5f, 0.5f}, {0, 120}, {130, 130}})->raycastTarget = false;
    ui::Label(b.s, box, "Message", text, {{0.5f, 0.5f}, {0, -20}, {820, 80}}, 52)->color = UiTheme::kGold;
    Button* ok = ui::MakeButton(b.s, box, okName, "OK", {{0.5f, 0.5f}, {0, -170}, {300, 100}});
    ok->cancelsPanel = true;
    // OK only hides the panel, so whatever the message announces must already be done when it is
    // shown. The listener holds a Ref, not the raw pointer, and does nothing once the panel is
    // destroyed.
    b.Bind(ok, &game::LevelSelection_Sounds::defaultBtnSFX, [g = Ref<GameObject>(panel)] {
        if (GameObject* o = g.get()) o->SetActive(false);
    });
    // Writes into the controller's field passed by reference, which gives the controller its
    // handle on the panel.
    slot = panel;
}

void BuildSettings(Builder& b, const menu::MenuScreen& screen) {
    menu::SettingsPanel sp = menu::AddSettingsPanel(b.s, screen.canvas->transform(), *screen.content);
    using S = game::LevelSelection_Sounds;
    // Adds just the click sound. It passes a lambda that does nothing because calling an empty
    // std::function would throw.
    b.Bind(sp.openBtn, &S::defaultBtnSFX, [] {});
    b.Bind(sp.soundBtn, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::AdjustSound));
    b.Bind(sp.musicBtn, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::AdjustMusic));
    b.Bind(sp.vibrationBtn, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::AdjustVibration));
    b.Bind(sp.leftControlsBtn, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::LeftControls));
    b.Bind(sp.rightControlsBtn, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::RightControls));
    b.Bind(sp.previous, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::SetGraphicsPrevious));
    b.Bind(sp.next, &S::defaultBtnSFX, b.Op(&Zarn_LevelSelection::SetGraphicsNext));
    b.Bind(sp.closeBtn, &S::defaultBtnSFX, [] {});
    // Filled by position, on before off and sound before music, so the order must match the fields
    // of settingsProps.
    b.c->settingsProps = {sp.soundOn, sp.soundOff, sp.musicOn, sp.musicOff};
    b.c->next = sp.next;
    b.c->previous = sp.previous;
    // Appended in the order the settings panel lists them, so the same index means the same
    // graphics level in graphicsIndex and graphicsHover.
    for (GameObject* g : sp.graphicsIndex) b.c->graphicsIndex.push_back(g);
    for (GameObject* g : sp.graphicsHover) b.c->graphicsHover.push_back(g);

    // Attaches a StateMark that gets a function instead of a value, so the saved setting is read
    // whenever the function is called and not fixed at build time.
    auto mark = [&](const char* name, std::function<bool()> state, GameObject* on, GameObject* off) {
        auto* m = b.s.CreateGameObject(name, &sp.panel->transform())->AddComponent<menu::StateMark>();
        m->state = std::move(state);
        m->on = on;
        m->off = off;
    };
    mark(
        "VibrationMark", [] { return game::SaveData::Instance().isVibration; }, sp.vibrationOn,
        sp.vibrationOff);
    // One flag drives both sides: the right mark is the "on" object and the left mark the "off"
    // object, so there is no separate setting for left.
    mark(
        "ControlsSideMark", [] { return game::SaveData::Instance().isRightControls; }, sp.rightControlsMark,
        sp.leftControlsMark);
}

void BuildRotateHint(Builder& b, Transform& canvas) {
    GameObject* panel = ui::Panel(b.s, canvas, "RotateScreen", Vec4(0.04f, 0.05f, 0.09f, 0.96f), false);
    Transform& box = ui::PanelBox(b.s, *panel, {1000, 600})->transform();
    ui::Picture(b.s, box, "TurnIcon", "icon_tilt", {{0.5f, 0.5f}, {0, 110}, {240, 240}})->raycastTarget =
        false;
    ui::Label(b.s, box, "RotateText", "ROTATE YOUR SCREEN", {{0.5f, 0.5f}, {0, -80}, {1000, 100}}, 72)
        ->color = UiTheme::kLight;
    b.Muted(box, "RotateHint", "Pick up runs in portrait", {{0.5f, 0.5f}, {0, -170}, {900, 60}}, 40);
    b.c->RotateScreen = panel;
}

} // namespace

void BuildLevelSelectionScene(Scene& scene) {
    // The controller doesn't exist yet, so both of its members start null and are filled in below.
    Builder b{scene, ContentData::Shared(), nullptr, nullptr};
    // The analytics relay, and the remote switches that order the mode cards.
    EnsureRunServices(scene);
    GameObject* root = scene.CreateGameObject("LevelSelection");
    b.c = root->AddComponent<Zarn_LevelSelection>();
    // Must come before the first Bind or Op, because listeners copy self when they are made; a
    // copy taken earlier would stay null and its taps would do nothing.
    b.self = b.c;
    b.c->PreviousScene = game::Scenes::MyPlayerSelection;
    b.c->NextScene = game::Scenes::MyGamePlay;
    BuildSounds(b);

    menu::MenuScreen screen = menu::AddMenuScreen(scene, "LevelSelectionCanvas");
    Transform& canvas = screen.canvas->transform();
    Transform& content = *screen.content;
    menu::TopBar bar = menu::AddTopBar(scene, content, "");
    bar.title->gameObject()->SetActive(false); // each panel has its own heading
    b.c->levelSelectionUI.totalCoins = bar.coins;

    BuildModePanel(b, content);
    BuildEnvironmentPanel(b, content);
    LevelSelectionUI& ui = b.c->levelSelectionUI;
    // The two notices share their text and position but are separate objects in separate fields,
    // so each can be shown or hidden without touching the other.
    ui.noInternet = menu::AddNotice(scene, content, "noInternet", "NO VIDEO AVAILABLE RIGHT NOW",
                                    {{0.5f, 0.0f}, {0, 60}, {1000, 90}})
                        .root;
    ui.noInternetMode = menu::AddNotice(scene, content, "noInternetMode", "NO VIDEO AVAILABLE RIGHT NOW",
                                        {{0.5f, 0.0f}, {0, 60}, {1000, 90}})
                            .root;

    // The message, unlock, rotate and loading views hang from the canvas, not from the content
    // object that holds the two selection panels, so switching between those panels leaves them
    // alone.
    MessagePanel(b, canvas, "EnvironmentUnlockPanel", "EnvUnlockedOkBtn", "icon_check", "ROAD UNLOCKED!",
                 ui.EnvironmentUnlockPanel);
    MessagePanel(b, canvas, "ModeUnlockPanel", "ModeUnlockedOkBtn", "icon_police", "POLICE CHASE UNLOCKED!",
                 ui.ModeUnlockPanel);
    BuildUnlockPanel(scene, canvas, *b.c);
    BuildSettings(b, screen);
    BuildRotateHint(b, canvas);
    menu::LoadingView loading = menu::AddLoadingView(scene, canvas);
    // The controller gets the panel and both of its sliders, the plain one and the truck, so that
    // it can reach them when it loads the next scene.
    ui.loadingPanel = loading.panel;
    ui.loadingSlider = loading.loadingSlider;
    ui.truckSlider = loading.truckSlider;
}

} // namespace scenes
