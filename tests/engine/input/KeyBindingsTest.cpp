/*
 * Checks the table that maps keys to player actions: its defaults, how a rebind moves a key
 * between actions, which keys it refuses, what it stores and how it reads that back. Each test
 * runs a headless engine over a temporary data folder, and calling Start again stands for quitting
 * and relaunching. Bindings are changed through the input system's own table, so key events fed to
 * HandleEvent show the effect in its State. The last test covers capturing a single key before the
 * game sees it.
 */
#include "engine/input/InputSystem.h"
#include "engine/input/KeyBindings.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Prefs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

using namespace engine;

namespace {

// Only the type and the scancode are filled in: the bindings go by key position, so no keycode is
// needed.
SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// Each test on its own data folder, so the bindings it stores are its own.
class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        // The engine goes before its folder, so nothing it still does while closing meets a
        // missing directory. The error_code overload keeps a failed delete from throwing out of
        // the teardown.
        runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A new engine over the same folder: what the store kept is all that is left.
    void Start() {
        // Without this, make_unique would build the second engine while the first is still alive,
        // since the assignment destroys the old one only afterwards.
        runner.reset();
        HeadlessDesc d;
        d.dataDir = dir;
        runner = std::make_unique<HeadlessRunner>(d);
    }
    // Looked up on each call, so a test holds no reference to the table across a Start.
    KeyBindings& Bindings() { return InputSystem::Instance().bindings; }

    // Set once when gtest constructs the fixture, so a second Start in the same test finds the
    // same folder.
    std::filesystem::path dir = DataDir::MakeTemp("busrun-keys-");
    std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(KeyBindingsTest, DefaultsAreTodaysKeysWithNoKeyOnTwoActions) {
    // A table built on its own, not the engine's, so it shows the defaults with no Load involved.
    const KeyBindings k;
    EXPECT_TRUE(k.IsDefault());
    EXPECT_EQ(k.Describe(PlayerAction::Throttle), "W / UP");
    EXPECT_EQ(k.Describe(PlayerAction::Brake), "S / DOWN");
    EXPECT_EQ(k.Describe(PlayerAction::SteerLeft), "A / LEFT");
    EXPECT_EQ(k.Describe(PlayerAction::SteerRight), "D / RIGHT");
    EXPECT_EQ(k.Describe(PlayerAction::LaneChange), "SPACE / E");
    EXPECT_EQ(k.Describe(PlayerAction::Horn), "H / Q");
    EXPECT_EQ(k.Describe(PlayerAction::Pause), "ESCAPE / P");
    // insert().second is false for a key already in the set, so a default given twice fails here
    // and is named.
    std::set<SDL_Scancode> seen;
    for (const KeyBindings::Action& a : KeyBindings::Actions())
        for (SDL_Scancode key : a.defaults) EXPECT_TRUE(seen.insert(key).second) << KeyBindings::KeyName(key);
    EXPECT_EQ(k.ActionOf(SDL_SCANCODE_P), PlayerAction::Pause);
    EXPECT_EQ(k.ActionOf(SDL_SCANCODE_I), std::nullopt);
}

// A new key goes into one of the action's two places and is removed from whichever action held it,
// so a key never works two actions at once. The steps below build on each other: each expectation
// depends on the rebinds before it.
TEST_F(KeyBindingsTest, ARebindTakesTheKeyFromTheActionThatHadIt) {
    // Horn onto E: lane change keeps only Space, the horn keeps Q beside its new key.
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::Horn, SDL_SCANCODE_E));
    EXPECT_EQ(Bindings().Describe(PlayerAction::Horn), "E / Q");
    EXPECT_EQ(Bindings().Describe(PlayerAction::LaneChange), "SPACE");
    EXPECT_EQ(Bindings().ActionOf(SDL_SCANCODE_E), PlayerAction::Horn);
    // Taking the last key leaves an action with none; its own second key becomes its first.
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::Throttle, SDL_SCANCODE_SPACE));
    EXPECT_EQ(Bindings().Describe(PlayerAction::LaneChange), "NONE");
    // W gave up the first place to Space; Up stayed in the second.
    EXPECT_EQ(Bindings().Describe(PlayerAction::Throttle), "SPACE / UP");
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::Horn, SDL_SCANCODE_Q));
    EXPECT_EQ(Bindings().Describe(PlayerAction::Horn), "E / Q") << "a key the action has changes nothing";
    // A kept key the action has by default stays: Esc pauses whatever else pause is given.
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::Pause, SDL_SCANCODE_O));
    EXPECT_EQ(Bindings().Describe(PlayerAction::Pause), "ESCAPE / O");
    // The new key replaces the one that is not reserved: P and then O here, both in second place,
    // while Throttle above lost W from its first place and kept Up.
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::Pause, SDL_SCANCODE_I));
    EXPECT_EQ(Bindings().Describe(PlayerAction::Pause), "ESCAPE / I");

    // The input system reads through the table: E honks now, W no longer drives.
    InputSystem& input = InputSystem::Instance();
    input.HandleEvent(Key(SDL_SCANCODE_E, true));
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    EXPECT_TRUE(input.State().hornHeld);
    EXPECT_FALSE(input.State().laneChangeHeld);
    EXPECT_EQ(input.State().throttle, 0.0f);
    // Space moved from lane change to throttle above, so it must give full throttle and leave lane
    // change, which has no key left, off.
    input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
    EXPECT_EQ(input.State().throttle, 1.0f);
    EXPECT_FALSE(input.State().laneChangeHeld);
}

// Refusal returns the text to show for a key that may not be bound and null for one that may.
// Rebind has to agree with it, also for keys such as Up and Escape that some action has by
// default.
TEST_F(KeyBindingsTest, KeysTheGameKeepsAreRefusedWithAReason) {
    for (SDL_Scancode key :
         {SDL_SCANCODE_F11, SDL_SCANCODE_F12, SDL_SCANCODE_LCTRL, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN,
          SDL_SCANCODE_TAB, SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN}) {
        SCOPED_TRACE(KeyBindings::KeyName(key));
        ASSERT_NE(KeyBindings::Refusal(key), nullptr);
        EXPECT_FALSE(Bindings().Rebind(PlayerAction::Horn, key));
    }
    EXPECT_STREQ(KeyBindings::Refusal(SDL_SCANCODE_F11), "F11 SWITCHES FULL SCREEN");
    EXPECT_TRUE(Bindings().IsDefault()) << "a refused key changes nothing";
    // The refusal comes before anything is written, so the store stays as empty as the table is
    // unchanged.
    EXPECT_FALSE(Prefs::HasKey("Keys.Horn"));
    // A refused key still works where the defaults put it.
    EXPECT_EQ(Bindings().ActionOf(SDL_SCANCODE_UP), PlayerAction::Throttle);
    EXPECT_EQ(KeyBindings::Refusal(SDL_SCANCODE_J), nullptr);
}

TEST_F(KeyBindingsTest, RebindsAreKeptAcrossANewEngineAndResetRemovesThem) {
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::SteerLeft, SDL_SCANCODE_J));
    ASSERT_TRUE(Bindings().Rebind(PlayerAction::Brake, SDL_SCANCODE_E));
    // Rebind stores at once, with no separate save. The value is a JSON list of both keys in
    // order, and its names are in mixed case where Describe shows capitals.
    EXPECT_EQ(Prefs::GetString("Keys.SteerLeft"), R"(["J","Left"])");
    Start();
    EXPECT_EQ(Bindings().Describe(PlayerAction::SteerLeft), "J / LEFT");
    EXPECT_EQ(Bindings().Describe(PlayerAction::Brake), "E / DOWN");
    // Brake took E before the restart. Loading must not hand it back to lane change from the
    // defaults.
    EXPECT_EQ(Bindings().Describe(PlayerAction::LaneChange), "SPACE");

    Bindings().ResetToDefaults();
    EXPECT_TRUE(Bindings().IsDefault());
    // Resetting removes the entries instead of writing the defaults into them, so the check runs
    // over every action and not just the two that were changed.
    for (const KeyBindings::Action& a : KeyBindings::Actions())
        EXPECT_FALSE(Prefs::HasKey(KeyBindings::StoreKey(a.action)));
    Start();
    EXPECT_TRUE(Bindings().IsDefault());
}

TEST_F(KeyBindingsTest, AnUnreadableStoredListIsLoggedAndTheDefaultsUsed) {
    // Each row pairs a stored text with a part of the message it must cause. A hundred brackets go
    // past the limit of 64 levels, and three names are turned down with the same words as an
    // object, since an action holds at most two keys.
    const struct {
        std::string stored;
        const char* problem;
    } cases[] = {
        {"W", "line 1"}, // not JSON
        {std::string(100, '[') + std::string(100, ']'), "nested deeper than 64 levels"},
        {R"({"key":"W"})", "not a list"},
        {R"(["W","Up","I"])", "not a list"},
        {R"([3])", "not a key name"},
        {R"(["Nonsense"])", "no key is called 'Nonsense'"},
        {R"(["I","I"])", "listed twice"},
        {R"(["F11"])", "cannot be bound"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters because the nested row is 200 long.
        SCOPED_TRACE(c.stored.substr(0, 40));
        Prefs::SetString("Keys.Throttle", c.stored);
        Prefs::SetString("Keys.Horn", R"(["J"])");
        // A new capture for every row, in place before Load, so a message from an earlier row
        // cannot satisfy this one.
        testing_support::LogCapture log;
        Bindings().Load();
        EXPECT_EQ(Bindings().Describe(PlayerAction::Throttle), "W / UP");
        EXPECT_EQ(Bindings().Describe(PlayerAction::Horn), "J") << "a good list beside a bad one is kept";
        EXPECT_TRUE(log.HasContaining("Keys.Throttle")) << "nothing logged";
        EXPECT_TRUE(log.HasContaining(c.problem)) << "the reason is not said";
    }
    // A reserved key its action has by default may be stored; a key stored for two actions
    // stays with the first and is taken from a default that had it.
    Prefs::SetString("Keys.Throttle", R"(["Up"])");
    // S is a default of Brake, which has nothing stored. Horn's stored claim wins, and Brake is
    // left with Down.
    Prefs::SetString("Keys.Horn", R"(["J","S"])");
    // Pause loses its only stored key to Horn and ends with none: its defaults do not come back to
    // fill the gap.
    Prefs::SetString("Keys.Pause", R"(["J"])");
    testing_support::LogCapture log;
    Bindings().Load();
    // The stored list replaces the defaults as a whole, so W is gone and not added beside Up.
    EXPECT_EQ(Bindings().Describe(PlayerAction::Throttle), "UP");
    EXPECT_EQ(Bindings().Describe(PlayerAction::Horn), "J / S");
    EXPECT_EQ(Bindings().Describe(PlayerAction::Pause), "NONE");
    EXPECT_EQ(Bindings().Describe(PlayerAction::Brake), "DOWN");
    EXPECT_TRUE(log.HasContaining("J is stored for two actions"));
}

TEST_F(KeyBindingsTest, ACaptureTakesTheNextKeyAwayFromTheGame) {
    InputSystem& input = InputSystem::Instance();
    SDL_Scancode got = SDL_SCANCODE_UNKNOWN;
    input.CaptureNextKey([&](SDL_Scancode k) { got = k; });
    // The capture is asked for before the frame begins and the key comes after, so a waiting
    // capture must outlast BeginFrame.
    input.BeginFrame();
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    EXPECT_EQ(got, SDL_SCANCODE_W);
    EXPECT_FALSE(input.capturingKey());
    EXPECT_EQ(input.State().throttle, 0.0f) << "the captured key must not drive";
    EXPECT_FALSE(input.State().KeyPressed(SDL_SCANCODE_W)) << "...nor work a menu";
    // Released and pressed again, the same key drives: the capture ended with the first press.
    input.HandleEvent(Key(SDL_SCANCODE_W, false));
    input.HandleEvent(Key(SDL_SCANCODE_W, true));
    EXPECT_EQ(input.State().throttle, 1.0f) << "only the one key is taken";

    // The pad's B is Escape to a capture, and is not the horn then.
    input.CaptureNextKey([&](SDL_Scancode k) { got = k; });
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.which = 3;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    // The button arrives as a scancode, so one callback serves both keyboard and pad.
    input.HandleEvent(b);
    EXPECT_EQ(got, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(input.State().hornHeld);
}

} // namespace
