/*
 * Translates scene, mode and environment numbers into the fixed words used to load scenes and name
 * events. SceneFromName searches through SceneName, so the two cannot disagree.
 */
#include "game/core/Scenes.h"

namespace game {

const char* SceneName(Scenes scene) {
    switch (scene) {
    case Scenes::MySplashScreen: return "MySplashScreen";
    case Scenes::MyMainMenu: return "MyMainMenu";
    case Scenes::MyLevelSelection: return "MyLevelSelection";
    case Scenes::MyPlayerSelection: return "MyPlayerSelection";
    case Scenes::MyGamePlay: return "MyGamePlay";
    }
    // Reached only by a number cast to Scenes that matches no enumerator.
    return "";
}

std::optional<Scenes> SceneFromName(std::string_view name) {
    // The bound is the last enumerator's value; a scene numbered 5 would not be found until it is
    // raised.
    for (int i = 0; i <= 4; ++i) {
        auto s = static_cast<Scenes>(i);
        if (name == SceneName(s)) return s;
    }
    return std::nullopt;
}

const char* ModeEventWord(int mode) {
    switch (mode) {
    case kOneWay: return "oneway";
    case kTwoWay: return "twoway";
    case kTimeMode: return "time";
    default: return nullptr;   // pick-up and police chase have no mode word
    }
}

const char* EnvironmentEventWord(int env) {
    switch (env) {
    case kGreenland: return "greenland";
    case kSnow: return "snow";
    case kCity: return "city";
    case kDesert: return "desert";
    default: return nullptr;
    }
}

} // namespace game
