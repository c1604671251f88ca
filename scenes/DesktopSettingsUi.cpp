/*
 * Builds the desktop settings rows and the key list they open, and keeps their texts in step with
 * the engine's state. The builder makes the widgets and hands their texts to two behaviours by
 * weak Refs. DesktopRowsView copies the window state into its texts each frame, while KeyListView
 * redraws only when it is enabled or something about a rebind changes. A rebind runs from a button
 * click through Wait to a one-shot key capture, whose answer comes back in OnKey. The input
 * system's bindings are the single store; the list holds no copy of them.
 */
#include "scenes/DesktopSettingsUi.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyBindings.h"
#include "engine/runtime/DesktopSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWalker.h"
#include "scenes/UiParts.h"

#include <array>
#include <string>

namespace scenes {

using engine::Button;
using engine::GameObject;
using engine::KeyBindings;
using engine::PlayerAction;
using engine::Ref;
using engine::Text;
using engine::Transform;
using engine::Vec2;
using engine::Vec4;
using ui::Place;

namespace {

using namespace ui::anchors;
// Alpha 1, so the settings under the key list do not show through it.
constexpr Vec4 kOpaque{0.05f, 0.05f, 0.1f, 1.0f};
constexpr const char* kWaiting = "PRESS A KEY...";
constexpr const char* kWaitingHint = "ESC CANCELS";

// The rows' texts follow the settings every frame: F11 switches full screen from anywhere.
class DesktopRowsView : public engine::Behaviour {
public:
    Ref<Text> fullScreen;
    Ref<Text> windowSize;

    void LateUpdate() override {
        if (Text* t = fullScreen.get()) t->SetText(engine::Screen::fullScreen ? "ON" : "OFF");
        if (Text* t = windowSize.get())
            t->SetText(engine::DesktopSettings::SizeText(engine::DesktopSettings::CurrentSize()));
    }
};

// The key list: one button per action showing its keys, one of them perhaps waiting for a key.
class KeyListView : public engine::Behaviour {
public:
    // Slot i shows the keys of KeyBindings::Actions()[i]; the click handlers, waiting_ and Refresh
    // all rely on this shared index.
    std::array<Ref<Text>, KeyBindings::kActionCount> keys;
    Ref<Text> status;

    void Wait(int action) {
        waiting_ = action;
        notice_.clear();
        // The capture can outlive this view, so it holds a Ref and does nothing once the view is
        // gone.
        Ref<KeyListView> self(this);
        engine::InputSystem::Instance().CaptureNextKey([self](SDL_Scancode key) {
            if (KeyListView* v = self.get()) v->OnKey(key);
        });
        Refresh();
    }
    void Cancel() {
        // Only a wait started here is called off; with waiting_ at -1 the input system is left
        // alone, so repeated calls are harmless.
        if (waiting_ >= 0) engine::InputSystem::Instance().CancelKeyCapture();
        waiting_ = -1;
        notice_.clear();
        Refresh();
    }
    void Reset() {
        Cancel();
        engine::InputSystem::Instance().bindings.ResetToDefaults();
        Refresh();
    }

    // Bindings may have changed while the list was hidden, so the texts are read afresh.
    void OnEnable() override { Refresh(); }
    // Closing the list while a rebind waits leaves the next key to the game.
    void OnDisable() override { Cancel(); }
    void OnDestroy() override { Cancel(); }

private:
    void OnKey(SDL_Scancode key) {
        // A key arriving after the wait has ended is dropped; without this, -1 would be cast to a
        // huge index below.
        if (waiting_ < 0) return;
        if (key == SDL_SCANCODE_ESCAPE) {
            Cancel();
            return;
        }
        const auto& info = KeyBindings::Actions()[static_cast<std::size_t>(waiting_)];
        if (const char* why = KeyBindings::Refusal(key)) {
            // Still waiting: the player tries another key.
            const int action = waiting_;
            // The capture has been used up by the refused key, so a new one is started. Wait
            // clears the notice, which is why the reason is set after it and needs a second
            // Refresh.
            Wait(action);
            notice_ = why;
            Refresh();
            return;
        }
        engine::InputSystem::Instance().bindings.Rebind(info.action, key);
        waiting_ = -1;
        notice_.clear();
        Refresh();
    }
    void Refresh() {
        const KeyBindings& b = engine::InputSystem::Instance().bindings;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (Text* t = keys[i].get())
                t->SetText(static_cast<int>(i) == waiting_ ? kWaiting
                                                           : b.Describe(KeyBindings::Actions()[i].action));
        // A refusal's reason outranks the ESC hint, since the list is still waiting while the
        // reason shows; with neither, the line is blank.
        if (Text* s = status.get())
            s->SetText(!notice_.empty() ? notice_ : waiting_ >= 0 ? kWaitingHint : "");
    }

    // Index into Actions() of the row waiting for a key, or -1 when none is.
    int waiting_ = -1;
    // Why the last key was refused; emptied by a new wait, a cancel or an accepted key.
    std::string notice_;
};

// Looks only at the first child, so it depends on MakeButton putting the caption there; a button
// without children gives null.
Text* CaptionOf(Button& button) {
    Transform* caption = button.transform().childCount() > 0 ? button.transform().GetChild(0) : nullptr;
    return caption ? caption->gameObject()->GetComponent<Text>() : nullptr;
}

void OnClick(Button* button, std::function<void()> action) { button->onClick.AddListener(std::move(action)); }

// The list of keys, over the whole canvas the settings are on, hidden until KEYS opens it.
GameObject* BuildKeyList(engine::Scene& scene, Transform& canvas) {
    GameObject* panel = ui::Panel(scene, canvas, "KeyBindingsPanel", kOpaque, false);
    Transform& box = ui::PanelBox(scene, *panel, {1400, 880})->transform();
    ui::Label(scene, box, "KeyBindingsTitle", "KEYS", {kCentre, {0, 370}, {800, 90}}, 72);
    // The view sits on the panel itself, so hiding the panel runs its OnDisable and ends a pending
    // rebind.
    auto* view = panel->AddComponent<KeyListView>();
    Ref<KeyListView> list(view);
    for (std::size_t i = 0; i < KeyBindings::Actions().size(); ++i) {
        const KeyBindings::Action& a = KeyBindings::Actions()[i];
        // Rows step down by 78: row 0 is at 270, row 1 at 192, row 6 at -198. A row 7 would land
        // at -276, on top of the status line at -275.
        const float y = 270.0f - 78.0f * static_cast<float>(i);
        ui::Label(scene, box, std::string(a.name) + "KeyCaption", a.caption, {kCentre, {-300, y}, {460, 64}},
                  38, engine::TextAnchor::MiddleLeft);
        Button* rebind = ui::MakeButton(scene, box, std::string("Rebind") + a.name + "Btn", "-",
                                        {kCentre, {250, y}, {560, 66}});
        view->keys[i] = CaptionOf(*rebind);
        view->keys[i]->fontSize = 32;
        OnClick(rebind, [list, i] {
            if (KeyListView* v = list.get()) v->Wait(static_cast<int>(i));
        });
    }
    Text* status = ui::Label(scene, box, "KeyStatusText", "", {kCentre, {0, -275}, {1200, 60}}, 34);
    status->color = Vec4(1.0f, 0.84f, 0.2f, 1.0f);
    view->status = status;
    OnClick(ui::MakeButton(scene, box, "ResetKeysBtn", "RESET KEYS", {kCentre, {-230, -370}, {400, 90}}),
            [list] {
                if (KeyListView* v = list.get()) v->Reset();
            });
    Ref<GameObject> self(panel);
    Button* back = ui::MakeButton(scene, box, "CloseKeysBtn", "BACK", {kCentre, {230, -370}, {400, 90}});
    back->cancelsPanel = true;
    OnClick(back, [self] {
        if (GameObject* g = self.get()) g->SetActive(false);
    });
    return panel;
}

} // namespace

void AddDesktopSettings(engine::Scene& scene, Transform& column) {
    auto* rows = column.gameObject()->AddComponent<DesktopRowsView>();

    ui::Label(scene, column, "FullScreenCaption", "FULL SCREEN", {kTop, {-190, -50}, {320, 70}}, 40,
              engine::TextAnchor::MiddleLeft);
    Button* full = ui::MakeButton(scene, column, "FullScreenBtn", "OFF", {kTop, {185, -50}, {250, 90}});
    // From here on the view rewrites this caption, so the "OFF" it was built with is only a
    // placeholder.
    rows->fullScreen = CaptionOf(*full);
    OnClick(full, [] { engine::DesktopSettings::SetFullScreen(!engine::Screen::fullScreen); });

    ui::Label(scene, column, "WindowSizeCaption", "WINDOW SIZE", {kTop, {-190, -160}, {320, 70}}, 40,
              engine::TextAnchor::MiddleLeft);
    // Makes a click handler for one arrow: steps is copied into it, and the current size is read
    // at the click, so -1 and 1 move from whatever size the window has by then.
    const auto step = [](int steps) {
        return [steps] {
            using engine::DesktopSettings;
            DesktopSettings::SetWindowSize(DesktopSettings::StepSize(DesktopSettings::CurrentSize(), steps));
        };
    };
    OnClick(ui::MakeButton(scene, column, "WindowSizePrevBtn", "<", {kTop, {55, -160}, {80, 80}}), step(-1));
    rows->windowSize = ui::Label(scene, column, "WindowSizeText", "", {kTop, {185, -160}, {170, 70}}, 34);
    OnClick(ui::MakeButton(scene, column, "WindowSizeNextBtn", ">", {kTop, {315, -160}, {80, 80}}), step(1));
    rows->LateUpdate(); // the right texts before the first frame draws them

    ui::Label(scene, column, "KeyBindingsCaption", "KEYBOARD", {kTop, {-190, -270}, {320, 70}}, 40,
              engine::TextAnchor::MiddleLeft);
    // The list goes under the root canvas so that it can cover the whole window; without a canvas
    // it falls back to the column.
    engine::Canvas* canvas = engine::UiWalker::RootCanvas(*column.gameObject());
    Transform& top = canvas ? canvas->transform() : column;
    Ref<GameObject> list(BuildKeyList(scene, top));
    OnClick(ui::MakeButton(scene, column, "KeyBindingsBtn", "KEYS", {kTop, {185, -270}, {250, 90}}), [list] {
        if (GameObject* g = list.get()) {
            g->transform().SetAsLastSibling(); // over every panel the settings are on
            g->SetActive(true);
        }
    });
}

} // namespace scenes
