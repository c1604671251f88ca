/*
 * Builds the main menu screen and binds its buttons to the menu controller. BuildMainMenuScene
 * creates the controller first, wraps it with the scene in a Builder, and passes that to one
 * function per part: sounds, menu, settings, profile, dialogs and daily reward. These functions
 * create the widgets, store them in the controller's fields and attach listeners that call its
 * operations. The order matters where one part copies what another has stored: the sounds come
 * before the dialogs, because the collect button copies the coin sound. Selection marks in the
 * settings and profile panels read their state from SaveData instead of being set by a listener.
 */
#include "scenes/MainMenuScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/services/rewards/RewardCalendar.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTheme.h"
#include "game/core/SaveData.h"
#include "game/core/Scenes.h"
#include "game/menus/Zarn_MainMenu.h"
#include "game/ui/EnableComponentsInOrder.h"
#include "scenes/ControllerBinding.h"
#include "scenes/DailyRewardPanelUi.h"
#include "scenes/MenuParts.h"
#include "scenes/RunServices.h"
#include "scenes/UiParts.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace scenes {

using engine::Button;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UiTheme;
using engine::Vec2;
using engine::Vec4;
using game::Zarn_MainMenu;
using ui::Place;

namespace {

using namespace ui::anchors;
// A dialog dims the menu under it; the menu stays in sight so the player knows where they are.
constexpr Vec4 kDialogBackdrop{0.02f, 0.03f, 0.06f, 0.82f};

// The store's pages: this app's (with "?id=<package id>") and its maker's.
constexpr const char* kAppDetailsPage = "https://store.busrun.example/apps/details";
constexpr const char* kDeveloperPage = "https://store.busrun.example/apps/developer?id=Busrun+Studio";

// The avatars the profile offers, in SaveData::SelectedAvatar order.
constexpr const auto& kAvatars = menu::kAvatarSprites;

// Carries what the building functions share. The raw pointer serves while the scene is being
// built; listeners run later and go through the Ref instead. It is initialised by position in
// BuildMainMenuScene, so the order of the fields matters.
struct Builder {
    Scene& s;
    Zarn_MainMenu* menu = nullptr;
    Ref<Zarn_MainMenu> self;

    std::function<void()> Op(void (Zarn_MainMenu::*op)()) const { return CallOn(self, op); }
    template <class F>
    std::function<void()> With(F f) const {
        // For operations that need an argument or more than one step: f receives the controller by
        // reference, where Op takes a plain member function without parameters.
        return CallWith(self, f);
    }

    // The tap most buttons make, then their operation (those that make their own are bound
    // without it).
    void Clicks(Button* button, std::function<void()> action) const {
        // The sound is looked up at the tap, not when the button is bound, so a missing or
        // disabled source just means a silent tap. The action is a separate listener and does not
        // depend on the sound.
        button->onClick.AddListener(With([](Zarn_MainMenu& m) {
            if (engine::AudioSource* click = m.defaultBtn_SFX.get(); click && click->isActiveAndEnabled())
                click->Play();
        }));
        button->onClick.AddListener(std::move(action));
    }

    Button* Amber(Transform& parent, const char* name, const char* caption, const Place& place) const {
        return ui::MakeButton(s, parent, name, caption, place);
    }
    // A navy button with light words, for what is not the screen's main action.
    Button* Navy(Transform& parent, const char* name, const char* caption, const Place& place,
                 const char* icon = nullptr) const {
        Button* b = ui::MakeButton(s, parent, name, "", place, "menu_card");
        const float iconSide = place.size.y * 0.56f;
        // The caption moves right by this much and narrows by twice as much, so its right edge
        // stays on the button's edge. At 330 by 96 the icon is about 54 wide, the shift about 33
        // and the caption about 264. Without an icon the shift is 0 and the caption fills the
        // button.
        const float shift = icon ? iconSide * 0.5f + 6.0f : 0.0f;
        if (icon)
            ui::Picture(s, b->transform(), "Icon", icon,
                        {{0.0f, 0.5f}, {place.size.y * 0.5f + 6.0f, 0}, {iconSide, iconSide}})
                ->raycastTarget = false;
        Text* text = ui::Label(s, b->transform(), "Caption", caption,
                               {kCentre, {shift, 0}, {place.size.x - 2 * shift, place.size.y}},
                               static_cast<int>(place.size.y * 0.38f));
        text->color = UiTheme::kLight;
        return b;
    }

    // A dialog: a dimmed window-wide panel holding a card with a title and a line of text.
    Transform& Dialog(Transform& canvas, const char* name, const char* title, const char* body,
                      const Vec2& size, Ref<GameObject>& panelOut) const {
        // The heights below are measured down from the card's top edge, so they suit any card
        // size: at a height of 520 the title sits at y = 170 and the body at y = 50.
        GameObject* panel = ui::Panel(s, canvas, name, kDialogBackdrop, false);
        Transform& box = ui::PanelBox(s, *panel, size)->transform();
        ui::Picture(s, box, "Card", "dialog_card", {kCentre, {0, 0}, size})->raycastTarget = false;
        ui::Label(s, box, "Title", title, {kCentre, {0, size.y * 0.5f - 90.0f}, {size.x - 80.0f, 100}}, 64)
            ->color = UiTheme::kGold;
        // A null or empty body adds no label, which the reward dialog uses to make room for its
        // coin and amount.
        if (body && *body)
            ui::Label(s, box, "Body", body, {kCentre, {0, size.y * 0.5f - 210.0f}, {size.x - 100.0f, 120}},
                      38)
                ->color = UiTheme::kLight;
        // Written straight into the caller's field, which is usually one of the controller's. Code
        // that copies that field has to come after this call.
        panelOut = panel;
        return box;
    }
};

// Hangs the sources under the controller's own object and stores them in its fields. It has to run
// before BuildDialogs, which copies the first entry of manualAS while it builds the reward dialog.
void BuildSounds(Builder& b) {
    Zarn_MainMenu& m = *b.menu;
    using engine::ClipSynth;
    Transform& t = b.s.CreateGameObject("Sounds", &m.transform())->transform();
    m.bgMusic = AddSource(b.s, t, "BgMusic", ClipSynth::kMusic2, 0.5f, true, true);
    m.defaultBtn_SFX = AddSource(b.s, t, "DefaultBtnSFX", ClipSynth::kButtonClick);
    m.playBtn_SFX = AddSource(b.s, t, "PlayBtnSFX", ClipSynth::kButtonClick);
    // The play button uses the same clip as the other buttons; the lower pitch is what sets it
    // apart.
    m.playBtn_SFX->pitch = 0.8f;
    m.menu_UI.manualAS.emplace_back(AddSource(b.s, t, "CoinSFX", ClipSynth::kCoin));
}

// The profile button at the top left: the avatar and the name.
void BuildProfileButton(Builder& b, Transform& menuLayer) {
    game::MainMenu_UI& ui = b.menu->menu_UI;
    Button* profile =
        ui::MakeButton(b.s, menuLayer, "ProfileBtn", "", {kTopLeft, {290, -72}, {500, 116}}, "profile_card");
    profile->onClick.AddListener(b.Op(&Zarn_MainMenu::ShowProfile));
    Transform& p = profile->transform();
    engine::Image* avatar = ui::Picture(b.s, p, "ProfileImg", kAvatars[0], {{0.0f, 0.5f}, {62, 0}, {96, 96}});
    avatar->raycastTarget = false;
    // The picture and name built here are placeholders: the first avatar and an empty string. The
    // controller gets both widgets so that it can show the player's own.
    ui.profileImg = avatar;
    ui::Label(b.s, p, "ProfileCaption", "PROFILE", {{0.0f, 0.5f}, {290, 24}, {340, 40}}, 28,
              TextAnchor::MiddleLeft)
        ->color = engine::UiTheme::kMuted;
    Text* name = ui::Label(b.s, p, "ProfileName", "", {{0.0f, 0.5f}, {290, -16}, {340, 54}}, 42,
                           TextAnchor::MiddleLeft);
    name->color = UiTheme::kLight;
    ui.profileName = name;
}

// Builds the layer that the profile panel's BACK button turns on again through menuPanel. The
// widgets that change while the menu is open, such as the coin counter and the video notice, are
// stored in the controller; the rest are reached through their listeners alone.
void BuildMenu(Builder& b, Transform& content) {
    Zarn_MainMenu& m = *b.menu;
    GameObject* layer = ui::Layer(b.s, content, "MenuPanel");
    m.menu_UI.menuPanel = layer;
    Transform& l = layer->transform();

    menu::TopBar top = menu::AddTopBar(b.s, l, "");
    m.menu_UI.totalCoins = top.coins;
    BuildProfileButton(b, l);

    Button* getCoins = ui::MakeButton(b.s, l, "GetCoinsBtn", "", {kTopRight, {-690, -70}, {330, 96}});
    ui::Picture(b.s, getCoins->transform(), "Icon", "icon_coin", {{0.0f, 0.5f}, {48, 0}, {60, 60}})
        ->raycastTarget = false;
    ui::Label(b.s, getCoins->transform(), "Caption", "GET COINS", {kCentre, {28, 0}, {250, 96}}, 38)->color =
        engine::UiTheme::kDarkText;
    getCoins->onClick.AddListener(b.Op(&Zarn_MainMenu::WatchVideoForCoins));
    m.menu_UI.noVideoNotice = menu::AddNotice(b.s, l, "NoVideoNotice", "NO VIDEO AVAILABLE RIGHT NOW",
                                              {kTopRight, {-560, -175}, {640, 76}})
                                  .root;

    // The title over the road, and the way onto it.
    ui::Picture(b.s, l, "TitleBus", "icon_bus", {kCentre, {0, 330}, {190, 190}})->raycastTarget = false;
    Text* title = ui::Label(b.s, l, "GameTitle", "BUS RUN", {kCentre, {0, 175}, {1300, 190}}, 168);
    title->color = UiTheme::kGold;
    ui::Label(b.s, l, "GameSubtitle", "PASS THE TRAFFIC  -  EARN THE COINS  -  OWN THE ROAD",
              {kCentre, {0, 62}, {1300, 60}}, 36)
        ->color = engine::UiTheme::kMuted;

    Button* play = b.Amber(l, "PlayBtn", "", {kCentre, {0, -90}, {560, 170}});
    ui::Picture(b.s, play->transform(), "Icon", "icon_play", {{0.0f, 0.5f}, {110, 0}, {96, 96}})
        ->raycastTarget = false;
    ui::Label(b.s, play->transform(), "Caption", "PLAY", {kCentre, {40, 0}, {360, 170}}, 84)->color =
        engine::UiTheme::kDarkText;
    // Bound without Clicks because it has its own sound; going through Clicks would play two at
    // once. PlayBtn runs whether or not the sound could play.
    play->onClick.AddListener(b.With([](Zarn_MainMenu& menu) {
        if (engine::AudioSource* sfx = menu.playBtn_SFX.get(); sfx && sfx->isActiveAndEnabled()) sfx->Play();
        menu.PlayBtn();
    }));

    // The screen's other ways out, in a row under PLAY.
    const float y = -262.0f;
    // The four buttons are centred 360 apart, from -540 to 540, so a width of 330 leaves gaps of
    // 30. A wider caption button would need new positions for the whole row.
    const Vec2 size{330, 96};
    b.Clicks(b.Navy(l, "RateUsBtn", "RATE US", {kCentre, {-540, y}, size}, "icon_star"),
             b.Op(&Zarn_MainMenu::RateUs));
    b.Clicks(b.Navy(l, "MoreGamesBtn", "MORE GAMES", {kCentre, {-180, y}, size}, "icon_bus"),
             b.Op(&Zarn_MainMenu::MoreFunBtn));
    b.Navy(l, "ResetProgressBtn", "RESET", {kCentre, {180, y}, size}, "icon_reset")
        ->onClick.AddListener(b.Op(&Zarn_MainMenu::AskResetSaveData));
    Button* exit = b.Navy(l, "ExitBtn", "EXIT", {kCentre, {540, y}, size}, "icon_cross");
    // The dialog is not built yet at this point. Reading ExitDialogue inside the lambda makes that
    // harmless, since the field is looked up at the tap; a copy taken here would be empty.
    b.Clicks(exit, b.With([](Zarn_MainMenu& menu) {
        if (GameObject* dialog = menu.menu_UI.ExitDialogue.get()) dialog->SetActive(true);
    }));

    // The row deals itself out under PLAY, one button after another, as the menu opens.
    auto* reveal = b.s.CreateGameObject("RevealMenuRow", &l)->AddComponent<game::EnableComponentsInOrder>();
    reveal->delayValue = 0.07f;
    // Finds the buttons by the names given above, so renaming one there without changing it here
    // would leave it out of the reveal. Each one found is hidden first and then queued, in the
    // left to right order of the row.
    for (const char* name : {"RateUsBtn", "MoreGamesBtn", "ResetProgressBtn", "ExitBtn"})
        if (Transform* button = l.Find(name)) {
            button->gameObject()->SetActive(false);
            reveal->componentsToEnableWithDelay.emplace_back(button->gameObject());
        }
}

void BuildSettings(Builder& b, Transform& canvas, Transform& content) {
    Zarn_MainMenu& m = *b.menu;
    menu::SettingsPanel sp =
        menu::AddSettingsPanel(b.s, canvas, content, {.controlModes = true, .volume = true});
    // The action is empty because these two calls add just the click sound; nothing in this
    // function opens or closes the panel.
    b.Clicks(sp.openBtn, [] {});
    b.Clicks(sp.closeBtn, [] {});
    b.Clicks(sp.soundBtn, b.Op(&Zarn_MainMenu::AdjustSound));
    b.Clicks(sp.musicBtn, b.Op(&Zarn_MainMenu::AdjustMusic));
    b.Clicks(sp.vibrationBtn, b.Op(&Zarn_MainMenu::AdjustVibration));
    b.Clicks(sp.leftControlsBtn, b.Op(&Zarn_MainMenu::LeftControls));
    b.Clicks(sp.rightControlsBtn, b.Op(&Zarn_MainMenu::RightControls));
    b.Clicks(sp.previous, b.Op(&Zarn_MainMenu::SetGraphicsPrevious));
    b.Clicks(sp.next, b.Op(&Zarn_MainMenu::SetGraphicsNext));
    for (std::size_t i = 0; i < sp.controlBtns.size(); ++i) {
        // Copied into the lambda by value, since the loop counter is gone by the time the button
        // is tapped. The hover mark goes in under the same index, so button, mode and mark stay
        // matched.
        const int mode = static_cast<int>(i);
        b.Clicks(sp.controlBtns[i], b.With([mode](Zarn_MainMenu& menu) { menu.SelectControls(mode); }));
        m.settingsProps.hover[i] = sp.controlHover[i];
    }
    m.settingsProps.soundOn = sp.soundOn;
    m.settingsProps.soundOff = sp.soundOff;
    m.settingsProps.musicOn = sp.musicOn;
    m.settingsProps.musicOff = sp.musicOff;
    m.previous = sp.previous;
    m.next = sp.next;
    for (std::size_t i = 0; i < 3; ++i) {
        m.graphicsIndex[i] = sp.graphicsIndex[i];
        m.graphicsHover[i] = sp.graphicsHover[i];
    }
    m.menu_UI.volumeSlider = sp.volume;

    // The marks no controller operation keeps follow the record.
    auto* vibration = sp.panel->AddComponent<menu::StateMark>();
    vibration->state = [] { return game::SaveData::Instance().isVibration; };
    vibration->on = sp.vibrationOn;
    vibration->off = sp.vibrationOff;
    // A second mark on the same panel, this time between two sides: a true isRightControls selects
    // the right mark and false the left one, so there is no separate off picture.
    auto* side = sp.panel->AddComponent<menu::StateMark>();
    side->state = [] { return game::SaveData::Instance().isRightControls; };
    side->on = sp.rightControlsMark;
    side->off = sp.leftControlsMark;
}

void BuildProfilePanel(Builder& b, Transform& canvas) {
    game::MainMenu_UI& ui = b.menu->menu_UI;
    GameObject* panel = ui::Panel(b.s, canvas, "ProfilePanel", Vec4(0.05f, 0.05f, 0.1f, 0.97f), false);
    ui.profilePanel = panel;
    const Vec2 size{1160, 900};
    Transform& box = ui::PanelBox(b.s, *panel, size)->transform();
    ui::Picture(b.s, box, "ProfileCard", "profile_card", {kCentre, {0, 0}, size})->raycastTarget = false;
    ui::Label(b.s, box, "ProfileTitle", "YOUR PROFILE", {kCentre, {0, 370}, {900, 100}}, 68)->color =
        UiTheme::kGold;

    engine::Image* chosen =
        ui::Picture(b.s, box, "ReplaceableAvatar", kAvatars[0], {kCentre, {0, 200}, {200, 200}});
    chosen->raycastTarget = false;
    ui.ReplaceableAvatar = chosen;

    ui::Label(b.s, box, "AvatarCaption", "PICK YOUR FACE", {kCentre, {0, 60}, {700, 50}}, 34)->color = engine::UiTheme::kMuted;
    for (std::size_t i = 0; i < kAvatars.size(); ++i) {
        const int index = static_cast<int>(i);
        // Faces are 170 apart and 140 wide, leaving gaps of 30. The start at -255 centres a row of
        // four: -255, -85, 85 and 255. Another number of avatars would need another start.
        const float x = -255.0f + 170.0f * static_cast<float>(i);
        Button* pick = ui::MakeButton(b.s, box, "Avatar" + std::to_string(i + 1) + "Btn", "",
                                      {kCentre, {x, -45}, {140, 140}}, kAvatars[i]);
        pick->onClick.AddListener(b.With([index](Zarn_MainMenu& menu) { menu.SelectAvatar(index); }));
        engine::Image* ring =
            ui::Picture(b.s, pick->transform(), "Selected", "hover_outline", {kCentre, {0, 0}, {164, 164}});
        ring->raycastTarget = false;
        auto* mark = pick->gameObject()->AddComponent<menu::StateMark>();
        // Compares against the saved choice, so picking another face moves the ring without this
        // button being told. The count goes along so that SafeSelectedAvatar knows how many
        // avatars there are.
        mark->state = [index, count = static_cast<int>(kAvatars.size())] {
            return game::SaveData::Instance().SafeSelectedAvatar(count) == index;
        };
        mark->on = ring->gameObject();
        // Filled in the same order as the buttons, so the index given to SelectAvatar names the
        // same picture in this list.
        b.menu->playerAvatars.emplace_back(kAvatars[i]);
    }

    ui::Label(b.s, box, "NameCaption", "YOUR NAME", {kCentre, {0, -160}, {700, 50}}, 34)->color = engine::UiTheme::kMuted;
    engine::Image* fieldFace =
        ui::Picture(b.s, box, "NameInput", "name_card", {kCentre, {0, -230}, {680, 96}});
    auto* field = fieldFace->gameObject()->AddComponent<engine::InputField>();
    field->targetGraphic = fieldFace;
    field->SetCharacterLimit(16);
    // The typed text and the placeholder share one spot inside the field. Both have to be handed
    // to the InputField below, which otherwise has no label to write to and no hint to show.
    Text* typed = ui::Label(b.s, fieldFace->transform(), "Text", "", {kCentre, {0, 0}, {640, 96}}, 46);
    typed->color = UiTheme::kLight;
    Text* hint = ui::Label(b.s, fieldFace->transform(), "Placeholder", "TAP TO TYPE YOUR NAME",
                           {kCentre, {0, 0}, {640, 96}}, 38);
    hint->color = Vec4(engine::UiTheme::kMuted.x, engine::UiTheme::kMuted.y, engine::UiTheme::kMuted.z, 0.7f);
    field->textComponent = typed;
    field->placeholder = hint;
    ui.inputName = field;

    ui::MakeButton(b.s, box, "SaveProfileBtn", "SAVE", {kCentre, {170, -365}, {300, 100}})
        ->onClick.AddListener(b.Op(&Zarn_MainMenu::CreateProfile));
    Button* back = b.Navy(box, "CloseProfileBtn", "BACK", {kCentre, {-170, -365}, {300, 100}});
    back->cancelsPanel = true;
    // Swaps the panels and nothing else: CreateProfile is not called, so a name typed before BACK
    // is not passed on by this button. Both panels are looked up at the tap.
    b.Clicks(back, b.With([](Zarn_MainMenu& menu) {
        if (GameObject* p = menu.menu_UI.profilePanel.get()) p->SetActive(false);
        if (GameObject* l = menu.menu_UI.menuPanel.get()) l->SetActive(true);
    }));
}

void BuildDialogs(Builder& b, Transform& canvas) {
    Zarn_MainMenu& m = *b.menu;
    // Makes a listener that hides one panel. The inner lambda keeps its own copy of the Ref, so
    // the field must already hold the panel when hider is called; that is why the Dialog call
    // comes first for each panel below. A panel that no longer exists is passed over.
    auto hider = [](const Ref<GameObject>& panel) {
        return [panel] {
            if (GameObject* p = panel.get()) p->SetActive(false);
        };
    };

    Transform& exit = b.Dialog(canvas, "ExitDialogue", "LEAVE THE GAME?", "Your progress is saved.",
                               {960, 520}, m.menu_UI.ExitDialogue);
    b.Clicks(b.Amber(exit, "ConfirmExitBtn", "YES", {kCentre, {190, -170}, {300, 100}}),
             b.Op(&Zarn_MainMenu::Exit));
    Button* stay = b.Navy(exit, "CancelExitBtn", "NO", {kCentre, {-190, -170}, {300, 100}});
    stay->cancelsPanel = true;
    b.Clicks(stay, hider(m.menu_UI.ExitDialogue));

    Transform& reset =
        b.Dialog(canvas, "ResetDialogue", "RESET PROGRESS?",
                 "Coins, buses, levels and settings go back to the start.\nA copy of your progress is kept.",
                 {1100, 540}, m.menu_UI.ResetDialogue);
    b.Amber(reset, "ConfirmResetBtn", "RESET", {kCentre, {200, -175}, {320, 100}})
        ->onClick.AddListener(b.Op(&Zarn_MainMenu::ResetSaveData));
    Button* keep = b.Navy(reset, "CancelResetBtn", "CANCEL", {kCentre, {-200, -175}, {320, 100}});
    keep->cancelsPanel = true;
    // Cancelling goes through the controller here, unlike the NO and LATER buttons, which just
    // hide their panel.
    keep->onClick.AddListener(b.Op(&Zarn_MainMenu::CancelResetSaveData));

    Transform& update = b.Dialog(canvas, "UpdatePanel", "UPDATE AVAILABLE",
                                 "A newer version of the game is out.", {1000, 520}, m.updatePanel);
    b.Clicks(b.Amber(update, "UpdateNowBtn", "UPDATE", {kCentre, {190, -170}, {300, 100}}),
             b.Op(&Zarn_MainMenu::UpdateNow));
    Button* later = b.Navy(update, "UpdateLaterBtn", "LATER", {kCentre, {-190, -170}, {300, 100}});
    later->cancelsPanel = true;
    b.Clicks(later, hider(m.updatePanel));

    Transform& reward = b.Dialog(canvas, "RewardedPanel", "COINS BOOST!", "", {900, 520}, m.rewardedPanel);
    ui::Picture(b.s, reward, "RewardCoin", "icon_coin", {kCentre, {-150, 20}, {120, 120}})->raycastTarget =
        false;
    // Taken from the controller's constant, so the number on the card follows when the reward
    // changes.
    ui::Label(b.s, reward, "RewardAmount", "+" + std::to_string(Zarn_MainMenu::kCoinsReward),
              {kCentre, {60, 20}, {320, 130}}, 96)
        ->color = UiTheme::kGold;
    Button* collect = b.Amber(reward, "CollectCoinsBtn", "COLLECT", {kCentre, {0, -170}, {340, 100}});
    collect->cancelsPanel = true;
    // Copies the coin sound at build time, or an empty Ref if there is none, which leaves the
    // button silent. The two listeners on this button play the sound and hide the panel; neither
    // adds coins.
    collect->onClick.AddListener(
        [coin = m.menu_UI.manualAS.empty() ? Ref<engine::AudioSource>() : m.menu_UI.manualAS[0]] {
            if (engine::AudioSource* s = coin.get(); s && s->isActiveAndEnabled()) s->Play();
        });
    collect->onClick.AddListener(hider(m.rewardedPanel));
}

} // namespace

// The daily reward: its gift at the window's left edge reopens the panel, and a claim brings the
// top bar's counter up to date once the panel has paid it.
void BuildDailyReward(Builder& b, engine::Canvas& canvas, Transform& content) {
    BuildDailyRewardPanel(b.s, canvas.transform(), content);
    // The calendar is found by object name, so this lookup has to follow the call that builds the
    // panel. If the object or its RewardCalendar is missing, the function stops here and the
    // counter is simply not tied to claims.
    Transform* host = canvas.transform().Find("DailyReward");
    auto* calendar = host ? host->gameObject()->GetComponent<engine::RewardCalendar>() : nullptr;
    if (!calendar) return;
    calendar->onClaimPrize.AddListener([self = b.self](int) {
        // Put off through Invoke instead of called directly, so that UpdateStatus reads the total
        // after the prize has been paid. The controller is checked again inside, because it may be
        // gone by the time the delayed call runs.
        if (Zarn_MainMenu* menu = self.get())
            menu->Invoke("UpdateStatus", 0.0f, [self] {
                if (Zarn_MainMenu* m = self.get()) m->UpdateStatus();
            });
    });
}

// The controller is made first because the later steps write into it. The dialogs are built after
// the menu whose buttons open them, which works because those listeners read the controller's
// fields at the tap.
void BuildMainMenuScene(Scene& scene) {
    GameObject* host = scene.CreateGameObject("MainMenu");
    auto* menu = host->AddComponent<Zarn_MainMenu>();
    Builder b{scene, menu, Ref<Zarn_MainMenu>(menu)};
    menu->NextScene = game::Scenes::MyPlayerSelection;
    menu->appDetailsPage = kAppDetailsPage;
    menu->developerPage = kDeveloperPage;
    BuildSounds(b);

    menu::MenuScreen screen = menu::AddMenuScreen(scene, "MainMenuCanvas");
    Transform& canvas = screen.canvas->transform();
    // A bus on its way along the backdrop's road, which runs along the window's bottom.
    ui::Picture(scene, screen.backdrop->transform(), "RoadBus", "icon_bus",
                {{0.8f, 0.11f}, {0, 0}, {210, 210}})
        ->raycastTarget = false;
    BuildMenu(b, *screen.content);
    BuildSettings(b, canvas, *screen.content);
    BuildProfilePanel(b, canvas);
    BuildDialogs(b, canvas);
    BuildDailyReward(b, *screen.canvas, *screen.content);

    menu::LoadingView loading = menu::AddLoadingView(scene, canvas);
    // The controller gets the panel and both sliders, so it can show the loading view without
    // searching the canvas for them.
    menu->menu_UI.loadingPanel = loading.panel;
    menu->menu_UI.loadingSlider = loading.loadingSlider;
    menu->menu_UI.truckSlider = loading.truckSlider;
    EnsureRunServices(scene);
}

} // namespace scenes
