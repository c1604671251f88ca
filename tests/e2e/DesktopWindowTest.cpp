#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/runtime/DesktopSettings.h"
#include "engine/runtime/Window.h"
#include "engine/runtime/WindowedRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "scenes/DesktopSettingsUi.h"
#include "scenes/UiParts.h"
#include "support/LogCapture.h"
#include "support/OffscreenDesc.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The desktop around the game: the window following the screen and the settings, and the menus
// worked from the keyboard, through SDL's queue as a player's keys arrive.

namespace {

namespace fs = std::filesystem;
using engine::DesktopSettings;
using engine::Screen;
using engine::ScreenOrientation;

struct Clicks {
    int first = 0, second = 0, back = 0;
};
Clicks g_clicks;

// A menu with no bus in it: two buttons, a name field and a way back.
void BuildProbeMenu(engine::Scene& s) {
    using scenes::ui::Place;
    engine::Canvas* canvas = scenes::ui::AddCanvas(s, "ProbeCanvas");
    engine::Transform& c = canvas->transform();
    scenes::ui::MakeButton(s, c, "FirstBtn", "FIRST", Place{{0.5f, 0.5f}, {0, 300}, {400, 100}})
        ->onClick.AddListener([] { ++g_clicks.first; });
    scenes::ui::MakeButton(s, c, "SecondBtn", "SECOND", Place{{0.5f, 0.5f}, {0, 150}, {400, 100}})
        ->onClick.AddListener([] { ++g_clicks.second; });
    engine::Image* field =
        scenes::ui::Picture(s, c, "NameField", "input", Place{{0.5f, 0.5f}, {0, 0}, {400, 100}});
    auto* input = field->gameObject()->AddComponent<engine::InputField>();
    input->textComponent =
        scenes::ui::Label(s, field->transform(), "Text", "", Place{{0.5f, 0.5f}, {0, 0}, {400, 100}});
    engine::Button* back =
        scenes::ui::MakeButton(s, c, "BackBtn", "BACK", Place{{0.5f, 0.5f}, {0, -300}, {400, 100}});
    back->cancelsPanel = true;
    back->onClick.AddListener([] { ++g_clicks.back; });
}

// A menu's settings column holding the desktop section.
void BuildProbeSettings(engine::Scene& s) {
    engine::Canvas* canvas = scenes::ui::AddCanvas(s, "ProbeCanvas");
    engine::GameObject* column =
        scenes::ui::Group(s, canvas->transform(), "DesktopColumn", {{0.5f, 0.5f}, {0, 0}, {740, 330}});
    scenes::AddDesktopSettings(s, column->transform());
}

// Whether an offscreen GL 3.3 context can be had here; empty when it can.
const std::string& NoGlReason() {
    static const std::string reason = [] {
        engine::WindowDesc d;
        d.offscreen = true;
        d.width = d.height = 64;
        std::string error;
        return engine::Window::Create(d, error) ? std::string() : "no OpenGL 3.3 context can be created here: " + error;
    }();
    return reason;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NoGlReason().empty()) GTEST_SKIP() << NoGlReason();
    }
    void TearDown() override {
        runner.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A window on the offscreen driver; the desc may be changed by `adjust` first.
    void Open(int width, int height, const std::function<void(engine::WindowedDesc&)>& adjust = {}) {
        runner.reset();
        engine::WindowedDesc d = testing_support::OffscreenDesc(dir, width, height);
        if (adjust) adjust(d);
        std::string error;
        runner = engine::WindowedRunner::Create(d, error);
        ASSERT_TRUE(runner) << error;
        runner->Step();
    }
    // A window on a menu scene of the test's own, with its clicks counted afresh.
    void OpenMenu(const char* name, engine::SceneBuilder build) {
        if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::RegisterScene(name, std::move(build));
        g_clicks = {};
        Open(640, 360);
        ASSERT_TRUE(runner && runner->LoadScene(name));
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Step();
    }
    void Push(SDL_Event e) {
        e.key.windowID = SDL_GetWindowID(runner->window().handle());
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Press(SDL_Scancode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        Push(e);
        Frames(1);
        e.type = SDL_KEYUP;
        Push(e);
        Frames(1);
    }
    void PressPad(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 5;
        e.cbutton.button = static_cast<Uint8>(button);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(1);
        e.type = SDL_CONTROLLERBUTTONUP;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(1);
    }
    // Tab until `name` holds the ring; false when the ring goes round without it.
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 30 && Focused() != name; ++i) Press(SDL_SCANCODE_TAB);
        return Focused() == name;
    }
    // The window's size on the desktop, as SDL has it.
    void ExpectWindow(int width, int height) {
        int w = 0, h = 0;
        SDL_GetWindowSize(runner->window().handle(), &w, &h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
    std::string Focused() {
        engine::Selectable* s = engine::UiFocus::Current();
        return s && engine::UiFocus::ringVisible() ? s->gameObject()->name : std::string();
    }

    fs::path dir = engine::DataDir::MakeTemp("busrun-desktop-test-");
    std::unique_ptr<engine::WindowedRunner> runner;
};

TEST_F(DesktopWindow, FullScreenAndWindowSizeAreKeptAndUsedAtTheNextStart) {
    Open(640, 360);
    Press(SDL_SCANCODE_F11);
    EXPECT_TRUE(runner->window().fullScreen());
    EXPECT_TRUE(Screen::fullScreen);
    EXPECT_EQ(engine::Prefs::GetInt("FullScreen", -1), 1);
    Press(SDL_SCANCODE_F11);
    EXPECT_FALSE(runner->window().fullScreen());
    EXPECT_EQ(engine::Prefs::GetInt("FullScreen", -1), 0);

    DesktopSettings::SetWindowSize({800, 450});
    Frames(2);
    ExpectWindow(800, 450);
    EXPECT_EQ(Screen::width, 800) << "the picture follows the window";
    EXPECT_EQ(engine::Prefs::GetString("WindowSize"), "800x450");
    Press(SDL_SCANCODE_F11);

    // The next start takes both from the store where the command line is silent...
    Open(320, 180, [](engine::WindowedDesc& d) { d.savedWindowSize = d.savedFullScreen = true; });
    EXPECT_TRUE(runner->window().fullScreen());
    EXPECT_EQ(runner->window().windowedWidth(), 800);
    EXPECT_EQ(runner->window().windowedHeight(), 450);
    // ...and the command line's word where it is not.
    Open(320, 180, [](engine::WindowedDesc& d) { d.savedWindowSize = true; });
    EXPECT_FALSE(runner->window().fullScreen());
    ExpectWindow(800, 450);

    // A stored size that cannot be read: logged, and the default size.
    engine::Prefs::SetString("WindowSize", "huge");
    testing_support::LogCapture log;
    Open(320, 180, [](engine::WindowedDesc& d) { d.savedWindowSize = true; });
    EXPECT_TRUE(log.HasContaining("WindowSize holds 'huge'"));
    ExpectWindow(DesktopSettings::kDefaultSize.width, DesktopSettings::kDefaultSize.height);
}

TEST_F(DesktopWindow, TurningTheScreenTurnsTheWindowOrLetterboxesFullScreen) {
    Open(640, 480);
    Screen::orientation = ScreenOrientation::Portrait;
    Frames(2);
    ExpectWindow(480, 640);
    EXPECT_EQ(Screen::windowWidth, 640) << "the asked-for size stays in landscape terms";
    // A size asked for while upright comes out upright.
    DesktopSettings::SetWindowSize({600, 400});
    Frames(2);
    ExpectWindow(400, 600);

    // Full screen on a landscape display: the upright picture between bars, the full height.
    DesktopSettings::SetFullScreen(true);
    Frames(2);
    int dw = 0, dh = 0;
    runner->window().DrawableSize(dw, dh);
    ASSERT_GT(dw, dh) << "the offscreen display is landscape";
    const engine::Viewport v = runner->window().viewport();
    EXPECT_EQ(v.height, dh);
    EXPECT_NEAR(v.width, dh * 400 / 600, 1);
    EXPECT_EQ(v.x, (dw - v.width) / 2);
    EXPECT_EQ(Screen::width, v.width);
    Screen::orientation = ScreenOrientation::Landscape;
    Frames(2);
    EXPECT_EQ(runner->window().viewport().width, dw) << "landscape fills the display again";
    DesktopSettings::SetFullScreen(false);
    Frames(2);
    ExpectWindow(600, 400);
}

TEST_F(DesktopWindow, AMenuWithNoBusIsWorkedWithTheKeysAtFullSpeed) {
    OpenMenu("ProbeMenu", BuildProbeMenu);
    ASSERT_EQ(engine::Time::timeScale, 1.0f);
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "FirstBtn") << "the first key shows the ring";
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "SecondBtn");
    Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_clicks.second, 1);
    EXPECT_EQ(g_clicks.first, 0);
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(g_clicks.back, 1) << "Esc goes back";

    // Enter on the name field starts typing into it; the typed text reaches it, not the focus.
    Press(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Focused(), "NameField");
    Press(SDL_SCANCODE_RETURN);
    auto* field = engine::UiInput::Find("NameField")->GetComponent<engine::InputField>();
    ASSERT_TRUE(field->isFocused());
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = SDL_GetWindowID(runner->window().handle());
    std::strcpy(typed.text.text, "Bo");
    ASSERT_EQ(SDL_PushEvent(&typed), 1);
    Frames(1);
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(field->text(), "Bo");
    EXPECT_EQ(Focused(), "NameField") << "keys typed into the field do not move the focus";
    Press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(field->isFocused()) << "Enter ends the edit";
    EXPECT_EQ(g_clicks.second, 1);
}

TEST_F(DesktopWindow, AMenuIsWorkedWithThePadToo) {
    OpenMenu("ProbeMenu", BuildProbeMenu);
    PressPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    PressPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focused(), "SecondBtn");
    PressPad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g_clicks.second, 1);
    PressPad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(g_clicks.back, 1);
}

// The whole way from a menu's settings to a new key, with the keyboard alone.
TEST_F(DesktopWindow, TheKeyListIsWorkedFromTheKeyboardInAMenu) {
    OpenMenu("ProbeSettings", BuildProbeSettings);
    Press(SDL_SCANCODE_TAB);
    ASSERT_TRUE(TabTo("KeyBindingsBtn"));
    Press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(engine::UiInput::Find("KeyBindingsPanel")->activeInHierarchy());
    ASSERT_TRUE(TabTo("RebindHornBtn")) << "the list's buttons take the focus over the settings beneath";
    Press(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(engine::InputSystem::Instance().capturingKey());
    Press(SDL_SCANCODE_J);
    engine::Text* caption =
        engine::UiInput::Find("RebindHornBtn")->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(caption->text, "J / Q");
    EXPECT_EQ(Focused(), "RebindHornBtn") << "the key went to the rebind, not to the focus";
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(engine::UiInput::Find("KeyBindingsPanel")->activeSelf()) << "Esc leaves the list";
    EXPECT_EQ(engine::Prefs::GetString("Keys.Horn"), R"(["J","Q"])");
}

} // namespace
