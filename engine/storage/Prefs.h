#pragma once

#include "engine/storage/SettingsStore.h"

#include <string>

namespace engine {

// The static face of the settings store that game code calls: Prefs::SetInt("ScreenMode", 1).
// The engine attaches its own store; without one, the first call opens
// DataDir::Path()/settings.db. Main thread only.
class Prefs {
public:
    static SettingsStore& Store();
    // Attaching a store closes a lazily opened one first (committing it), so two caches of one
    // file never disagree. nullptr detaches.
    static void Attach(SettingsStore* store);

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Commits the frame's writes; opens nothing if no store is in use yet.
    static void EndFrame();
};

} // namespace engine
