/*
 * Assembles menu widgets from the ui helpers and returns structs of raw pointers, so that a scene
 * builder can bind the buttons and pass the indicators to its controller. A screen starts with
 * AddMenuScreen: its canvas takes full-window panels and its content box takes fixed-size widgets,
 * and AddSettingsPanel needs both. Positions are units counted from an anchor, so the numbers of
 * neighbouring widgets depend on one another. Game state is not read while building; StateMark
 * polls a function for it later. The settings panel wires its own opening and closing, while its
 * other buttons are left for the caller.
 */
#include "scenes/MenuParts.h"

#include "engine/render/QualitySettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "scenes/DesktopSettingsUi.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace scenes::menu {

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
using ui::Place;

namespace {

using namespace ui::anchors;

// The backdrop's horizon, road and kerb under the night sky (UiTheme::kNight).
constexpr Vec4 kHorizon{0.09f, 0.12f, 0.21f, 1.0f};
constexpr Vec4 kAsphalt{0.13f, 0.14f, 0.17f, 1.0f};
constexpr Vec4 kKerb{0.22f, 0.24f, 0.29f, 1.0f};

// Keeps the colour and replaces its alpha outright, so an alpha already in c is dropped, not
// multiplied.
Vec4 WithAlpha(const Vec4& c, float alpha) { return {c.x, c.y, c.z, alpha}; }

// A plain band across the whole width of its parent, `height` units tall, its bottom at
// `fromBottom` (a fraction of the parent's height).
Image* Band(Scene& s, Transform& parent, std::string name, float fromBottom, float height, const Vec4& color) {
    Image* band = ui::Picture(s, parent, std::move(name), "rect", {});
    engine::RectTransform* rect = band->rectTransform();
    // Both anchors share one height, so sizeDelta.y is the band's full height, while the x anchors
    // span the parent and a sizeDelta.x of 0 means exactly its width. The pivot on the lower edge
    // makes the band grow upwards from fromBottom.
    rect->SetAnchors({0.0f, fromBottom}, {1.0f, fromBottom});
    rect->pivot = Vec2(0.5f, 0.0f);
    rect->anchoredPosition = Vec2(0.0f, 0.0f);
    rect->sizeDelta = Vec2(0.0f, height);
    band->color = color;
    band->raycastTarget = false;
    return band;
}

// A button's caption in the dark of the amber face.
Text* Caption(Button* button) {
    // Finds the label by its child name and gives null when the button has no such child, so
    // callers test the result before colouring it.
    Transform* t = button->transform().Find("Caption");
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

// Does nothing when the reference yields no object, which lets click handlers and StateMark call
// it without a check of their own.
void Show(const Ref<GameObject>& g, bool shown) {
    if (GameObject* o = g.get()) o->SetActive(shown);
}

// A two-state switch: a plate button whose "ON" / "OFF" children are the indicators.
Button* Switch(Scene& s, Transform& parent, const char* name, const Place& place, GameObject*& on, GameObject*& off) {
    // Both words fill the same rectangle, so exactly one of them may be active at a time. OFF is
    // hidden here, which makes ON the look until a controller or a StateMark says otherwise. The
    // two objects are handed back through on and off.
    Button* b = ui::MakeButton(s, parent, name, "", place, "switch_card");
    Text* onText = ui::Label(s, b->transform(), "On", "ON", {kCentre, {0, 0}, place.size}, 40);
    onText->color = Vec4(0.35f, 0.9f, 0.45f, 1.0f);
    Text* offText = ui::Label(s, b->transform(), "Off", "OFF", {kCentre, {0, 0}, place.size}, 40);
    offText->color = engine::UiTheme::kMuted;
    on = onText->gameObject();
    off = offText->gameObject();
    off->SetActive(false);
    return b;
}

// Lays out the left part of a settings row around x. The icon covers x - 262 to x - 198 and the
// text x - 180 to x + 200, so with x = -600 the text ends at -400 and the row's control must start
// to the right of that. A null icon leaves its space empty, which keeps the captions aligned.
Text* RowCaption(Scene& s, Transform& parent, std::string name, std::string text, float x, float y,
                 const char* icon) {
    // The icon's name is made from a copy of name, so this has to come before the label below
    // moves the string away.
    if (icon) ui::Picture(s, parent, name + "Icon", icon, {kCentre, {x - 230.0f, y}, {64, 64}})->raycastTarget = false;
    return ui::Label(s, parent, std::move(name), std::move(text), {kCentre, {x + 10.0f, y}, {380, 70}}, 40,
                     TextAnchor::MiddleLeft);
}

std::string Upper(std::string text) {
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// Asks state once per frame and uses that one answer for both marks, so they can't disagree within
// a frame. With no function set, the marks stay as they were built.
void StateMark::LateUpdate() {
    if (!state) return;
    const bool value = state();
    Show(on, value);
    Show(off, !value);
}

// Positive numbers are not padded: 0 and -5 give "000", 7 gives "7" and 1500 gives "1500".
std::string CoinText(int coins) { return coins <= 0 ? "000" : std::to_string(coins); }

MenuScreen AddMenuScreen(Scene& scene, std::string canvasName, bool portrait) {
    MenuScreen screen;
    screen.canvas = ui::AddCanvas(scene, std::move(canvasName));
    screen.canvas->portrait = portrait;
    Transform& c = screen.canvas->transform();

    // The backdrop fills the window whatever its shape: night sky, a lighter horizon, and the
    // highway along the bottom with its amber dashes.
    screen.backdrop = ui::Panel(scene, c, "Backdrop", engine::UiTheme::kNight, true);
    Transform& b = screen.backdrop->transform();
    // Horizon and kerb both stand at 0.2 of the backdrop's height, which is where the road's upper
    // edge is set below. The three 0.2 values have to change together or a gap opens between them.
    Band(scene, b, "Horizon", 0.2f, 260.0f, kHorizon);
    Band(scene, b, "Kerb", 0.2f, 14.0f, kKerb);
    Image* road = Band(scene, b, "Road", 0.0f, 0.0f, kAsphalt);
    // Replaces the flat anchors Band set with a span from the bottom to 0.2, so the road's height
    // follows the window: 216 units of a backdrop 1080 high. The zero sizeDelta adds nothing to
    // that span.
    road->rectTransform()->SetAnchors({0.0f, 0.0f}, {1.0f, 0.2f});
    road->rectTransform()->sizeDelta = Vec2(0.0f, 0.0f);
    for (int i = 0; i < 14; ++i) {
        // Dashes are anchored at fractions of the road's width, from 0.5/14 to 13.5/14, so they
        // spread with the window while each stays 90 units long. On a road 1920 wide the centres
        // lie about 137 apart and leave gaps of about 47.
        Image* dash = ui::Picture(scene, road->transform(), "Dash" + std::to_string(i), "rect",
                                  {{(static_cast<float>(i) + 0.5f) / 14.0f, 0.5f}, {0, 0}, {90, 12}});
        dash->color = WithAlpha(UiTheme::kAccent, 0.8f);
        dash->raycastTarget = false;
    }

    // The size must match the portrait flag given to the canvas, since widgets under content are
    // placed in these units.
    const Vec2 size = portrait ? Vec2(1080.0f, 1920.0f) : Vec2(1920.0f, 1080.0f);
    GameObject* content = ui::Group(scene, c, "Content", {kCentre, {0, 0}, size});
    content->AddComponent<ui::FitInside>();
    screen.content = &content->transform();
    return screen;
}

TopBar AddTopBar(Scene& scene, Transform& content, std::string title) {
    TopBar bar;
    // The bar is centred 70 below the top edge and is 120 high, so it covers 10 to 130 units down.
    // At 1860 wide it leaves 30 units free at each side of a 1920 content box; a 1080 wide
    // portrait box is too narrow for it.
    bar.bar = ui::Group(scene, content, "TopBar", {{0.5f, 1.0f}, {0, -70}, {1860, 120}});
    Transform& t = bar.bar->transform();
    bar.title = ui::Label(scene, t, "Title", std::move(title), {{0.0f, 0.5f}, {420, 0}, {760, 100}}, 64,
                          TextAnchor::MiddleLeft);
    bar.title->color = UiTheme::kLight;

    // Half the plate's width equals its offset of 170, which puts it flush with the bar's right
    // end. In content units it covers x = 590 to 930, and the settings gear is placed against that
    // left edge.
    Image* plate = ui::Picture(scene, t, "CoinPlate", "coin_card", {{1.0f, 0.5f}, {-170, 0}, {340, 96}});
    plate->raycastTarget = false;
    ui::Picture(scene, plate->transform(), "CoinIcon", "icon_coin", {{0.0f, 0.5f}, {52, 0}, {72, 72}})->raycastTarget = false;
    bar.coins = ui::Label(scene, plate->transform(), "totalCoins", "000", {{0.0f, 0.5f}, {200, 0}, {200, 80}}, 48,
                          TextAnchor::MiddleRight);
    bar.coins->color = UiTheme::kGold;
    return bar;
}

Notice AddNotice(Scene& scene, Transform& parent, std::string name, std::string text, const Place& place) {
    Notice notice;
    // The plate ignores taps, so a notice shown over buttons doesn't block them. The whole plate
    // is switched off at the end, and the text goes with it as its child.
    Image* plate = ui::Picture(scene, parent, std::move(name), "notice_card", place);
    plate->raycastTarget = false;
    notice.root = plate->gameObject();
    // The letters take 45% of the plate's height, capped at 44: a plate 140 high would give 63 and
    // gets 44, one 80 high gets 36.
    notice.text = ui::Label(scene, plate->transform(), "Text", std::move(text), {kCentre, {0, 0}, place.size},
                            static_cast<int>(std::min(44.0f, place.size.y * 0.45f)));
    notice.text->color = UiTheme::kGold;
    notice.root->SetActive(false);
    return notice;
}

Card AddCard(Scene& scene, Transform& parent, std::string name, std::string caption, std::string pictureSprite,
             const Place& place) {
    Card card;
    card.button = ui::MakeButton(scene, parent, std::move(name), "", place, "card");
    Transform& t = card.button->transform();
    const Vec2 size = place.size;
    // Sizes are shares of the card so that any place works. The picture covers 7% to 73% of the
    // height from the top and the caption 76% to 96%. On a card 300 high that is 21 to 219 and 228
    // to 288.
    card.picture = ui::Picture(scene, t, "Picture", std::move(pictureSprite),
                               {{0.5f, 1.0f}, {0, -size.y * 0.4f}, {size.x - 36.0f, size.y * 0.66f}});
    card.picture->raycastTarget = false;
    card.caption = ui::Label(scene, t, "Caption", std::move(caption), {{0.5f, 0.0f}, {0, size.y * 0.14f}, {size.x - 20, size.y * 0.2f}},
                             static_cast<int>(std::clamp(size.y * 0.11f, 26.0f, 48.0f)));
    card.caption->color = UiTheme::kLight;
    card.hover = ui::Picture(scene, t, "Hover", "hover_outline", {kCentre, {0, 0}, size + Vec2(16.0f, 16.0f)});
    card.hover->raycastTarget = false;
    // Only the Image component is switched off here, so the frame is shown with SetEnabled. The
    // lock below has a child icon and is therefore hidden as a whole object, to be shown with
    // SetActive.
    card.hover->SetEnabled(false);

    Image* lock = ui::Picture(scene, t, "Lock", "rect", {kCentre, {0, 0}, size});
    lock->color = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
    // The overlay lets taps through to the card's button, so a locked card still reports clicks
    // and its handler has to check the lock itself.
    lock->raycastTarget = false;
    ui::Picture(scene, lock->transform(), "LockIcon", "icon_lock", {kCentre, {0, size.y * 0.08f}, {96, 96}})->raycastTarget = false;
    card.lock = lock->gameObject();
    card.lock->SetActive(false);
    return card;
}

Image* AddStatBar(Scene& scene, Transform& parent, std::string name, std::string caption, const Place& place) {
    // The row, caption and track get names with a suffix, while the fill image takes the plain
    // name, moved in last. Code that looks a stat up by name therefore finds the image whose
    // fillAmount it has to set.
    GameObject* row = ui::Group(scene, parent, name + "Row", place);
    Transform& t = row->transform();
    ui::Label(scene, t, name + "Caption", Upper(std::move(caption)), {{0.0f, 0.5f}, {110, 0}, {220, place.size.y}},
              static_cast<int>(std::min(38.0f, place.size.y * 0.7f)), TextAnchor::MiddleLeft)
        ->color = engine::UiTheme::kMuted;
    // The caption takes the first 220 units and 20 more are left as a gap: a row 700 wide gets a
    // bar of 460. The place must be wider than 240 or nothing is left for the bar.
    const float barWidth = place.size.x - 240.0f;
    ui::Picture(scene, t, name + "Track", "track", {{1.0f, 0.5f}, {-barWidth * 0.5f, 0}, {barWidth, place.size.y * 0.5f}})
        ->raycastTarget = false;
    Image* fill = ui::Picture(scene, t, std::move(name), "bar_fill",
                              {{1.0f, 0.5f}, {-barWidth * 0.5f, 0}, {barWidth, place.size.y * 0.5f}});
    // A filled image is cropped by fillAmount and not resized, so the fill can share the track's
    // exact rectangle.
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->raycastTarget = false;
    return fill;
}

LoadingView AddLoadingView(Scene& scene, Transform& canvas, std::string name, bool portrait) {
    LoadingView view;
    // The panel hangs on the canvas and not on a content box, so it also covers the margins beside
    // a letterboxed screen.
    view.panel = ui::Panel(scene, canvas, std::move(name), engine::UiTheme::kNight, false);
    const Vec2 box = portrait ? Vec2(1080.0f, 1920.0f) : Vec2(1920.0f, 1080.0f);
    Transform& lp = ui::PanelBox(scene, *view.panel, box)->transform();
    const float width = portrait ? 860.0f : 1200.0f;
    ui::Picture(scene, lp, "LoadingBus", "icon_bus", {kCentre, {0, 260}, {220, 220}})->raycastTarget = false;
    ui::Label(scene, lp, "LoadingTitle", "LOADING...", {kCentre, {0, 90}, {800, 120}}, 80)->color = UiTheme::kLight;
    view.loadingSlider = ui::MakeSlider(scene, lp, "LoadingSlider", {kCentre, {0, -120}, {width, 50}});
    // The slider is used as a progress display: code sets its value, and the player must not be
    // able to drag it.
    view.loadingSlider->SetInteractable(false);
    // Has the same width and centre as the loading bar, so equal values put the bus above the end
    // of the bar's fill. The two sliders aren't linked; whoever reports progress has to set both.
    view.truckSlider = ui::MakeSlider(scene, lp, "TruckSlider", {kCentre, {0, -40}, {width, 60}}, 0.0f, 1.0f, "icon_bus");
    view.truckSlider->SetInteractable(false);
    // Only the bus rides this one: its track and fill would hide the bar below.
    view.truckSlider->gameObject()->GetComponent<Image>()->color = Vec4(0, 0, 0, 0);
    if (Transform* fill = view.truckSlider->transform().Find("Fill")) fill->gameObject()->SetActive(false);
    return view;
}

// Builds the rows from the top down, lowering y by step after each, so a new row goes between two
// of those steps. The caller gets pointers to everything it has to bind. Pointers for the optional
// rows stay null when their option is off, and must be tested before use.
SettingsPanel AddSettingsPanel(Scene& scene, Transform& canvas, Transform& content, const SettingsPanelOptions& options) {
    SettingsPanel sp;
    // Opaque: nothing of the screen beneath shows through or takes a tap.
    sp.panel = ui::Panel(scene, canvas, "SettingsPanel", Vec4(0.05f, 0.05f, 0.1f, 0.97f), false);
    GameObject* boxObject = ui::PanelBox(scene, *sp.panel, {1800, 1000});
    Transform& box = boxObject->transform();
    sp.box = &box;
    ui::Picture(scene, box, "SettingsCard", "settings_card", {kCentre, {0, 0}, {1800, 1000}})->raycastTarget = false;
    ui::Label(scene, box, "SettingsTitle", "SETTINGS", {kCentre, {0, 420}, {800, 100}}, 72)->color = UiTheme::kLight;

    // The game's own settings in the left column, the desktop's in the right.
    const float x = -600.0f, control = -250.0f;
    float y = 290.0f;
    // The rows are squeezed only when both optional ones are present. Seven rows at 104 put the
    // last at 290 - 624 = -334, above the BACK button, whose top is at -372; at 120 the last would
    // land on -430, right on top of it. With six rows, 120 ends at -310 and still fits.
    const float step = options.controlModes && options.volume ? 104.0f : 120.0f;
    RowCaption(scene, box, "SoundCaption", "SOUND", x, y, "icon_sound");
    // The switch covers x = -250 to 10, between the captions' end at -400 and the column divider
    // at 150.
    sp.soundBtn = Switch(scene, box, "SoundBtn", {kCentre, {control + 130, y}, {260, 86}}, sp.soundOn, sp.soundOff);
    y -= step;
    RowCaption(scene, box, "MusicCaption", "MUSIC", x, y, "icon_music");
    sp.musicBtn = Switch(scene, box, "MusicBtn", {kCentre, {control + 130, y}, {260, 86}}, sp.musicOn, sp.musicOff);
    y -= step;
    RowCaption(scene, box, "VibrationCaption", "VIBRATION", x, y, "icon_vibration");
    sp.vibrationBtn = Switch(scene, box, "VibrationBtn", {kCentre, {control + 130, y}, {260, 86}}, sp.vibrationOn,
                             sp.vibrationOff);
    y -= step;

    RowCaption(scene, box, "ControlsSideCaption", "CONTROLS", x, y, nullptr);
    sp.leftControlsBtn = ui::MakeButton(scene, box, "LeftControlsBtn", "LEFT", {kCentre, {control + 60, y}, {200, 86}});
    sp.rightControlsBtn = ui::MakeButton(scene, box, "RightControlsBtn", "RIGHT", {kCentre, {control + 280, y}, {200, 86}});
    // The frame is 16 units larger than the button each way, so it shows 8 units beyond its edges.
    // Neither mark is hidden here, so both are visible until the caller's state marks choose one.
    sp.leftControlsMark = ui::Picture(scene, sp.leftControlsBtn->transform(), "Selected", "hover_outline",
                                      {kCentre, {0, 0}, {216, 102}})->gameObject();
    sp.rightControlsMark = ui::Picture(scene, sp.rightControlsBtn->transform(), "Selected", "hover_outline",
                                       {kCentre, {0, 0}, {216, 102}})->gameObject();
    y -= step;

    RowCaption(scene, box, "GraphicsCaption", "GRAPHICS", x, y, nullptr);
    sp.previous = ui::MakeButton(scene, box, "GraphicsPreviousBtn", "", {kCentre, {control - 30, y}, {86, 86}}, "arrow_left");
    sp.next = ui::MakeButton(scene, box, "GraphicsNextBtn", "", {kCentre, {control + 290, y}, {86, 86}}, "arrow_right");
    for (int i = 0; i < 3; ++i) {
        // Reads the first three quality levels by index, so the list must hold at least three. The
        // captions take their words from it and follow a renamed level by themselves.
        const std::string level = Upper(engine::QualitySettings::Levels()[static_cast<std::size_t>(i)].name);
        // The three captions lie on the same spot and start hidden, so the controller must show
        // one and hide the other two when the level changes.
        Text* index = ui::Label(scene, box, "GraphicsIndex" + std::to_string(i), level, {kCentre, {control + 130, y + 10}, {220, 60}}, 40);
        index->color = UiTheme::kGold;
        index->gameObject()->SetActive(false);
        sp.graphicsIndex[static_cast<std::size_t>(i)] = index->gameObject();
        // The pips sit at x = -150, -120 and -90, which centres the row of three on the caption at
        // -120.
        Image* pip = ui::Picture(scene, box, "GraphicsHover" + std::to_string(i), "dot",
                                 {kCentre, {control + 100 + 30.0f * static_cast<float>(i), y - 32}, {18, 18}});
        pip->color = UiTheme::kAccent;
        pip->raycastTarget = false;
        pip->gameObject()->SetActive(false);
        sp.graphicsHover[static_cast<std::size_t>(i)] = pip->gameObject();
    }
    y -= step;

    if (options.controlModes) {
        RowCaption(scene, box, "ControlModeCaption", "STEERING", x, y, nullptr);
        static const char* const names[3] = {"TouchControlBtn", "SteeringControlBtn", "TiltControlBtn"};
        static const char* const icons[3] = {"icon_control_touch", "icon_control_steering", "icon_control_tilt"};
        for (int i = 0; i < 3; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // The buttons are centred at -240, -115 and 10. Index k ties together the name, the
            // icon, the button and its highlight, so the two tables above have to keep the same
            // order.
            sp.controlBtns[k] = ui::MakeButton(scene, box, names[k], "", {kCentre, {control + 10 + 125.0f * static_cast<float>(i), y}, {100, 86}},
                                               icons[k]);
            Image* hover = ui::Picture(scene, sp.controlBtns[k]->transform(), "Hover", "hover_outline", {kCentre, {0, 0}, {116, 102}});
            hover->raycastTarget = false;
            hover->gameObject()->SetActive(false);
            sp.controlHover[k] = hover->gameObject();
        }
        y -= step;
    }
    if (options.volume) {
        RowCaption(scene, box, "VolumeCaption", "VOLUME", x, y, "icon_sound");
        sp.volume = ui::MakeSlider(scene, box, "VolumeSlider", {kCentre, {control + 130, y}, {380, 36}}, 0.0f, 1.0f, "slider_knob");
        // Puts the knob at full without calling change listeners, so the starting value isn't
        // taken for a choice of the player.
        sp.volume->SetValueWithoutNotify(1.0f);
    }

    // The divider between the columns, and the desktop column itself.
    ui::Picture(scene, box, "ColumnDivider", "rect", {kCentre, {150, -10}, {4, 700}})->color = WithAlpha(UiTheme::kCardBorder, 0.6f);
    // The column covers x = 155 to 895, just right of the divider and just inside the 1800 wide
    // card, whose edge is at 900.
    sp.desktop = &ui::Group(scene, box, "DesktopSettings", {kCentre, {525, -10}, {740, 720}})->transform();
    AddDesktopSettings(scene, *sp.desktop);

    // The handlers outlive this function, so they hold their own reference to the panel and not
    // the local sp, which is gone once it has been returned.
    Ref<GameObject> panel(sp.panel);
    sp.closeBtn = ui::MakeButton(scene, box, "CloseSettingsBtn", "BACK", {kCentre, {0, -420}, {360, 96}});
    sp.closeBtn->cancelsPanel = true;
    sp.closeBtn->onClick.AddListener([panel] { Show(panel, false); });
    // The gear belongs to the content and not to the panel, otherwise it would be hidden along
    // with it. Centred at x = 530 and 104 wide, it ends at 582, 8 units short of the top bar's
    // coin plate.
    sp.openBtn = ui::MakeButton(scene, content, "SettingsBtn", "", {kTopRight, {-430, -70}, {104, 104}}, "icon_settings");
    sp.openBtn->onClick.AddListener([panel] { Show(panel, true); });
    if (Text* caption = Caption(sp.closeBtn)) caption->color = engine::UiTheme::kDarkText;
    return sp;
}

} // namespace scenes::menu
