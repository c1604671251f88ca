#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/pickup/BusArival_UI.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
struct AsyncOperation;
class AudioSource;
class SplineFollower;
class Text;
} // namespace engine

namespace game {

class Bus;

// The pick-up scene's controller: it shows the level, drives the bus along the route at a
// smoothed speed while the drive control is held, holds it at stops, counts the drop stops still
// to serve and runs the level's end (double-reward offer, reward, save, ads), the failure after
// the bus blew up, pause, and every way out, each a scene load. The level number lives in the
// settings store under "carArrivalLevel", 1 … levels.size().
class BusArivalController : public engine::Behaviour {
public:
    static constexpr const char* kLevelKey = "carArrivalLevel";
    static constexpr float kStopHoldSeconds = 2.5f; // game time
    static constexpr int kCoinsPerLevel = 100; // times the level number; doubled by the ad

    static BusArivalController* Instance();

    BusArival_UI UI;
    // Level k is entry k - 1: its root carries the route (a SplineRoute) and its stops lie below.
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<Bus> bus;
    float speedMultiplyier = 2.0f;
    float maxSpeed = 60.0f;
    float targetSpeed = 0.0f;
    float currentspeed = 0.0f;
    bool isDebug = false;
    int debugLevel = 0;
    engine::Ref<engine::AudioSource> BGM;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr crashSound, levelCompleteSound, levelFailSound, pickupSound, dropSound;
    engine::Ref<engine::AudioSource> civillianAudio;
    std::vector<engine::AudioClipPtr> civillianPick, civillianDrop;
    engine::Ref<engine::GameObject> spawnedLevel;
    engine::Ref<engine::GameObject> countDownPanel;
    engine::Ref<engine::GameObject> rewardedPanel;
    engine::Ref<engine::Text> RewardedText;
    bool rewardedInterShown = false;
    float countDownTimerDelay = 1.0f; // real seconds per countdown tick
    engine::Ref<engine::SplineFollower> splineFollower;
    std::shared_ptr<engine::AsyncOperation> async;
    int totalDropPoints = 0;
    static inline int currLvlPassengers = 0;
    bool stopBus = false;
    bool isLevelComplete = false;
    int coinReward = 0;

    // The current level number, read from and written to the settings store at once.
    int carArrivalLevel() const;
    void SetcarArrivalLevel(int value);

    // Bound to the scene's controls.
    void PointerInput(bool value);
    void Pause();
    void Resume();
    void Restart();
    void NextLevel();
    void MainMenu();
    void showRewardedVideoOnfail();
    void ok();
    void PlaySound(const engine::AudioClipPtr& clip);

    // Called by the bus and the stops.
    void StopBus();
    void CheckLevelStatus();
    void LevelFail();
    void ResumeBus();

    // Ad callbacks.
    void RewardOnRewardedInterAd();
    void SkipDoubleReward();
    void Skiplevel();

    void StartCountdownPanel();

    // The level has been won, or lost, or its end has begun: a crash or a pause no longer counts.
    bool LevelDecided() const { return completing_ || failed_ || isLevelComplete; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AssignLevelProp();
    int LevelCount() const { return static_cast<int>(levels.size()); }
    int NextLevelNumber(int level) const;
    void AdvanceLevel();
    void RouteEndReached();
    void CompleteLevel();
    void UpdateSpeed();
    void SetEngineSound(bool playing);
    engine::Sequence delayComplete();
    engine::Sequence countdownStart();
    engine::Sequence Level_Complete();
    engine::Sequence delaySaveProgress();
    engine::Sequence Level_Fail();
    engine::Sequence LoadScene(std::string sceneName);

    int dropStops_ = 0; // drop stops in the level as set up
    bool completing_ = false; // the level's end has begun (at most once)
    bool failed_ = false; // Level_Fail has run (at most once)
    bool completesAtRouteEnd_ = false; // a level without drop stops
    bool paused_ = false;
    int levelAtStart_ = 1; // the level in play, for its events
};

} // namespace game
