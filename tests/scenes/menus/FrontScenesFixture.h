#pragma once

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiInput.h"
#include "scenes/SceneCatalog.h"
#include "support/LaunchFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace fronttest {

// Launches of the game's own scenes. The scenes the front leads to (the main menu, the pick-up
// mode) are stand-ins, so a load of them is seen; without the pick-up mode the build lacks it.
class FrontScenes : public testing_support::Launches {
protected:
    // A new run with settings `before` written first, straight into `scene`.
    void Launch(const std::string& scene, const std::vector<std::pair<std::string, int>>& before = {},
                bool withPickUp = false) {
        NewRun();
        scenes::RegisterAllScenes();
        StandIn("MyMainMenu");
        engine::SceneManager::UnregisterScene("PickMeOut");
        if (withPickUp) StandIn("PickMeOut");
        for (const auto& [key, value] : before) engine::Prefs::SetInt(key, value);
        Enter(scene);
        runner->RunFrames(2);
    }

    static bool Pressable(const char* name) { return engine::UiInput::WhyNotPressable(name).empty(); }
    static bool Shown(const char* name) {
        engine::GameObject* g = engine::UiInput::Find(name);
        return g && g->activeInHierarchy();
    }
};

} // namespace fronttest
