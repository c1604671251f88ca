/*
 * Puts together the garage screen in a single pass and leaves the running of it to the
 * Zarn_PlayerSelection controller, which receives pointers to the bus models, sounds, texts and
 * buttons as they are made. A Builder carries the scene, the content and a weak reference to the
 * controller through the helper functions. Clicks travel through listeners added by Bind to
 * controller operations, while Mark lets small polling objects show or hide parts from the current
 * state. Bus models, property records and cards share one index, the bus's place in the catalogue.
 * Creation order matters twice over: later steps use what earlier ones stored, and later siblings
 * on the canvas lie on top.
 */
#include "scenes/PlayerSelectionScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "game/core/SaveData.h"
#include "game/core/Scenes.h"
#include "game/menus/BusCard.h"
#include "game/menus/Turntable.h"
#include "game/menus/Zarn_PlayerSelection.h"
#include "scenes/ContentData.h"
#include "scenes/ControllerBinding.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/UiParts.h"
#include "scenes/props/BusProps.h"
#include "scenes/props/PropParts.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace scenes {

using engine::Button;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Text;
using engine::Transform;
using engine::UiTheme;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using game::PlayerProperties;
using game::Zarn_PlayerSelection;
using ui::Place;

namespace {

using namespace ui::anchors;
constexpr Vec4 kStageColour{0.07f, 0.09f, 0.15f, 1.0f};

// The stage picture: its size in the 1920x1080 reference, and the pixels it is drawn at.
constexpr Vec2 kStageSize{1120.0f, 610.0f};
// The pixel size equals kStageSize, so the film has the proportions of the image that shows it and
// is not stretched. Change the two together.
constexpr int kStagePixelsWide = 1120;
constexpr int kStagePixelsHigh = 610;
constexpr Vec2 kStageCentre{-340.0f, 90.0f};
// The information card beside it.
constexpr Vec2 kInfoSize{650.0f, 610.0f};
// With these centres the stage picture spans x from -900 to 220 and the card from 245 to 895. The
// frame adds 12 on each side of the picture, which leaves a gap of 13 between them.
constexpr Vec2 kInfoCentre{570.0f, 90.0f};
// The card row along the bottom.
constexpr Vec2 kCardSize{300.0f, 230.0f};
// The distance between card centres: 300 of card and 30 of gap. Five cards take 4 * 330 + 300 =
// 1620 of the row's 1700; a sixth would need 1950.
constexpr float kCardStep = 330.0f;
constexpr float kCardRowY = -390.0f;

constexpr const auto& kAvatars = menu::kAvatarSprites;

// Lives only while the scene is being built. The lambdas in this file therefore capture weak
// references or plain indices, never the Builder itself, because they run long after it is gone.
struct Builder {
    Scene& s;
    const ContentData& content;
    Zarn_PlayerSelection* controller = nullptr;
    Ref<Zarn_PlayerSelection> self;
    // Null until the canvas has been made. Mark and BuildInfoCard depend on it, so neither may be
    // used before that; the stage and the sounds do without it.
    Transform* content2d = nullptr;

    std::function<void()> Op(void (Zarn_PlayerSelection::*op)()) const { return CallOn(self, op); }
    template <class F>
    std::function<void()> With(F f) const {
        return CallWith(self, f);
    }
    // A button that plays `sound` (when the sound switch leaves it on), then its operation.
    Button* Bind(Button* b, Ref<engine::AudioSource> sound, std::function<void()> action) const {
        // A null source adds no listener at all, so the source has to exist when Bind is called;
        // assigning it to the controller later would leave the button silent.
        if (sound)
            b->onClick.AddListener([sound] {
                // The weak reference is looked up again on each click, so a source destroyed in
                // the meantime costs only the sound and the action still runs.
                if (engine::AudioSource* a = sound.get(); a && a->isActiveAndEnabled()) a->Play();
            });
        b->onClick.AddListener(std::move(action));
        return b;
    }
    // Keeps `on` shown while `state` holds (and `off` while it does not), from an object that
    // stays active when they are hidden.
    void Mark(std::function<bool()> state, GameObject* on, GameObject* off = nullptr) const {
        // `on` may be null as well as `off`: BuildInfoCard passes null and uses only the repeated
        // call of `state`.
        auto* mark = s.CreateGameObject("Mark", content2d)->AddComponent<menu::StateMark>();
        mark->state = std::move(state);
        mark->on = on;
        mark->off = off;
    }
};

// The configured buses: the catalogue's names, stats and prices; the first bus is always free.
void ConfigureBuses(Builder& b, Transform& turntable) {
    // Records are appended in catalogue order with none skipped, so playerProps[i] always
    // describes vehicles[i]. The cards' lock marks rely on that.
    const auto& vehicles = b.content.vehicles;
    // One unit box is shared by the mats of all buses; each mat gets its size from its own scale.
    const auto mat = engine::Mesh::Share(engine::Mesh::Box(Vec3(1.0f)));
    const engine::Material matColour = engine::Material::Colored("Stage_Mat", {0.09f, 0.10f, 0.13f});
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const VehicleEntry& v = vehicles[i];
        PlayerProperties p;
        p.playerName = v.playerName;
        p.playerHealth = v.playerHealth;
        p.playerDamage = v.playerDamage;
        p.playerRange = v.playerRange;
        // The position decides before the catalogue does: entry 0 is unlocked even when its data
        // says locked, so there is a bus to drive from the start.
        p.isLocked = i != 0 && v.isLocked;
        p.unlockType = v.unlockType;
        p.unlockCoins = v.unlockCoins;
        p.videosToUnlock = v.videosToUnlock;
        GameObject* model = BusModelPrefab(v)(b.s);
        model->transform().SetParent(&turntable, false);
        // The pivot rides above the road like the driven bus; the stage's top is the road.
        model->transform().localPosition = Vec3(0.0f, bus::kRideHeight, 0.0f);
        // A dark mat under the wheels grounds the bus on the plate.
        GameObject* under = AddVisual(b.s, model->transform(), "ParkingMat", mat, matColour,
                                      Vec3(0.0f, 0.015f - bus::kRideHeight, 0.0f));
        // The mat's offset takes the ride height off again, which puts its centre 0.015 above the
        // plate. At 0.03 thick it reaches from 0 to 0.03, so its underside does not sink into the
        // plate. It shows 0.4 beyond the bus on each side and 0.5 at each end.
        under->transform().localScale = Vec3(bus::kWidth + 0.8f, 0.03f, v.length + 1.0f);
        // All the models stand on the same spot of the turntable, so no more than one may be
        // active at a time.
        model->SetActive(i == 0);
        p.playerObject = model;
        b.controller->playerProps.push_back(std::move(p));
    }
}

// The stage: a dark studio floor, a turntable that turns the buses slowly, a key light and a
// soft fill, and the camera that films it into the picture the big image shows.
void BuildStage(Builder& b) {
    Scene& s = b.s;
    // These settings are global rather than objects of this scene, so they are set outright
    // instead of relying on whatever was there before.
    engine::RenderSettings::fog = false;
    engine::RenderSettings::skybox.reset();
    engine::RenderSettings::ambientLight = Vec4(0.42f, 0.45f, 0.55f, 1.0f);

    GameObject* stage = s.CreateGameObject("Stage");
    Transform& st = stage->transform();
    const auto box = engine::Mesh::Share(engine::Mesh::Box(Vec3(1.0f)));
    const auto disc = engine::Mesh::Share(engine::Mesh::Cylinder(1.0f, 1.0f, 48));
    GameObject* floor = AddVisual(s, st, "Floor", box, engine::Material::Colored("Stage_Floor", {0.16f, 0.18f, 0.24f}),
                                  Vec3(0.0f, -0.55f, 0.0f));
    // The box is 1 thick and centred at -0.55, so the floor's surface lies at -0.05, a little
    // under the plate's top at 0.
    floor->transform().localScale = Vec3(80.0f, 1.0f, 80.0f);
    GameObject* back = AddVisual(s, st, "BackWall", box, engine::Material::Colored("Stage_Wall", {0.14f, 0.17f, 0.28f}),
                                 Vec3(-14.0f, 8.0f, -14.0f), engine::Euler(0.0f, 45.0f, 0.0f));
    back->transform().localScale = Vec3(60.0f, 20.0f, 1.0f);
    // An amber light strip along the wall behind the bus, the garage's own.
    engine::Material neon = engine::Material::Colored("Stage_Neon", {0.85f, 0.55f, 0.08f});
    neon.emission = Vec3(0.45f, 0.28f, 0.03f);
    GameObject* strip = AddVisual(s, st, "NeonStrip", box, neon, Vec3(-13.4f, 2.4f, -13.4f), engine::Euler(0.0f, 45.0f, 0.0f));
    // The strip is 0.6 nearer the stage than the wall on both x and z, about 0.85 along the wall's
    // normal. The wall's face is 0.5 from its centre and the strip's back 0.75, so the strip hangs
    // clear and the surfaces do not fight for depth.
    strip->transform().localScale = Vec3(60.0f, 0.35f, 0.2f);

    GameObject* table = s.CreateGameObject("Turntable", &st);
    table->AddComponent<game::Turntable>();
    engine::Material top = engine::Material::Colored("Turntable_Top", {0.30f, 0.33f, 0.40f});
    // The disc lies on its hub along x; stood up it is a flat round plate.
    GameObject* plate = AddVisual(s, table->transform(), "Plate", disc, top, Vec3(0.0f, -0.1f, 0.0f),
                                  engine::Euler(0.0f, 0.0f, 90.0f));
    // Scale applies before the rotation, so x is the thickness here. A plate 0.2 thick centred at
    // -0.1 has its top at exactly 0, the road height that ConfigureBuses places the models by.
    plate->transform().localScale = Vec3(0.2f, 8.0f, 8.0f);
    engine::Material rim = engine::Material::Colored("Turntable_Rim", {1.0f, 0.70f, 0.10f});
    rim.emission = Vec3(0.5f, 0.32f, 0.02f);
    GameObject* ring = AddVisual(s, table->transform(), "Rim", disc, rim, Vec3(0.0f, -0.16f, 0.0f),
                                 engine::Euler(0.0f, 0.0f, 90.0f));
    ring->transform().localScale = Vec3(0.16f, 8.3f, 8.3f);
    // The models become children of the table and so turn with it, which is why the table has to
    // exist first.
    ConfigureBuses(b, table->transform());

    GameObject* key = s.CreateGameObject("KeyLight", &st);
    key->transform().localRotation = engine::Euler(40.0f, 205.0f, 0.0f);
    auto* sun = key->AddComponent<engine::Light>();
    sun->type = engine::LightType::Directional;
    sun->intensity = 1.05f;
    sun->color = Vec3(1.0f, 0.96f, 0.9f);

    GameObject* cam = s.CreateGameObject("StageCamera", &st);
    // The camera aims 1.3 above the plate rather than at its surface, to centre the body of the
    // bus and not its wheels.
    const Vec3 eye(10.5f, 4.6f, 12.5f), target(0.0f, 1.3f, 0.0f);
    cam->transform().localPosition = eye;
    cam->transform().localRotation = engine::LookRotation(target - eye);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 38.0f;
    camera->clearColor = kStageColour;
    camera->farClipPlane = 200.0f;
    // The StageView image finds this picture by name, so both must use the same constant.
    camera->targetTexture = kGarageStageTexture;
    camera->targetWidth = kStagePixelsWide;
    camera->targetHeight = kStagePixelsHigh;
}

// Has to run before the first Bind that takes one of these sources, because Bind looks at the
// source at once. The next, back and default sounds share a clip but have a source each, so the
// controller's fields stay independent.
void BuildSounds(Builder& b) {
    GameObject* audio = b.s.CreateGameObject("Audio");
    Transform& a = audio->transform();
    auto& snd = b.controller->soundProps;
    snd.bgMusic = AddSource(b.s, a, "Music", engine::ClipSynth::kMusic1, 0.5f, true, true);
    snd.defaultBtnSFX = AddSource(b.s, a, "ClickSound", engine::ClipSynth::kButtonClick);
    snd.nextBtnSFX = AddSource(b.s, a, "NextSound", engine::ClipSynth::kButtonClick);
    snd.backBtnSFX = AddSource(b.s, a, "BackSound", engine::ClipSynth::kButtonClick);
    snd.selectionBtnSFX = AddSource(b.s, a, "SelectionSound", engine::ClipSynth::kIndicatorTick);
    snd.purchaseSFX = AddSource(b.s, a, "PurchaseSound", engine::ClipSynth::kCoin);
}

// The name, the stats, the price or the videos, and the buttons that go with them.
void BuildInfoCard(Builder& b) {
    Scene& s = b.s;
    auto& ui = b.controller->uIElements;
    auto& snd = b.controller->soundProps;
    engine::Image* card = ui::Picture(s, *b.content2d, "InfoCard", "card", {kCentre, kInfoCentre, kInfoSize});
    Transform& t = card->transform();
    Text* name = ui::Label(s, t, "BusName", "", {kTop, {0, -70}, {600, 80}}, 54);
    name->color = UiTheme::kLight;
    // This order is used three times: for the captions, for the object names ("HealthFill" and so
    // on) and for the entries of playerStats. A change here must keep all three in step.
    const char* const stats[3] = {"Health", "Damage", "Range"};
    engine::Image* fills[3] = {};
    // The bars sit at -165, -237 and -309: a step of 72 for bars 56 high leaves 16 between them.
    for (int i = 0; i < 3; ++i)
        fills[i] = menu::AddStatBar(s, t, std::string(stats[i]) + "Fill", stats[i],
                                    {kTop, {0, -165.0f - 72.0f * static_cast<float>(i)}, {580, 56}});
    b.controller->playerStats = {fills[0], fills[1], fills[2]};

    // The price: a coin and the number, on a slot the controller shows for coin buses.
    engine::Image* slot = ui::Picture(s, t, "CoinSlot", "coin_card", {kTop, {-140, -400}, {280, 84}});
    // Pictures that are mere decoration are taken out of pointer hits, here and further down, so
    // that they do not get in the way of the controls.
    slot->raycastTarget = false;
    Text* price = ui::Label(s, slot->transform(), "Price", "", {kCentre, {30, 0}, {190, 70}}, 46);
    price->color = UiTheme::kGold;
    ui::Picture(s, slot->transform(), "PriceCoin", "icon_coin", {{0.0f, 0.5f}, {44, 0}, {60, 60}})->raycastTarget = false;
    slot->gameObject()->SetActive(false);
    ui.buyingCoinSlot = slot;

    ui.buyBtn = b.Bind(ui::MakeButton(s, t, "BuyBtn", "BUY", {kTop, {-145, -515}, {290, 100}}), nullptr,
                       b.With([](Zarn_PlayerSelection& c) {
                           // The popup asks first; its BUY NOW does the purchase.
                           if (c.playerCounter < static_cast<int>(c.playerProps.size()))
                               if (Text* t = c.uIElements.requiredCoins.get())
                                   t->SetText(std::to_string(c.playerProps[static_cast<std::size_t>(c.playerCounter)].unlockCoins));
                           // Opened last, with the price already written. The popup and its text
                           // are looked up through the controller at click time because they are
                           // built only after this card.
                           if (GameObject* p = c.uIElements.buyingPopup.get()) p->SetActive(true);
                       }));
    // The button's own caption stays empty because it carries two lines, the fixed words and below
    // them a count that the controller can change.
    Button* video = b.Bind(ui::MakeButton(s, t, "WatchVideoBtn", "", {kTop, {150, -515}, {290, 100}}), snd.defaultBtnSFX,
                           b.Op(&Zarn_PlayerSelection::BuyVideoButton));
    ui::Picture(s, video->transform(), "VideoIcon", "icon_play", {{0.0f, 0.5f}, {48, 0}, {60, 60}})->raycastTarget = false;
    ui::Label(s, video->transform(), "VideoCaption", "WATCH VIDEO", {kCentre, {26, 12}, {210, 44}}, 30)->color = engine::UiTheme::kDarkText;
    ui.watchVideoCount = ui::Label(s, video->transform(), "VideoCount", "", {kCentre, {26, -22}, {210, 36}}, 28);
    ui.watchVideoCount->color = engine::UiTheme::kDarkText;
    ui.buyVideoBtn = video->gameObject();
    // Starts hidden because it shares its place with NEXT.
    video->gameObject()->SetActive(false);
    // NEXT spans x from -290 to 290, over both BUY (-290 to 0) and WATCH VIDEO (5 to 295). It is
    // an alternative to them, so showing it together with either makes them overlap.
    ui.nextBtn = b.Bind(ui::MakeButton(s, t, "NextBtn", "NEXT", {kTop, {0, -515}, {580, 100}}), snd.nextBtnSFX,
                        b.Op(&Zarn_PlayerSelection::PlayLevel));

    // Beside the price, how else the shown bus can be had; the name and it follow the stage.
    Text* how = ui::Label(s, t, "UnlockHint", "", {kTop, {150, -400}, {300, 60}}, 30);
    how->color = engine::UiTheme::kMuted;
    // This mark shows and hides nothing: it has no object and its state is true on every path. It
    // serves as a repeated call that copies the current bus's name and hint into the texts, so no
    // code that changes the bus or its lock has to do so. The references and the index are checked
    // first, since an empty catalogue or a destroyed text must not be touched.
    b.Mark([c = b.self, name = Ref<Text>(name), how = Ref<Text>(how)] {
        const Zarn_PlayerSelection* g = c.get();
        if (!g || !name || !how || g->playerCounter < 0 || g->playerCounter >= static_cast<int>(g->playerProps.size()))
            return true;
        const PlayerProperties& p = g->playerProps[static_cast<std::size_t>(g->playerCounter)];
        name->SetText(p.playerName);
        // An unlocked bus reads "OWNED". A locked one sold for coins offers videos as the other
        // way; with another unlock type the hint is blank.
        how->SetText(!p.isLocked ? "OWNED" : p.unlockType == PlayerProperties::UnlockType::withCoins ? "OR WATCH VIDEOS" : "");
        return true;
    }, nullptr);
}

} // namespace

// The controller comes first because every later step writes to it or binds to it. The stage and
// the sounds follow, and the canvas parts come from back to front.
void BuildPlayerSelectionScene(Scene& scene) {
    const ContentData& content = ContentData::Shared();
    GameObject* host = scene.CreateGameObject("PlayerSelection");
    auto* controller = host->AddComponent<Zarn_PlayerSelection>();
    Builder b{scene, content, controller, Ref<Zarn_PlayerSelection>(controller)};
    controller->PreviousScene = game::Scenes::MyMainMenu;
    controller->NextScene = game::Scenes::MyLevelSelection;
    controller->playerAvatars.assign(std::begin(kAvatars), std::end(kAvatars));

    BuildStage(b);
    BuildSounds(b);

    menu::MenuScreen screen = menu::AddMenuScreen(scene, "PlayerSelectionCanvas");
    // From here on Mark and BuildInfoCard have their parent.
    b.content2d = screen.content;
    Transform& c = *screen.content;
    auto& ui = controller->uIElements;
    auto& snd = controller->soundProps;

    menu::TopBar top = menu::AddTopBar(scene, c, "GARAGE");
    ui.totalCoins = top.coins;
    // The way back sits at the bar's left, the title after it.
    top.title->rectTransform()->anchoredPosition.x += 140.0f;
    b.Bind(ui::MakeButton(scene, top.bar->transform(), "BackBtn", "", {{0.0f, 0.5f}, {60, 0}, {104, 104}}, "arrow_left"),
           snd.backBtnSFX, b.Op(&Zarn_PlayerSelection::BackBtn));
    // The player's profile in the middle of the bar.
    ui.profileImg = ui::Picture(scene, top.bar->transform(), "ProfileImg", kAvatars[0], {kCentre, {140, 0}, {84, 84}});
    ui.profileImg->raycastTarget = false;
    ui.profileName = ui::Label(scene, top.bar->transform(), "ProfileName", "", {kCentre, {330, 0}, {280, 70}}, 36,
                               engine::TextAnchor::MiddleLeft);
    ui.profileName->color = engine::UiTheme::kMuted;

    // The stage picture, framed, with the arrows on it.
    engine::Image* frame = ui::Picture(scene, c, "StageFrame", "card", {kCentre, kStageCentre, kStageSize + Vec2(24, 24)});
    frame->raycastTarget = false;
    // Made after the frame so that it lies on top of it; the frame is 24 larger both ways and
    // shows as a border of 12. The arrows come later still, to lie on the picture.
    engine::Image* picture = ui::Picture(scene, c, "StageView", kGarageStageTexture, {kCentre, kStageCentre, kStageSize});
    picture->raycastTarget = false;
    // The arrows' centres are 80 inside the picture's edges, at x = -820 and x = 140.
    b.Bind(ui::MakeButton(scene, c, "LeftArrowBtn", "", {kCentre, kStageCentre + Vec2(-kStageSize.x * 0.5f + 80, 0), {110, 110}},
                          "arrow_left"),
           nullptr, b.Op(&Zarn_PlayerSelection::LeftSelectionBtn));
    // The right arrow clicks like the left one.
    b.Bind(ui::MakeButton(scene, c, "RightArrowBtn", "", {kCentre, kStageCentre + Vec2(kStageSize.x * 0.5f - 80, 0), {110, 110}},
                          "arrow_right"),
           snd.selectionBtnSFX, b.Op(&Zarn_PlayerSelection::RightSeletionBtn));

    BuildInfoCard(b);

    // One card per bus: the bus glyph in its paint, the lock while it is locked.
    GameObject* row = ui::Group(scene, c, "BusesContent", {kCentre, {0, kCardRowY}, {1700, 260}});
    ui.busesContent = row;
    const auto& vehicles = content.vehicles;
    // Centres the row about 0. Five buses give -165 * 4 = -660, so the cards stand at -660, -330,
    // 0, 330 and 660. The size is unsigned, so an empty catalogue must not reach the subtraction,
    // which would wrap round to a huge number.
    const float first = -kCardStep * 0.5f * static_cast<float>(vehicles.size() > 0 ? vehicles.size() - 1 : 0);
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        menu::Card card = menu::AddCard(scene, row->transform(), "BusCard" + std::to_string(i), vehicles[i].playerName,
                                        "icon_bus", {kCentre, {first + kCardStep * static_cast<float>(i), 0}, kCardSize});
        // The glyph is tinted with the catalogue colour, so one sprite serves every bus.
        card.picture->color = Vec4(ToColor(vehicles[i].color), 1.0f);
        card.picture->keepProportions = true;
        auto* bc = card.button->gameObject()->AddComponent<game::BusCard>();
        bc->cardBtn = card.button;
        bc->cardIcon = card.picture;
        bc->cardHover = card.hover;
        // The lock is read from the controller's record and not from the catalogue, so it goes as
        // soon as the record is unlocked. The index check covers a controller with fewer records
        // than there are cards.
        b.Mark([c = b.self, i] {
            const Zarn_PlayerSelection* g = c.get();
            return g && i < g->playerProps.size() && g->playerProps[i].isLocked;
        }, card.lock);
    }

    // The settings panel over everything but the popup, the notices and the loading view.
    menu::SettingsPanel sp = menu::AddSettingsPanel(scene, screen.canvas->transform(), c);
    // Filled by position: on before off, sound before music. Swapping two entries would still
    // compile and make the panel show the wrong state.
    controller->settingsProps = {sp.soundOn, sp.soundOff, sp.musicOn, sp.musicOff};
    controller->previous = sp.previous;
    controller->next = sp.next;
    // The index is the quality level itself, 0 to 2, so the labels and highlights must come in
    // level order.
    for (std::size_t i = 0; i < 3; ++i) {
        controller->graphicsIndex[i] = sp.graphicsIndex[i];
        b.Mark([i] { return engine::QualitySettings::GetQualityLevel() == static_cast<int>(i); }, sp.graphicsHover[i]);
    }
    b.Bind(sp.soundBtn, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::AdjustSound));
    b.Bind(sp.musicBtn, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::AdjustMusic));
    b.Bind(sp.vibrationBtn, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::AdjustVibration));
    b.Bind(sp.leftControlsBtn, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::LeftControls));
    b.Bind(sp.rightControlsBtn, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::RightControls));
    b.Bind(sp.previous, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::SetGraphicsPrevious));
    b.Bind(sp.next, snd.defaultBtnSFX, b.Op(&Zarn_PlayerSelection::SetGraphicsNext));
    // These marks read the saved settings directly, so the panel is right when it opens and
    // follows a change from anywhere.
    b.Mark([] { return game::SaveData::Instance().isVibration; }, sp.vibrationOn, sp.vibrationOff);
    // This mark and the next test the same flag in opposite senses, so exactly one side is
    // highlighted.
    b.Mark([] { return !game::SaveData::Instance().isRightControls; }, sp.leftControlsMark);
    b.Mark([] { return game::SaveData::Instance().isRightControls; }, sp.rightControlsMark);

    // The buy popup: what it costs, BUY NOW or not.
    GameObject* popup = ui::Panel(scene, screen.canvas->transform(), "BuyPopup", Vec4(0.0f, 0.0f, 0.0f, 0.7f), false);
    Transform& pb = ui::PanelBox(scene, *popup, {900, 520})->transform();
    ui::Picture(scene, pb, "BuyPopupCard", "popup", {kCentre, {0, 0}, {900, 520}})->raycastTarget = false;
    ui::Label(scene, pb, "BuyPopupTitle", "UNLOCK THIS BUS?", {kCentre, {0, 170}, {800, 90}}, 56)->color = UiTheme::kLight;
    ui::Picture(scene, pb, "BuyPopupCoin", "icon_coin", {kCentre, {-150, 40}, {90, 90}})->raycastTarget = false;
    // Empty until the BUY button of the information card writes the shown bus's price into it.
    ui.requiredCoins = ui::Label(scene, pb, "RequiredCoins", "", {kCentre, {50, 40}, {260, 90}}, 64,
                                 engine::TextAnchor::MiddleLeft);
    ui.requiredCoins->color = UiTheme::kGold;
    b.Bind(ui::MakeButton(scene, pb, "ConfirmBuyBtn", "BUY NOW", {kCentre, {-190, -150}, {340, 100}}), nullptr,
           b.Op(&Zarn_PlayerSelection::BuyBtn));
    Button* cancel = b.Bind(ui::MakeButton(scene, pb, "CancelBuyBtn", "CANCEL", {kCentre, {190, -150}, {340, 100}}),
                            nullptr, b.Op(&Zarn_PlayerSelection::CancelPopup));
    cancel->cancelsPanel = true;
    ui.buyingPopup = popup;

    // Notices over the popup: the plate follows its words, which the controller switches.
    GameObject* noticeLayer = ui::Group(scene, screen.canvas->transform(), "NoticeLayer", {kCentre, {0, 0}, {1920, 1080}});
    noticeLayer->AddComponent<ui::FitInside>();
    // The third item is the address of the controller's field, so one loop body can fill a
    // different field for each notice.
    for (auto [name, words, slot] : {std::tuple{"NotEnoughCoins", "NOT ENOUGH COINS", &ui.notEnoughCoins},
                                     std::tuple{"NoInternet", "NO VIDEO AVAILABLE - CHECK YOUR INTERNET", &ui.noInternet}}) {
        menu::Notice notice = menu::AddNotice(scene, noticeLayer->transform(), name, words, {kCentre, {0, 330}, {900, 100}});
        notice.root->SetActive(true);
        // The plate starts active but its words are disabled. The controller only has to enable or
        // disable the text; the mark below turns that into showing or hiding the whole plate.
        notice.text->SetEnabled(false);
        *slot = notice.text;
        // The mark lives outside the plate and so keeps watching while the plate is hidden. A
        // destroyed text counts as not shown.
        b.Mark([text = Ref<Text>(notice.text)] { return text && text->enabled(); }, notice.root);
    }

    // Added to the canvas last, so it covers the popup and the notices too.
    menu::LoadingView loading = menu::AddLoadingView(scene, screen.canvas->transform());
    ui.loadingPanel = loading.panel;
    ui.loadingSlider = loading.loadingSlider;
    ui.truckSlider = loading.truckSlider;
    EnsureRunServices(scene);
}

} // namespace scenes
