#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The framework scenes; a scene is loaded by the text of its value's name.
enum class Scenes : int {
    MySplashScreen = 0,
    MyMainMenu = 1,
    MyLevelSelection = 2,
    MyPlayerSelection = 3,
    MyGamePlay = 4,
};

const char* SceneName(Scenes scene);
std::optional<Scenes> SceneFromName(std::string_view name);

// Scenes loaded by literal name, with no Scenes value.
inline constexpr const char* kMiddleScene = "MiddleScene";
inline constexpr const char* kPickMeOutScene = "PickMeOut";

// Mode numbering (GameManager::selectedMode).
enum GameMode : int { kOneWay = 0, kTwoWay = 1, kTimeMode = 2, kPickUpMode = 3, kPoliceChase = 4 };
// Environment numbering (selectedEnv, SaveData::EnvironmentMode).
enum Environment : int { kGreenland = 0, kSnow = 1, kCity = 2, kDesert = 3 };
inline constexpr int kEnvironmentCount = 4;

// Words used in analytics event names; null when the value has none (the event is not sent).
const char* ModeEventWord(int mode);
const char* EnvironmentEventWord(int env);

} // namespace game
