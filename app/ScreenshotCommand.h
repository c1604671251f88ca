#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

struct ScreenshotOptions {
    std::string scene = "MyGamePlay";
    std::string out;                    // the PNG to write (required)
    int frames = 120;                   // frames of 1/60 s played before the picture
    std::string screenSize = "1280x720";   // WxH; a portrait shape starts the screen in portrait
    int env = -1;                       // 0..3; -1 keeps the saved environment
    int mode = 0;                       // 0..4 as the mode selection numbers them
    int vehicle = 0;
    int quality = 2;                    // 0..2; -1 keeps the saved graphics level
    std::vector<std::string> clicks;    // widgets tapped after `frames`, in order...
    int framesAfterClicks = 30;         // ...then this many frames more
    bool drive = false;                 // hold the throttle (the W key, or the pick-up pedal) from the first frame
    std::uint32_t seed = 1;
    std::string dataDir;                // empty: a fresh temporary folder, so real progress is never touched
    bool offline = false;               // --offline: no ads; otherwise the local ad network is reachable
    std::string adsFile;                // --ads FILE; empty: the bundled ad network settings
};

// Renders a scene without any display (SDL's offscreen video driver, a real GL context through
// EGL) on a fixed frame clock, so the same options give the same picture, and writes it as a
// PNG, interface included. Returns the exit status: 0 written, 1 no GL or the file could not be
// written, 2 bad options.
int RunScreenshot(const ScreenshotOptions& options, std::ostream& out, std::ostream& err);

// What the menus would have chosen before the scene, written where the selection screens write
// them (mode, environment, vehicle, quality, the police chase for mode 4); progress is loaded
// once. Needs the run's engine, for its settings store.
void ApplyChoices(const ScreenshotOptions& options);

// "1280x720" into its two numbers (each 64..8192). False for anything else.
bool ParseScreenSize(const std::string& text, int& width, int& height);

} // namespace app
