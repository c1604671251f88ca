/*
 * Decides where the remote switches are read from and creates the one object that holds them.
 * EnsureRemoteConfig fixes the source at the moment of creation, so SetRemoteConfigSourceForRun
 * has an effect only if it is called earlier.
 */
#include "scenes/RemoteConfigObject.h"

#include "engine/core/EngineState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "scenes/ContentData.h"

#include <filesystem>
#include <system_error>

namespace scenes {

namespace {

// Serves both to create the object and to find a kept one again, so the two cannot drift apart.
constexpr const char* kObjectName = "AdsRemoteConfigManager";

engine::EngineState<std::string> g_runSource;

engine::RemoteConfigSource BundledSource() {
    const std::filesystem::path file = ContentData::Directory() / kRemoteConfigFile;
    std::error_code ec;
    // With the error code a failed check does not throw; it counts as no file, and the built-in
    // text is used.
    if (std::filesystem::is_regular_file(file, ec)) return engine::RemoteConfigSource::FromFile(file);
    return engine::RemoteConfigSource::FromText(std::string(ContentData::EmbeddedFile(kRemoteConfigFile)),
                                                std::string("built-in ") + kRemoteConfigFile);
}

} // namespace

void SetRemoteConfigSourceForRun(const std::string& fileOrUrl) { *g_runSource = fileOrUrl; }

engine::RemoteConfigSource RemoteConfigSourceOfRun() {
    // The run's own source is returned unchecked, unlike the stored one below, which falls back to
    // the bundled document.
    if (!g_runSource->empty()) return engine::RemoteConfigSource::FromLocation(*g_runSource);
    const std::string stored = engine::Prefs::GetString(kRemoteConfigSourceKey);
    if (!stored.empty()) {
        engine::RemoteConfigSource source = engine::RemoteConfigSource::FromLocation(stored);
        const std::string problem = source.Problem();
        if (problem.empty()) return source;
        engine::Log::Warning(std::string("Settings ") + kRemoteConfigSourceKey + " \"" + stored + "\": " + problem +
                             "; using the bundled remote configuration");
    }
    return BundledSource();
}

void EnsureRemoteConfig(engine::Scene& scene) {
    if (game::AdsRemoteConfigManager::Instance()) return;
    // One kept from an earlier load that has not woken yet is not registered, but it is there.
    if (engine::World* world = engine::World::Current())
        if (world->persistentScene().FindIncludingInactive(kObjectName)) return;
    engine::GameObject* object = scene.CreateGameObject(kObjectName);
    auto* config = object->AddComponent<game::AdsRemoteConfigManager>();
    // Until the start-up reload the flags are the class's (every ad allowed, none hidden); the
    // mode cards stand in their natural order.
    config->OneWay = 0;
    // The modes take the positions 0 to 4, each once.
    config->TwoWay = 1;
    config->Time = 2;
    config->Pickup = 3;
    config->PoliceChase = 4;
    config->currentVersion = 1.0f;
    config->configSource = RemoteConfigSourceOfRun();
    config->fetchTimeout = 5.0f;
    // Without this the object would go with the scene at the next load.
    engine::DontDestroyOnLoad(object);
}

} // namespace scenes
