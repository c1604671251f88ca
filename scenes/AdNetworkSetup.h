#pragma once

#include <string>

namespace scenes {

// The bundled ad network settings, in the content folder and built into the game.
inline constexpr const char* kAdNetworkFile = "ad_network.json";

// This run's settings file (the command line's --ads FILE); empty clears it. A new engine starts
// without one.
void SetAdNetworkFileForRun(const std::string& file);

// Configures the local ad network once per run: from the run's file, else the content folder's
// ad_network.json, else the built-in text. A document with faults is logged and passed over for
// the next source; with none usable the network keeps its own defaults.
void EnsureAdNetwork();

} // namespace scenes
