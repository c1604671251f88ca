#include "app/ScreenshotCommand.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/DataDir.h"
#include "scenes/SceneCatalog.h"
#include "support/OffscreenDesc.h"
#include "support/PictureChecks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The front of the game as a player meets it through the binary: the consent scene first, the
// splash after an answer, pressed by name without a window; and each front scene as a picture.

namespace {

namespace fs = std::filesystem;

struct BusrunRun {
    int status;
    std::string out;
    std::string err;
    // Where `line` starts in the standard output; npos when it is not there.
    std::size_t At(const std::string& line) const { return out.find(line + "\n"); }
};

struct Folder {
    fs::path path = engine::DataDir::MakeTemp("busrun-front-flow-");
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The binary with `args` on a fresh data folder of `folder`.
BusrunRun Busrun(const Folder& folder, const std::string& args) {
    const fs::path out = folder.path / "out.txt", err = folder.path / "err.txt";
    const std::string command = "'" BUSRUN_EXE "' --data-dir '" + (folder.path / "data").string() + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    auto slurp = [](const fs::path& p) {
        std::ostringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

int SceneLoads(const BusrunRun& r) {
    int n = 0;
    for (std::size_t at = r.out.find("Scene loaded: "); at != std::string::npos; at = r.out.find("Scene loaded: ", at + 1)) ++n;
    return n;
}

TEST(FrontFlowTest, AFirstRunWaitsOnTheConsentQuestion) {
    Folder folder;
    const BusrunRun r = Busrun(folder, "--headless --seconds 20");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.At("Scene loaded: ConsentScene"), std::string::npos) << r.out;
    EXPECT_EQ(SceneLoads(r), 1) << r.out;
    EXPECT_EQ(r.err.find("[info]"), std::string::npos) << "the lines come without --verbose: " << r.err;
}

// Yes, pressed as soon as the dialog shows: the splash follows, and it asks for the main menu.
TEST(FrontFlowTest, YesLeadsThroughTheSplashToTheMainMenu) {
    Folder folder;
    const BusrunRun r = Busrun(folder, "--headless --seconds 6 --click Yes");
    const std::size_t consent = r.At("Scene loaded: ConsentScene"), splash = r.At("Scene loaded: MySplashScreen");
    ASSERT_NE(consent, std::string::npos) << r.out;
    ASSERT_NE(splash, std::string::npos) << r.out;
    EXPECT_LT(consent, splash);
    EXPECT_NE(r.out.find("Pressed: Yes"), std::string::npos) << r.out;
    const bool menuLoaded = r.At("Scene loaded: MyMainMenu") != std::string::npos;
    EXPECT_TRUE(menuLoaded || r.err.find("Scene 'MyMainMenu' couldn't be loaded") != std::string::npos)
        << r.out << r.err;
    if (menuLoaded) {
        EXPECT_EQ(r.status, 0) << r.err;
    }

    // The answer was kept: the next run goes on by itself.
    const BusrunRun next = Busrun(folder, "--headless --seconds 2");
    EXPECT_NE(next.At("Scene loaded: MySplashScreen"), std::string::npos) << next.out;
}

TEST(FrontFlowTest, ANameNeverPressedIsReportedAndFailsTheRun) {
    Folder folder;
    const BusrunRun r = Busrun(folder, "--headless --seconds 0.5 --click No --click NoSuchBtn --click Later");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Pressed: No"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("--click: 'NoSuchBtn' not found in the scene; never reached: 'Later'"), std::string::npos)
        << r.err;
}

// Each name waits until its button can be pressed (Resume only shows once the game is paused);
// a button that has gone (the dialog hides after an answer) is never pressed.
TEST(FrontFlowTest, EachNameIsPressedOnceItCanBe) {
    Folder folder;
    const BusrunRun play = Busrun(folder, "--headless --seconds 3 --mode 0 --click StartPlayingBtn --click PauseBtn "
                                          "--click ResumeBtn --click PauseBtn");
    EXPECT_EQ(play.status, 0) << play.err;
    const std::size_t start = play.out.find("Pressed: StartPlayingBtn"), pause = play.out.find("Pressed: PauseBtn"),
                      resume = play.out.find("Pressed: ResumeBtn"), again = play.out.find("Pressed: PauseBtn", pause + 1);
    ASSERT_NE(again, std::string::npos) << play.out;
    EXPECT_LT(start, pause);
    EXPECT_LT(pause, resume);
    EXPECT_LT(resume, again);

    const BusrunRun answered = Busrun(folder, "--headless --seconds 0.5 --scene ConsentScene --click Yes --click No");
    EXPECT_EQ(answered.status, 1);
    EXPECT_NE(answered.err.find("--click: 'No' is inactive"), std::string::npos) << answered.err;
}

// A run chosen on the command line still starts in play, without the front.
TEST(FrontFlowTest, ChoicesOnTheCommandLineStartInPlay) {
    Folder folder;
    const BusrunRun r = Busrun(folder, "--headless --seconds 1 --mode 1 --env 2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.At("Scene loaded: MyGamePlay"), std::string::npos) << r.out;
    EXPECT_EQ(SceneLoads(r), 1) << r.out;
}

// Each front scene renders offscreen as a real picture at a landscape and a portrait shape.
TEST(FrontFlowTest, EachFrontSceneIsAPicture) {
    REQUIRE_GL();
    scenes::RegisterAllScenes();
    // The portrait half turns the screen only towards a pick-up mode it can load.
    const bool standInPickUp = !engine::SceneManager::IsRegistered("PickMeOut");
    if (standInPickUp) engine::SceneManager::RegisterScene("PickMeOut", [](engine::Scene& s) { s.CreateGameObject("StandIn"); });
    Folder folder;
    struct Case {
        const char* scene;
        const char* size;
        int frames;
        int mode;   // 3 writes ScreenMode 1, as the pick-up mode's card does
    };
    for (Case c : {Case{"ConsentScene", "1280x800", 10, 0}, Case{"MySplashScreen", "1024x768", 150, 0},
                   Case{"MiddleScene", "1920x1080", 150, 0}, Case{"MiddleScene", "1080x1920", 30, 3},
                   Case{"MiddleScene", "800x1280", 200, 3}}) {
        SCOPED_TRACE(std::string(c.scene) + " at " + c.size);
        app::ScreenshotOptions o;
        o.scene = c.scene;
        o.mode = c.mode;
        o.screenSize = c.size;
        o.frames = c.frames;
        o.out = (folder.path / (std::string(c.scene) + c.size + ".png")).string();
        std::ostringstream out, err;
        ASSERT_EQ(app::RunScreenshot(o, out, err), 0) << err.str();
        engine::RgbImage picture;
        ASSERT_TRUE(testing_support::LoadPng(o.out, picture));
        EXPECT_GT(testing_support::ColourCount(picture), 12u);
        EXPECT_EQ(std::to_string(picture.width) + "x" + std::to_string(picture.height), c.size);
    }
    if (standInPickUp) {
        engine::SceneManager::ClearRegistry();
        scenes::RegisterAllScenes();
    }
}

} // namespace

// The pick-up card turns the screen and opens the pick-up mode; its menu button turns it back
// and returns to the main menu.
TEST(FrontFlowTest, ThePickUpCardLeadsIntoTheModeAndItsMenuButtonBack) {
    Folder folder;
    const BusrunRun r = Busrun(folder, "--headless --offline --seconds 30 --scene MyLevelSelection --click PickupBtn "
                                       "--click PauseBtn --click PauseMenuBtn");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::size_t middle = r.At("Scene loaded: MiddleScene"), mode = r.At("Scene loaded: PickMeOut"),
                      paused = r.out.find("Pressed: PauseBtn"), back = r.out.find("Scene loaded: MiddleScene", mode),
                      menu = r.At("Scene loaded: MyMainMenu");
    ASSERT_NE(menu, std::string::npos) << r.out;
    EXPECT_LT(middle, mode);
    EXPECT_LT(mode, paused);
    EXPECT_LT(paused, back);
    EXPECT_LT(back, menu);
}
