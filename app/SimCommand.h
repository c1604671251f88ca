#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class HeadlessRunner;
}

namespace app {

struct SimOptions {
    int mode = 0;            // 0..4
    int env = 0;             // 0..3
    int vehicle = 0;         // index into the vehicle catalogue
    int level = 0;           // zero-based
    double seconds = 180.0;  // simulated seconds before the run is called off
    std::uint32_t seed = 1;
    std::string dataDir;     // empty: a fresh temporary folder, so a run never touches real progress
    bool json = false;
    std::string adsFile;     // --ads FILE; empty: the bundled ad network settings
    bool offline = false;    // --offline: no ad loads; otherwise the local ad network is reachable
};

// Plays one highway run (or, in mode 3, one pick-up level) headless with an autopilot and
// prints its report. Returns the process
// exit status (2 for bad arguments).
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);

// The headless run a sim plays in: its seed and data folder, the ad network's settings and
// reach, and the progress loaded as the menus would have.
std::unique_ptr<engine::HeadlessRunner> StartSimRunner(const SimOptions& options);

} // namespace app
