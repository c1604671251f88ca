#pragma once

#include "app/RunChoices.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct WindowedOptions {
    // Where neither is given, the window is as the settings store keeps it (DesktopSettings).
    bool fullscreen = false;        // --fullscreen (desktop full screen)
    bool windowed = false;          // --windowed
    std::string screenSize;         // --screensize WxH; empty: the stored size, else 1280x720
    bool sound = true;              // --nosound turns it off
    bool vsync = true;              // --vsync / --novsync
    std::string scene;              // --scene; empty: the first scene the game has
    std::string dataDir;            // --data-dir; empty: DataDir's usual place
    std::optional<std::uint32_t> seed;   // --seed; none: from the clock
    bool timings = false;           // --timings
    RunChoices choices;             // --mode, --env, --vehicle, --level
    std::string remoteConfig;       // --remote-config FILE|URL; empty: the stored or bundled source
    bool offline = false;           // --offline
    std::string adsFile;            // --ads FILE; empty: the bundled ad network settings
};

// The scene a run starts in: the highway itself when the command line chose a run (--mode,
// --env, --vehicle or --level), else the first scene of the game this build has (the consent
// screen, then the splash, the main menu, the highway). Empty when it has none of them.
std::string FirstScene(const RunChoices& choices);

// This run's service options, handed to the engine once it exists (a new engine starts
// without them).
void ApplyRunServices(const WindowedOptions& options);

// The player's saved steering scheme, as the settings screens hand it to the car physics, so
// the scheme's on-screen controls are the right ones from the first frame of a run.
void ApplySavedControls();

// Plays the game in a window until the player closes it or quits from the game. Returns the
// exit status: 0 after play, 1 when no window or GL 3.3 context can be had, 2 for bad options.
int RunWindowed(const WindowedOptions& options, std::ostream& out, std::ostream& err);

} // namespace app
