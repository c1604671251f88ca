/*
 * Turns the screen to suit the half of the game named in the prefs, shows that half's loading view
 * and then loads its scene. Start runs Begin as a sequence that waits between these steps, while
 * Update advances the slider pair that Begin picked. The pair is picked before the first wait, so
 * the bar can move during both waits.
 */
#include "game/menus/LoadingDelayBtwOrientaitionsChange.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/storage/Prefs.h"
#include "game/ads/MyAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/Scenes.h"
#include "game/ui/LoadingBar.h"

#include <string>

namespace game {

void LoadingDelayBtwOrientaitionsChange::Start() { StartSequence("Begin", Begin()); }

engine::Sequence LoadingDelayBtwOrientaitionsChange::Begin() {
    engine::Log::Info(std::string("isPortrait : ") + (GameManager::Instance().isPortrait ? "true" : "false"));
    ScreenMode = engine::Prefs::GetInt(kScreenModeKey, 0);
    if (ScreenMode == 1) onPortrait.Invoke();
    if (ScreenMode == 0) onLandscape.Invoke();

    // A build without the pick-up scene, or a value that names neither half, would leave the
    // player on this screen for ever: back to the landscape menu instead.
    const bool noPickUp = ScreenMode == 1 && !engine::SceneManager::IsRegistered(kPickMeOutScene);
    if (noPickUp || (ScreenMode != 0 && ScreenMode != 1)) {
        engine::Log::Warning(noPickUp ? std::string(kNoPickUpMessage)
                                      : "MiddleScene: \"ScreenMode\" is " + std::to_string(ScreenMode) +
                                            ", neither 0 nor 1: going back to the main menu");
        ScreenMode = 0;
        // The corrected mode is stored as well, so the next read of the key does not find the
        // unusable value and fall back again.
        engine::Prefs::SetInt(kScreenModeKey, 0);
        onLandscape.Invoke();
    }

    const bool portrait = ScreenMode == 1;
    loadingSlider = portrait ? PSlider : LSlider;
    truckSlider = portrait ? PTruckSlider : LTruckSlider;
    engine::Screen::orientation = portrait ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::Landscape;

    // The two waits add up to 2 + 5 = 7 real seconds, the same as waitTime's default; change them
    // together to keep the bar and the load in step.
    co_await engine::WaitRealtime(kTurnSeconds);
    if (MyAdsManager* ads = MyAdsManager::Instance()) ads->OnSceneLoaded();
    if (engine::GameObject* view = (portrait ? PortraitLoading : LandScapeLoading).get()) view->SetActive(true);

    co_await engine::WaitRealtime(kShowSeconds);
    if (portrait) {
        engine::Log::Info("Loading Portrait");
        engine::SceneManager::LoadSceneAsync(kPickMeOutScene);
    } else {
        engine::Log::Info("Loading main menu");
        engine::SceneManager::LoadSceneAsync(SceneName(Scenes::MyMainMenu));
    }
}

void LoadingDelayBtwOrientaitionsChange::Update() {
    AdvanceTimedLoading(loadingSlider.get(), truckSlider.get(), waitTime);
}

} // namespace game
