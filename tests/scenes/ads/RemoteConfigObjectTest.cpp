/*
 * Checks where the game's remote switches come from and that one AdsRemoteConfigManager serves a
 * whole run. The source is chosen in order: the one set for the run, the one stored in the
 * preferences, the bundled file in the content folder, then the text built into the program.
 * EnsureRemoteConfig creates the object that fetches from that source, and the fetched values land
 * in the manager's fields and the preferences.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsRemoteConfigManager.h"
#include "scenes/ContentData.h"
#include "scenes/RemoteConfigObject.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using game::AdsRemoteConfigManager;
using engine::RemoteConfigSource;
using scenes::EnsureRemoteConfig;

namespace {

// Looks in the active and the persistent scene, because an object kept across scene loads is no
// longer in the active one. Each comparison adds 0 or 1 to the count.
int ManagersInTheRun(engine::World& world) {
    int n = 0;
    for (engine::Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& object : scene->objects())
            n += object->GetComponent<AdsRemoteConfigManager>() != nullptr;
    return n;
}

// Ties the bundled document to the table of switches in both directions: a switch with a remote
// key must have a value of its type, and the document must hold nothing more.
TEST(RemoteConfigObject, TheBundledDocumentSetsEverySwitchItCarriesCleanly) {
    const std::string_view text = scenes::ContentData::EmbeddedFile(scenes::kRemoteConfigFile);
    auto parsed = engine::RemoteConfigValues::Parse(text);
    ASSERT_TRUE(parsed.values) << parsed.error;
    EXPECT_TRUE(parsed.notes.empty());
    std::size_t fetched = 0;
    for (const AdsRemoteConfigManager::Switch& s : AdsRemoteConfigManager::Switches()) {
        // A switch without a remote key is not fetched, so the document need not carry it.
        if (!s.remoteKey) continue;
        ++fetched;
        // The field is a variant of member pointers, and the alternative it holds tells which
        // typed getter must find a value. A number written as text would therefore fail here
        // although the key exists.
        const bool typed = std::holds_alternative<bool AdsRemoteConfigManager::*>(s.field)
                               ? parsed.values->Bool(s.remoteKey).has_value()
                           : std::holds_alternative<int AdsRemoteConfigManager::*>(s.field)
                               ? parsed.values->Int(s.remoteKey).has_value()
                               : parsed.values->Float(s.remoteKey).has_value();
        EXPECT_TRUE(typed) << s.remoteKey;
    }
    EXPECT_EQ(parsed.values->size(), fetched);   // nothing the game does not read
}

TEST(RemoteConfigObject, OneKeptObjectPerRunWithTheBundledSwitchesInForce) {
    engine::HeadlessRunner runner;
    // The scene's builder asks for the object again, so each load below could create a second one
    // if the kept one were not found.
    engine::SceneManager::RegisterScene("RemoteConfigObjectEmpty", [](engine::Scene& s) { EnsureRemoteConfig(s); });
    EnsureRemoteConfig(runner.world().activeScene());
    EnsureRemoteConfig(runner.world().activeScene());   // not woken yet, but there
    runner.RunFrames(1);
    ASSERT_TRUE(runner.LoadScene("RemoteConfigObjectEmpty"));
    runner.RunFrames(1);
    ASSERT_TRUE(runner.LoadScene("RemoteConfigObjectEmpty"));
    int fetched = 0;
    // Counts successful fetches. The test waits for the count to be exactly one.
    engine::RemoteConfigService::fetchCompleted().AddListener([&](const engine::RemoteConfigFetchResult& r) {
        fetched += r.success;
    });
    runner.RunFor(1.5);
    ASSERT_TRUE(testing_support::PumpUntil(runner, [&] { return fetched == 1; }));
    EXPECT_EQ(ManagersInTheRun(runner.world()), 1);
    AdsRemoteConfigManager* m = AdsRemoteConfigManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->configSource.kind, RemoteConfigSource::Kind::File);
    EXPECT_EQ(m->configSource.location,
              (scenes::ContentData::Directory() / scenes::kRemoteConfigFile).string());
    EXPECT_TRUE(m->BannerShow && m->Gameplay && m->appOpenAd);
    EXPECT_FALSE(m->HideAllAds);
    EXPECT_EQ(m->OneWay, 0);
    EXPECT_EQ(m->TwoWay, 1);
    // The default of -1 tells a missing key from a stored value, so 3 must have been written by
    // the fetch.
    EXPECT_EQ(engine::Prefs::GetInt("Pickup", -1), 3);
}

// Adds sources one at a time and asks again after each step, so the answers show which one
// outranks the other.
TEST(RemoteConfigObject, TheRunsSourceThenTheStoredOneThenTheBundledOne) {
    engine::HeadlessRunner runner;
    testing_support::LogCapture log;
    const std::filesystem::path stored = runner.dataDir() / "stored.json";
    // The stored source points at a real file, in the runner's own data folder.
    std::ofstream(stored) << "{}";

    EXPECT_EQ(scenes::RemoteConfigSourceOfRun().location,
              (scenes::ContentData::Directory() / scenes::kRemoteConfigFile).string());
    engine::Prefs::SetString(scenes::kRemoteConfigSourceKey, stored.string());
    EXPECT_EQ(scenes::RemoteConfigSourceOfRun().location, stored.string());
    // The stored path is still in the preferences, so getting the address back shows that the
    // run's choice comes first.
    scenes::SetRemoteConfigSourceForRun("https://config.example/switches.json");
    RemoteConfigSource run = scenes::RemoteConfigSourceOfRun();
    EXPECT_EQ(run.kind, RemoteConfigSource::Kind::Url);
    EXPECT_EQ(run.location, "https://config.example/switches.json");
    scenes::SetRemoteConfigSourceForRun("");

    // A scheme other than http or https is refused with a log line quoting the stored value, and
    // the choice falls through to the bundled file.
    engine::Prefs::SetString(scenes::kRemoteConfigSourceKey, "gopher://old.example/c");
    EXPECT_EQ(scenes::RemoteConfigSourceOfRun().kind, RemoteConfigSource::Kind::File);
    EXPECT_TRUE(log.HasContaining("Settings RemoteConfigSource \"gopher://old.example/c\": only http and https"));

    // Without the content folder's copy the built-in text stands in.
    ::setenv(scenes::ContentData::kDirectoryVariable, runner.dataDir().c_str(), 1);
    // Asked while the variable points at a folder without remote_config.json. The answer is kept
    // so that the variable can be removed before the checks, leaving later tests unaffected. The
    // refused address is still stored, so it is passed over here too.
    RemoteConfigSource builtIn = scenes::RemoteConfigSourceOfRun();
    ::unsetenv(scenes::ContentData::kDirectoryVariable);
    EXPECT_EQ(builtIn.kind, RemoteConfigSource::Kind::Text);
    EXPECT_EQ(builtIn.location, scenes::ContentData::EmbeddedFile(scenes::kRemoteConfigFile));
    EXPECT_EQ(builtIn.name, "built-in remote_config.json");
}

TEST(RemoteConfigObject, ANewEngineForgetsTheRunsSource) {
    {
        // The inner scope ends this engine before the next one starts. A source set for one run
        // must not leak into another.
        engine::HeadlessRunner first;
        scenes::SetRemoteConfigSourceForRun("https://config.example/switches.json");
    }
    engine::HeadlessRunner second;
    EXPECT_EQ(scenes::RemoteConfigSourceOfRun().kind, RemoteConfigSource::Kind::File);
}

} // namespace
