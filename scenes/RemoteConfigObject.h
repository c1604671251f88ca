#pragma once

#include "engine/core/Scene.h"
#include "engine/services/remoteconfig/RemoteConfig.h"

#include <string>

namespace scenes {

// The bundled configuration document, in the content folder and built into the game.
inline constexpr const char* kRemoteConfigFile = "remote_config.json";
// A lasting choice of where the remote switches come from: a file path or an http(s) address.
inline constexpr const char* kRemoteConfigSourceKey = "RemoteConfigSource";

// This run's source (the command line's --remote-config FILE|URL); empty clears it. A new
// engine starts without one.
void SetRemoteConfigSourceForRun(const std::string& fileOrUrl);

// Where this run's switches come from: the run's own source, else the settings'
// "RemoteConfigSource", else the bundled document (the content folder's copy when there is one,
// else the built-in text). A stored source that cannot work is logged and passed over.
engine::RemoteConfigSource RemoteConfigSourceOfRun();

// Creates the remote switches' object, kept across scene loads, once per run.
void EnsureRemoteConfig(engine::Scene& scene);

} // namespace scenes
