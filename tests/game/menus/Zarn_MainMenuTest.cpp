/*
 * Drives the main menu controller in a headless engine run and checks what ends up in the save
 * record, in the stored preferences and on the menu's objects. The fixture builds the scene by
 * hand and wires it into the controller; a test seeds the save or the session, calls Begin() to
 * let the menu start, then calls its handlers directly as the buttons would. The live record and
 * the session are static objects, so tests compare them with Stored(), which parses what was
 * really written. NewRun() plays an app restart over the same data folder, while loading
 * "MyMainMenu" plays a return to the menu within one run.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_MainMenu.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using game::GameManager;
using game::SaveData;
using game::Zarn_MainMenu;
using game::Zarn_SaveLoad;

// A headless main menu reduced to what the controller touches. A test sets the save and the
// session first, then Begin() runs the timed start to its end.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override { NewRun(); }
    void TearDown() override {
        // The runner goes first, so that no world is still alive when the scene names are dropped
        // and its data folder is deleted.
        runner.reset();
        engine::SceneManager::ClearRegistry();
        // With an error_code the delete reports a file system failure through ec and does not
        // throw, so a leftover temporary folder fails no test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A new run of the app over the same data folder.
    void NewRun() {
        // The folder is made once per fixture. A later NewRun() finds the path already set and so
        // starts on the progress that the run before it stored.
        if (dataDir.empty()) dataDir = engine::DataDir::MakeTemp("busrun-mainmenu-");
        engine::HeadlessDesc desc;
        // Simulated seconds per frame; the 0.7 s of Begin() come to about 14 frames.
        desc.frameSeconds = 0.05f;
        desc.dataDir = dataDir;
        // The old runner is destroyed before the new one is constructed. Assigning alone would
        // build the second while the first was still alive over the same folder.
        runner.reset();
        runner = std::make_unique<engine::HeadlessRunner>(desc);
        // The scene that PlayBtn() leads to. Its single object is what the play test looks for to
        // know that the load has finished.
        engine::SceneManager::RegisterScene("MyPlayerSelection",
                                            [](engine::Scene& s) { s.CreateGameObject("Garage"); });
        // Loading this name runs Build() again, which points menu, settings and building at the
        // new objects. The lambda holds this, so the registration must not outlive the fixture;
        // TearDown() clears it.
        engine::SceneManager::RegisterScene("MyMainMenu", [this](engine::Scene& s) { Build(s); });
        // The first scene is filled directly and no frame is run here, so a test can still change
        // the save before the menu starts.
        Build(runner->world().activeScene());
    }

    // Creates in whichever scene building points to. The active flag is set before the caller adds
    // components, so the parts of a closed panel join an object that is already inactive.
    GameObject* Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* g = building->CreateGameObject(name, parent ? &parent->transform() : nullptr);
        g->SetActive(active);
        return g;
    }
    // The clip holds 4000 samples of 0.1, so there is something to play. playOnAwake is off, which
    // leaves starting the music to the menu.
    engine::AudioSource* Source(const std::string& name) {
        auto* s = Object(name)->AddComponent<engine::AudioSource>();
        s->clip = std::make_shared<const engine::AudioClip>(name, 8000, std::vector<float>(4000, 0.1f));
        s->playOnAwake = false;
        return s;
    }

    // building has to be set first, because Object() creates through it. The panels a test expects
    // to see opened are created inactive, so finding one active later means the controller opened
    // it.
    void Build(engine::Scene& s) {
        building = &s;
        menu = Object("MainMenu")->AddComponent<Zarn_MainMenu>();
        auto& ui = menu->menu_UI;
        menu->bgMusic = Source("Music");
        menu->bgMusic->loop = true;
        menu->defaultBtn_SFX = Source("Click");
        menu->playBtn_SFX = Source("PlayClick");
        // The sound switch can reach these two only through the list, unlike the button sounds
        // above, which have fields of their own.
        ui.manualAS = {Ref<engine::AudioSource>(Source("Extra1")),
                       Ref<engine::AudioSource>(Source("Extra2"))};

        ui.menuPanel = Object("MenuPanel");
        ui.totalCoins = Object("Coins", ui.menuPanel)->AddComponent<engine::Text>();
        ui.profileImg = Object("ProfileImg", ui.menuPanel)->AddComponent<engine::Image>();
        ui.profileName = Object("ProfileName", ui.menuPanel)->AddComponent<engine::Text>();
        ui.profilePanel = Object("ProfilePanel", nullptr, false);
        ui.ReplaceableAvatar = Object("Avatar", ui.profilePanel)->AddComponent<engine::Image>();
        ui.inputName = Object("NameInput", ui.profilePanel)->AddComponent<engine::InputField>();
        ui.HelpScreen = Object("Help");
        ui.ExitDialogue = Object("ExitDialogue");
        ui.ResetDialogue = Object("ResetDialogue", nullptr, false);
        ui.noVideoNotice = Object("NoVideo", nullptr, false);
        ui.loadingPanel = Object("Loading", nullptr, false);
        ui.loadingSlider = Object("LoadingSlider", ui.loadingPanel)->AddComponent<engine::Slider>();
        ui.truckSlider = Object("TruckSlider", ui.loadingPanel)->AddComponent<engine::Slider>();
        menu->rewardedPanel = Object("Reward", nullptr, false);
        menu->updatePanel = Object("Update", nullptr, false);
        // Three sprites make 0 to 2 the valid indices; the avatar test takes 2 as the last good
        // one and 3 as the first bad one.
        menu->playerAvatars = {"avatar_a", "avatar_b", "avatar_c"};
        // The menu adds "?id=" and the package id to this address. The developer page below
        // already carries its id and is opened unchanged.
        menu->appDetailsPage = "https://store.example/details";
        menu->developerPage = "https://store.example/developer?id=Maker";

        // Closed at first. The graphics arrows act only while this panel is visible, so a test
        // that steps the level opens it itself.
        settings = Object("Settings", nullptr, false);
        ui.volumeSlider = Object("Volume", settings)->AddComponent<engine::Slider>();
        auto& props = menu->settingsProps;
        props.soundOn = Object("SoundOn", settings);
        props.soundOff = Object("SoundOff", settings);
        props.musicOn = Object("MusicOn", settings);
        props.musicOff = Object("MusicOff", settings);
        // One marker per control mode, and a pip and a label per quality level. They all start
        // inactive, so a lit one was lit by the controller.
        for (int i = 0; i < 3; ++i) {
            props.hover[static_cast<std::size_t>(i)] =
                Object("ControlHover" + std::to_string(i), settings, false);
            menu->graphicsHover[static_cast<std::size_t>(i)] =
                Object("Pip" + std::to_string(i), settings, false);
            menu->graphicsIndex[static_cast<std::size_t>(i)] =
                Object("Level" + std::to_string(i), settings, false);
        }
        menu->previous = Object("Previous", settings)->AddComponent<engine::Button>();
        menu->next = Object("Next", settings)->AddComponent<engine::Button>();
    }

    // Runs long enough for the timed start to finish. Whatever the start reads, such as the save,
    // the session flag or an open settings panel, must be set before this call.
    void Begin() { runner->RunFor(0.7); }

    // Progress as an earlier session left it.
    static void StoreProgress(int coins, int graphicLevel = 0) {
        SaveData::Instance().Coins = coins;
        SaveData::Instance().GraphicLevel = graphicLevel;
        Zarn_SaveLoad::SaveProgress();
        // The live record goes back to its defaults after the write. A value that a test later
        // finds in SaveData must therefore have been read from the store and cannot be a leftover
        // from here.
        SaveData::Instance() = SaveData{};
    }
    // Reads the preferences anew on each call. A missing or unreadable entry gives a default Json,
    // so the comparison in the test reports the failure.
    static engine::Json Stored() {
        return engine::JsonParse(engine::Prefs::GetString(Zarn_SaveLoad::kPrefsKey, ""))
            .value_or(engine::Json{});
    }
    // Looks at the object's own flag and not at its parents, so a marker inside the closed
    // settings panel can still be checked. A null reference counts as inactive.
    static bool Active(const Ref<GameObject>& g) { return g && g->activeSelf(); }
    std::string CoinText() const { return menu->menu_UI.totalCoins->text; }
    // Gives the index of the one active object in the row. If the number of active ones is not
    // exactly one, the result is negative: none gives -1, two give -3, three give -4. An expected
    // index therefore also proves that the other two are off.
    int Shown(const std::array<Ref<GameObject>, 3>& row) const {
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (Active(row[static_cast<std::size_t>(i)])) shown = i, ++count;
        return count == 1 ? shown : -1 - count;
    }

    testing_support::LogCapture log;
    std::filesystem::path dataDir;
    // building, menu and settings are borrowed from the runner's world and set anew by each
    // Build(). Copies of them taken before a NewRun() or a scene load are no longer valid
    // afterwards.
    engine::Scene* building = nullptr;
    std::unique_ptr<engine::HeadlessRunner> runner;
    Zarn_MainMenu* menu = nullptr;
    GameObject* settings = nullptr;
};

// The start and UpdateStatus() format the counter differently. The start shows 000 for zero and
// for negative counts, while UpdateStatus() prints the plain number, so -40 coins read first 000
// and then -40.
TEST_F(MainMenuTest, CoinCounterShowsThreeZerosAtStartThenThePlainNumber) {
    struct Case {
        int coins;
        const char* atStart;
        const char* afterStatus;
    };
    for (const Case& c :
         {Case{0, "000", "0"}, Case{-40, "000", "-40"}, Case{7, "7", "7"}, Case{1250, "1250", "1250"}}) {
        SCOPED_TRACE(c.coins);
        // Marks the session as under way, so the start uses the coins set on the next line.
        // Otherwise it takes the progress from the store, as the next test relies on.
        GameManager::Instance().Initialized = true;
        SaveData::Instance().Coins = c.coins;
        // A reload gives each case a fresh start of the menu. CoinText() follows along, because
        // Build() has reassigned menu.
        runner->LoadScene("MyMainMenu");
        Begin();
        EXPECT_EQ(CoinText(), c.atStart);
        menu->UpdateStatus();
        EXPECT_EQ(CoinText(), c.afterStatus);
    }
    // The last case left 1250 coins in the record, so 2250 means that GetCoins() paid 1000.
    // Record, label and store must agree on it.
    menu->GetCoins();
    EXPECT_EQ(CoinText(), "2250");
    EXPECT_TRUE(Active(menu->rewardedPanel));
    EXPECT_EQ(Stored()["Coins"], 2250);
}

// Here the menu is the first scene of the run and has to load the progress itself. Saving a
// default record before loading would wipe the 500 coins, which is why the store is checked along
// with the live record.
TEST_F(MainMenuTest, StartingStraightIntoTheMenuKeepsTheStoredProgress) {
    StoreProgress(500, 2);
    Begin();
    EXPECT_EQ(SaveData::Instance().Coins, 500);
    EXPECT_EQ(Stored()["Coins"], 500);
    EXPECT_EQ(CoinText(), "500");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(log.Has("main_menu_started=====main_menu_started======started"));
    EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::kNeverSleep);
}

TEST_F(MainMenuTest, ProfileNamesAreUpperCasedAndAnEmptyOneIsPlayerName) {
    Begin();
    // The label falls back to this text while the record's own name is still empty; the reset test
    // below checks both sides.
    EXPECT_EQ(menu->menu_UI.profileName->text, "Player Name");
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Outer spaces are dropped and inner ones kept, so "  Ana maria " becomes "ANA MARIA", and a
    // name of spaces alone counts as empty. The ë stays as typed, since only the plain letters
    // around it are changed.
    for (const Case& c : {Case{"", "Player Name"}, Case{"   ", "Player Name"}, Case{"bob", "BOB"},
                          Case{"  Ana maria ", "ANA MARIA"}, Case{"zoë", "ZOë"}}) {
        SCOPED_TRACE(c.typed);
        menu->ShowProfile();
        EXPECT_TRUE(Active(menu->menu_UI.profilePanel));
        EXPECT_FALSE(Active(menu->menu_UI.menuPanel));
        // ShowProfile() fills the field with the current name, so the typed text has to be set
        // after it, even when it is empty.
        menu->menu_UI.inputName->SetText(c.typed);
        menu->CreateProfile();
        EXPECT_EQ(SaveData::Instance().ProfileName, c.stored);
        EXPECT_TRUE(SaveData::Instance().ProfileCreated);
        EXPECT_EQ(menu->menu_UI.profileName->text, c.stored);
        EXPECT_EQ(Stored()["ProfileName"], c.stored);
        EXPECT_TRUE(Active(menu->menu_UI.menuPanel));
        EXPECT_FALSE(Active(menu->menu_UI.profilePanel));
    }
    // The field opens on the name the player has.
    menu->ShowProfile();
    EXPECT_EQ(menu->menu_UI.inputName->text(), "ZOë");
}

TEST_F(MainMenuTest, AvatarsShowOnBothImagesAndAMissingOneIsRefused) {
    Begin();
    EXPECT_EQ(menu->menu_UI.profileImg->sprite, "avatar_a");
    menu->SelectAvatar(2);
    EXPECT_EQ(SaveData::Instance().SelectedAvatar, 2);
    EXPECT_EQ(menu->menu_UI.profileImg->sprite, "avatar_c");
    EXPECT_EQ(menu->menu_UI.ReplaceableAvatar->sprite, "avatar_c");
    // One past the last of three avatars. The call logs its refusal and the record keeps 2.
    menu->SelectAvatar(3);
    EXPECT_EQ(SaveData::Instance().SelectedAvatar, 2);
    EXPECT_TRUE(log.HasContaining("No avatar 3 among 3"));
    // CreateProfile() saves the record, so the store is checked for the avatar only after it.
    menu->CreateProfile();
    EXPECT_EQ(Stored()["SelectedAvatar"], 2);
}

TEST_F(MainMenuTest, GraphicsArrowsStopAtTheEnds) {
    // The panel is open during the start, the one condition under which arrows can change the
    // level, so the level of 0 checked below shows that the start itself does not step.
    settings->SetActive(true);
    Begin();
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 0); // a visible panel at start moves nothing
    EXPECT_EQ(Shown(menu->graphicsIndex), 0);
    EXPECT_FALSE(menu->previous->interactable());
    EXPECT_TRUE(menu->next->interactable());

    // Two steps go from 0 to 2, the last level. The new level must reach the record, the engine
    // setting, both marker rows and the store, and the arrow that has no further step is switched
    // off.
    menu->SetGraphicsNext();
    menu->SetGraphicsNext();
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Shown(menu->graphicsIndex), 2);
    EXPECT_EQ(Shown(menu->graphicsHover), 2);
    EXPECT_EQ(Stored()["GraphicLevel"], 2);
    EXPECT_FALSE(menu->next->interactable());
    EXPECT_TRUE(menu->previous->interactable());
    menu->SetGraphicsNext(); // past the end: nothing moves
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 2);
    // The index is checked as well as the level: had it run on to 3, the Previous below would land
    // on 2 and not on 1.
    EXPECT_EQ(menu->nextIndex, 2);

    menu->SetGraphicsPrevious();
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 1);
    EXPECT_EQ(Shown(menu->graphicsIndex), 1);
    EXPECT_TRUE(menu->next->interactable() && menu->previous->interactable());
}

TEST_F(MainMenuTest, WithThePanelHiddenTheArrowsChangeNothing) {
    StoreProgress(0, 1);
    Begin();
    // The checks below mean something only with a closed panel, so the test stops here if the
    // start opened it.
    ASSERT_FALSE(settings->activeSelf());
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 1);
    // The controller's index takes over the stored level at the start even though the panel is
    // closed.
    EXPECT_EQ(menu->nextIndex, 1);
    menu->SetGraphicsNext();
    menu->SetGraphicsPrevious();
    EXPECT_EQ(SaveData::Instance().GraphicLevel, 1);
    EXPECT_EQ(Shown(menu->graphicsIndex), 1);
    EXPECT_EQ(Stored()["GraphicLevel"], 1);
}

// The music switch disables its sources, while the sound switch in the next test mutes them. The
// button sounds answer to both switches, so enabled() and mute have to be checked separately.
TEST_F(MainMenuTest, MusicOffSilencesTheMusicAndBothButtonSounds) {
    Begin();
    EXPECT_TRUE(menu->bgMusic->enabled());
    menu->AdjustMusic();
    for (engine::AudioSource* s : {menu->bgMusic.get(), menu->defaultBtn_SFX.get(), menu->playBtn_SFX.get()})
        EXPECT_FALSE(s->enabled()) << s->gameObject()->name;
    EXPECT_TRUE(Active(menu->settingsProps.musicOff));
    EXPECT_FALSE(Active(menu->settingsProps.musicOn));
    EXPECT_FALSE(Stored()["isMusic"].get<bool>());

    menu->AdjustMusic();
    for (engine::AudioSource* s : {menu->bgMusic.get(), menu->defaultBtn_SFX.get(), menu->playBtn_SFX.get()})
        EXPECT_TRUE(s->enabled()) << s->gameObject()->name;
    // Being enabled does not mean playing, since this source has playOnAwake off, so the restart
    // is checked by itself.
    EXPECT_TRUE(menu->bgMusic->isPlaying());
    EXPECT_TRUE(Active(menu->settingsProps.musicOn));
}

TEST_F(MainMenuTest, SoundOffMutesTheButtonSoundsAndEveryExtraSource) {
    Begin();
    menu->AdjustSound();
    // The music has a switch of its own; sound off may neither disable nor mute it.
    EXPECT_TRUE(menu->bgMusic->enabled());
    EXPECT_FALSE(menu->bgMusic->mute);
    for (engine::AudioSource* s : {menu->defaultBtn_SFX.get(), menu->playBtn_SFX.get(),
                                   menu->menu_UI.manualAS[0].get(), menu->menu_UI.manualAS[1].get()})
        EXPECT_TRUE(s->mute) << s->gameObject()->name;
    EXPECT_TRUE(Active(menu->settingsProps.soundOff));
    EXPECT_FALSE(Active(menu->settingsProps.soundOn));
    menu->AdjustSound();
    for (const auto& s : menu->menu_UI.manualAS) EXPECT_FALSE(s->mute);
}

TEST_F(MainMenuTest, ControlModesSetTheSteeringSchemeAndItsHighlight) {
    Begin();
    EXPECT_EQ(Shown(menu->settingsProps.hover), 2); // tilt by default
    EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, engine::MobileInputMode::Tilt);
    struct Case {
        int index;
        engine::MobileInputMode mode;
    };
    for (const Case& c :
         {Case{0, engine::MobileInputMode::TouchButtons}, Case{1, engine::MobileInputMode::SteeringWheel},
          Case{2, engine::MobileInputMode::Tilt}}) {
        // One choice has to arrive in three places: the vehicle settings, the highlight and the
        // store.
        menu->SelectControls(c.index);
        EXPECT_EQ(engine::VehicleSettings::Instance().mobileController, c.mode);
        EXPECT_EQ(Shown(menu->settingsProps.hover), c.index);
        EXPECT_EQ(Stored()["ControlMode"], c.index);
    }
    // There is no mode 5. The call leaves the record and the store at 2, the choice of the last
    // pass.
    menu->SelectControls(5);
    EXPECT_EQ(SaveData::Instance().ControlMode, 2);
    EXPECT_EQ(Stored()["ControlMode"], 2);
}

TEST_F(MainMenuTest, TheVolumeSliderSetsTheListenerAndIsKeptWhenTheMenuIsLeft) {
    // Nothing is stored yet, so the start keeps this live value and carries it to the slider and
    // the listener.
    SaveData::Instance().MasterVolume = 0.4f;
    Begin();
    EXPECT_FLOAT_EQ(menu->menu_UI.volumeSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
    menu->menu_UI.volumeSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    EXPECT_FLOAT_EQ(SaveData::Instance().MasterVolume, 0.25f);
    // The slider has already changed the listener and the record; leaving is the point by which
    // the volume must also be in the store. Quitting shows up as a request, so the test can go on
    // and read it.
    menu->Exit();
    EXPECT_FLOAT_EQ(Stored()["MasterVolume"].get<float>(), 0.25f);
    EXPECT_TRUE(engine::Application::quitRequested());
}

// isShown is static and outlives the menu object. It limits the panel to one showing per run, so a
// new run has to find it false again.
TEST_F(MainMenuTest, UpdatePanelShowsOnlyForANewerVersionAndOncePerRun) {
    const float own = engine::Platform::AppVersionNumber();
    ASSERT_GT(own, 0.0f);
    Begin(); // no remote switches: nothing to compare with
    EXPECT_FALSE(Active(menu->updatePanel));

    // The component joins a scene that is already running; one frame passes before the menu is
    // asked to compare versions.
    auto* remote = Object("Remote")->AddComponent<game::AdsRemoteConfigManager>();
    runner->RunFrames(1);
    // Equal is not newer: the panel stays closed at the app's own version and opens at 0.1 above
    // it.
    remote->currentVersion = own;
    menu->CheckForUpdate();
    EXPECT_FALSE(Active(menu->updatePanel));
    remote->currentVersion = own + 0.1f;
    menu->CheckForUpdate();
    EXPECT_TRUE(Active(menu->updatePanel));
    EXPECT_TRUE(Zarn_MainMenu::isShown);

    menu->UpdateNow();
    EXPECT_FALSE(Active(menu->updatePanel));
    ASSERT_FALSE(engine::Platform::OpenedURLs().empty());
    EXPECT_EQ(engine::Platform::OpenedURLs().back(),
              std::string("https://store.example/details?id=") + engine::Platform::PackageId());
    // The remote version is still the newer one, so it is the earlier showing that keeps the panel
    // closed.
    menu->CheckForUpdate();
    EXPECT_FALSE(Active(menu->updatePanel)); // once per run

    NewRun(); // a new run of the app offers it again
    EXPECT_FALSE(Zarn_MainMenu::isShown);
    // Added before Begin(), so this time the menu's own start makes the comparison, with no direct
    // call to CheckForUpdate().
    Object("Remote")->AddComponent<game::AdsRemoteConfigManager>()->currentVersion = own + 1.0f;
    Begin();
    EXPECT_TRUE(Active(menu->updatePanel));
}

TEST_F(MainMenuTest, StorePagesOpenTheAppAndTheMakersPage) {
    Begin();
    menu->RateUs();
    menu->MoreFunBtn();
    const auto& opened = engine::Platform::OpenedURLs();
    // Exactly two entries: one page per button, in the order the buttons were pressed.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::string("https://store.example/details?id=") + engine::Platform::PackageId());
    EXPECT_EQ(opened[1], "https://store.example/developer?id=Maker");
}

TEST_F(MainMenuTest, ResetReturnsProgressToTheDefaultsAndKeepsTheOldAsABackup) {
    Begin();
    // A reference to the static record, so the same name shows the values after the reset and
    // after the restore.
    SaveData& save = SaveData::Instance();
    // These fields are moved away from their defaults, so that the reset has something to undo.
    save.Coins = 900;
    save.LevelsUnlocked = 6;
    save.ProfileName = "ACE";
    save.ProfileCreated = true;
    save.isSound = false;
    save.ControlMode = 0;
    save.Players.resize(2);
    Zarn_SaveLoad::SaveProgress();
    menu->SelectAvatar(1);
    // SetGraphicsNext() does nothing while the panel is closed.
    settings->SetActive(true);
    menu->SetGraphicsNext();
    // The selected level belongs to the session and not to the record, and the reset has to clear
    // it too.
    GameManager::Instance().selectedLevel = 5;
    // The stored text just before the reset; the backup must match it character for character.
    const std::string before = engine::Prefs::GetString(Zarn_SaveLoad::kPrefsKey, "");

    // Asking only opens the dialogue and cancelling only closes it. Progress is touched by
    // ResetSaveData() alone.
    menu->AskResetSaveData();
    EXPECT_TRUE(Active(menu->menu_UI.ResetDialogue));
    menu->CancelResetSaveData();
    EXPECT_FALSE(Active(menu->menu_UI.ResetDialogue));
    EXPECT_EQ(save.Coins, 900);

    menu->AskResetSaveData();
    menu->ResetSaveData();
    EXPECT_FALSE(Active(menu->menu_UI.ResetDialogue));
    // The record, the store and a new run all hold the defaults.
    const SaveData defaults;
    EXPECT_EQ(save.Coins, 0);
    EXPECT_EQ(save.LevelsUnlocked, 1);
    EXPECT_TRUE(save.Players.empty());
    EXPECT_EQ(save.ProfileName, "");
    EXPECT_EQ(Stored()["Coins"], 0);
    EXPECT_EQ(Stored()["ProfileCreated"], false);
    EXPECT_EQ(GameManager::Instance().selectedLevel, 0);
    // The screen shows them.
    EXPECT_EQ(CoinText(), "000");
    EXPECT_EQ(menu->menu_UI.profileName->text, "Player Name");
    EXPECT_EQ(menu->menu_UI.profileImg->sprite, "avatar_a");
    EXPECT_TRUE(Active(menu->settingsProps.soundOn));
    EXPECT_FALSE(menu->defaultBtn_SFX->mute);
    // Compared with a default record and not with fixed numbers, so these checks still hold if a
    // default changes.
    EXPECT_EQ(Shown(menu->graphicsIndex), defaults.GraphicLevel);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), defaults.GraphicLevel);
    EXPECT_EQ(Shown(menu->settingsProps.hover), defaults.ControlMode);

    // The old progress is listed with the other backups and comes back whole.
    const auto backups = Zarn_SaveLoad::Backups();
    ASSERT_TRUE(
        std::any_of(backups.begin(), backups.end(), [](const auto& b) { return b.name == "Json.reset"; }));
    std::string error;
    const auto text = Zarn_SaveLoad::BackupText("Json.reset", error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, before);
    engine::Json record;
    // An empty result means that the record was accepted. The parsed form comes back through the
    // last argument and is what ReplaceProgress() takes.
    EXPECT_EQ(Zarn_SaveLoad::CheckRecord(*text, nullptr, &record), "");
    ASSERT_TRUE(Zarn_SaveLoad::ReplaceProgress(record));
    EXPECT_EQ(save.Coins, 900);
    EXPECT_EQ(save.LevelsUnlocked, 6);

    NewRun();
    // Both static objects are emptied after the restart, so the 900 coins can only come from the
    // store.
    SaveData::Instance() = SaveData{};
    GameManager::Instance() = GameManager{};
    Begin();
    EXPECT_EQ(SaveData::Instance().Coins, 900); // what the restore stored
}

TEST_F(MainMenuTest, PlayLoadsTheNextSceneBehindTheLoadingBar) {
    Begin();
    // Drops the lines of the start, so that the count below covers the two taps alone.
    log.Clear();
    menu->PlayBtn();
    menu->PlayBtn(); // a second tap starts no second load
    EXPECT_TRUE(Active(menu->menu_UI.loadingPanel));
    EXPECT_EQ(log.Count("main_menu_completed=====main_menu_completed======completed"), 1);
    engine::Slider* truck = menu->menu_UI.truckSlider.get();
    engine::Slider* bar = menu->menu_UI.loadingSlider.get();
    float truckSeen = 0.0f, barSeen = 0.0f;
    // The load takes several frames. The condition samples both sliders on each poll and keeps the
    // highest values, because the sliders go away with the old scene.
    ASSERT_TRUE(runner->RunUntil(
        [&] {
            // This check has to come first: bar and truck point into the menu scene and must not
            // be read once the garage has replaced it.
            if (runner->world().activeScene().Find("Garage")) return true;
            barSeen = std::max(barSeen, bar->value());
            truckSeen = std::max(truckSeen, truck->value());
            return false;
        },
        2.0));
    EXPECT_GE(barSeen, 0.5f);
    // The truck trails the bar by 0.02, so a bar at 0.90 puts the truck at 0.88.
    EXPECT_NEAR(truckSeen, barSeen - 0.02f, 1e-4f);
}

TEST_F(MainMenuTest, AFailedLoadGivesTheMenuBack) {
    Begin();
    // With no names registered the load must fail, while the menu that is already running stays.
    engine::SceneManager::ClearRegistry();
    menu->PlayBtn();
    runner->RunFor(0.5);
    EXPECT_FALSE(Active(menu->menu_UI.loadingPanel));
    EXPECT_TRUE(log.HasContaining("Cannot load scene \"MyPlayerSelection\""));
}

TEST_F(MainMenuTest, ACoinsVideoThatCannotBeShownSaysSoForAMoment) {
    Begin();
    // No ad can be shown in this scene, so no coins are paid, and the notice has to close by
    // itself within 2.2 s.
    menu->WatchVideoForCoins();
    EXPECT_TRUE(Active(menu->menu_UI.noVideoNotice));
    EXPECT_EQ(SaveData::Instance().Coins, 0);
    runner->RunFor(2.2);
    EXPECT_FALSE(Active(menu->menu_UI.noVideoNotice));
}

} // namespace
