#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Slider.h"

namespace game {

// The loading screen between the landscape and portrait halves of the game ("MiddleScene"):
// the settings key "ScreenMode" says which half comes next (1 the portrait pick-up mode, 0 the
// landscape main menu); the screen turns, the matching loading view shows and the scene loads.
class LoadingDelayBtwOrientaitionsChange : public engine::Behaviour {
public:
    static constexpr const char* kScreenModeKey = "ScreenMode";
    static constexpr float kTurnSeconds = 2.0f;   // real time for the screen to turn
    static constexpr float kShowSeconds = 5.0f;   // real time the loading view shows before the load
    static constexpr const char* kNoPickUpMessage =
        "The pick-up mode is not in this build: going back to the main menu";

    engine::Ref<engine::Slider> LSlider, LTruckSlider;   // landscape bar and its bus icon
    engine::Ref<engine::Slider> PSlider, PTruckSlider;   // portrait bar and its bus icon
    engine::Event<> onPortrait;
    engine::Event<> onLandscape;
    engine::Ref<engine::Slider> loadingSlider, truckSlider;   // the pair in use
    float waitTime = 7.0f;   // seconds for the bar to fill
    engine::Ref<engine::GameObject> PortraitLoading;
    engine::Ref<engine::GameObject> LandScapeLoading;

    void Start() override;
    void Update() override;

    engine::Sequence Begin();

private:
    int ScreenMode = 0;
};

} // namespace game
