#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/UiParts.h"

#include <array>
#include <functional>
#include <string>

// The menus' shared look: every front-end screen is built from these, so the consent screen, the
// main menu, the garage and the mode selection read as one game with the play HUD.
namespace scenes::menu {

// A menu screen: a canvas over the whole window, a full-window backdrop (the theme's night-blue
// with a road stripe), and `content`, a 1920x1080 box (1080x1920 when portrait) that FitInside
// keeps centred and letterboxed in any window. Widgets go under `content`.
struct MenuScreen {
    engine::Canvas* canvas = nullptr;
    engine::GameObject* backdrop = nullptr;
    engine::Transform* content = nullptr;
};
MenuScreen AddMenuScreen(engine::Scene& scene, std::string canvasName, bool portrait = false);

// The strip along the top of a screen: the title at the left, the coin counter at the right.
struct TopBar {
    engine::GameObject* bar = nullptr;
    engine::Text* title = nullptr;
    engine::Text* coins = nullptr;   // the number only; the coin glyph sits beside it
};
TopBar AddTopBar(engine::Scene& scene, engine::Transform& content, std::string title);

// The coin counter's text: "000" for 0 or less, else the number.
std::string CoinText(int coins);

// A short notice on a plate ("NOT ENOUGH COINS"), hidden: `root` (the plate, named `name`) is
// what a controller shows and hides; `text` is its words.
struct Notice {
    engine::GameObject* root = nullptr;
    engine::Text* text = nullptr;
};
Notice AddNotice(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text,
                 const ui::Place& place);

// A card: a button on a card plate with a picture (a glyph or a render texture's name), a
// caption under it, a highlight frame (`hover`, hidden) and a lock overlay (`lock`, hidden).
struct Card {
    engine::Button* button = nullptr;
    engine::Image* picture = nullptr;
    engine::Text* caption = nullptr;
    engine::Image* hover = nullptr;
    engine::GameObject* lock = nullptr;
};
Card AddCard(engine::Scene& scene, engine::Transform& parent, std::string name, std::string caption,
             std::string pictureSprite, const ui::Place& place);

// A stat: its caption and a bar whose fill image's fillAmount (0..1) shows the value.
engine::Image* AddStatBar(engine::Scene& scene, engine::Transform& parent, std::string name, std::string caption,
                          const ui::Place& place);

// The loading view: a full-window opaque panel with "LOADING...", a bar and the bus icon riding
// on it (hidden until shown).
struct LoadingView {
    engine::GameObject* panel = nullptr;
    engine::Slider* loadingSlider = nullptr;
    engine::Slider* truckSlider = nullptr;
};
LoadingView AddLoadingView(engine::Scene& scene, engine::Transform& canvas, std::string name = "loadingPanel",
                           bool portrait = false);

// The settings panel every menu carries (hidden until SettingsBtn opens it). The scene builder
// binds each button to its controller's operation; the indicators are the objects the
// controllers show and hide. Optional rows are null when not asked for.
struct SettingsPanelOptions {
    bool controlModes = false;   // touch buttons / steering wheel / tilt, with a highlight each
    bool volume = false;         // the master volume slider
};
struct SettingsPanel {
    engine::GameObject* panel = nullptr;
    engine::Transform* box = nullptr;
    engine::Button* soundBtn = nullptr;
    engine::GameObject* soundOn = nullptr;
    engine::GameObject* soundOff = nullptr;
    engine::Button* musicBtn = nullptr;
    engine::GameObject* musicOn = nullptr;
    engine::GameObject* musicOff = nullptr;
    engine::Button* vibrationBtn = nullptr;
    engine::GameObject* vibrationOn = nullptr;   // kept by a StateMark from the saved record
    engine::GameObject* vibrationOff = nullptr;
    engine::Button* leftControlsBtn = nullptr;
    engine::Button* rightControlsBtn = nullptr;
    engine::GameObject* leftControlsMark = nullptr;    // kept by a StateMark
    engine::GameObject* rightControlsMark = nullptr;
    engine::Button* previous = nullptr;   // graphics arrows
    engine::Button* next = nullptr;
    std::array<engine::GameObject*, 3> graphicsIndex{};   // "LOW" / "MEDIUM" / "HIGH" between the arrows
    std::array<engine::GameObject*, 3> graphicsHover{};   // one pip per level, lit for the chosen one
    std::array<engine::Button*, 3> controlBtns{};         // with controlModes
    std::array<engine::GameObject*, 3> controlHover{};
    engine::Slider* volume = nullptr;                     // with volume
    engine::Transform* desktop = nullptr;   // the column holding the desktop settings (full screen, size, keys)
    engine::Button* closeBtn = nullptr;     // "CloseSettingsBtn", cancels the panel
    engine::Button* openBtn = nullptr;      // "SettingsBtn", a gear at the top bar's left of the coins
};
SettingsPanel AddSettingsPanel(engine::Scene& scene, engine::Transform& canvas, engine::Transform& content,
                               const SettingsPanelOptions& options = {});

// Shows `on` and hides `off` (either may be null) as `state` says, every frame; for marks no
// controller keeps (vibration, control side).
class StateMark : public engine::Behaviour {
public:
    std::function<bool()> state;
    engine::Ref<engine::GameObject> on;
    engine::Ref<engine::GameObject> off;
    void LateUpdate() override;
};

} // namespace scenes::menu
