#pragma once

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Scenes.h"
#include "game/gameplay/GamePlay_Sounds.h"
#include "game/gameplay/Gameplay_Level_Props.h"
#include "game/gameplay/Gameplay_PlayerProps.h"
#include "game/gameplay/Gameplay_UI.h"
#include "game/gameplay/LevelObjective.h"
#include "game/traffic/TrackSpawner.h"
#include "game/traffic/TrafficSpawner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace game {

class EndlessVehicleControl;
class TimeManager;

// Controller of the highway play scene: the timed start of a level, the saved settings, the
// touch controls, the time mode's clock, the end of a run with its revive and double-coins
// offers, and the pause and navigation buttons. Scene values are public fields the scene
// builder sets; buttons are bound to the public operations.
class Zarn_GameController : public engine::Behaviour {
public:
    static constexpr int kRevivePrice = 200;   // a coin revive needs more than this
    static constexpr float kCoinPopupDelay = 0.2f;
    static constexpr float kPoliceTriggerSpeed = 30.0f;

    GamePlay_Sounds soundProps;
    Gameplay_UI gameplay_UI;
    std::vector<Gameplay_PlayerProps> playerProps;   // indexed like GameManager::selectedPlayer
    engine::Ref<engine::GameObject> playerVehicle;   // the bus built for this run
    engine::Ref<engine::GameObject> policeCar;       // inactive until a chase starts
    std::vector<Gameplay_Level_Props> gameplay_Level_Props;   // indexed like selectedLevel
    std::vector<engine::AudioClipPtr> bgClips;
    std::vector<engine::Ref<engine::Button>> controlBtns;   // by control mode; first child is the mark
    std::vector<engine::Ref<engine::Button>> graphicBtns;   // by quality level
    // Sprite names of the control switcher's icons; empty means missing.
    std::string steeringSprite;
    std::string touchSprite;
    std::string tiltSprite;
    engine::Ref<TrackSpawner> trackSpawner;
    engine::Ref<TrafficSpawner> trafficSpawner;
    engine::Ref<game::TimeManager> timeManager;   // clock pickups
    engine::Ref<engine::Animator> timerAnimator;
    engine::Ref<engine::Animator> coinAnimator;
    engine::Ref<engine::GameObject> spawnPoint;
    bool isDebug = false;
    // One-based development choices; currentPlayer is the running vehicle's index after start-up.
    int playLevel = 1;
    int currentPlayer = 1;
    int currentTexture = 1;
    int currentMode = 1;
    Scenes PreviousScene = Scenes::MyLevelSelection;
    Scenes NextScene = Scenes::MyMainMenu;
    float GameWinDelay = 0.0f;    // scaled seconds before the level-complete screen
    float GameLooseDelay = 0.0f;  // scaled seconds before the level-failed screen
    int SequenceID = 3;
    int totalMinutes = 0;
    int totalSeconds = 0;
    std::string levelTime;
    std::string _Minutes;
    std::string _Seconds;
    std::string _Zero = "0";
    std::string _Colon = " : ";
    bool timerPaused = false;
    bool isInitial = false;
    int currentLevel = 0;
    int totalReward = 0;
    bool canUpdate = false;
    float coinsUpdateDelay = 0.0f;
    int coinsToAdd = 0;
    int coinCount = 0;
    int trafficCount = 0;
    int musicIndex = 0;
    std::string loadScene = "MyMainMenu";
    engine::WaitRealtime initDelay{0.2f};
    engine::Ref<engine::GameObject> rewardedInterstitialPanel;
    engine::Ref<engine::Text> rewardedTimer;
    bool isSkipped = false;
    engine::Ref<engine::GameObject> reviveInterstitialPanel;
    engine::Ref<engine::GameObject> notEnoughCoins;
    engine::Ref<engine::GameObject> intenetnotavailable;
    engine::Ref<engine::Text> safeText;
    engine::Ref<engine::GameObject> chaseText;
    engine::Ref<engine::Text> livesText;
    engine::Ref<engine::GameObject> rearViewMirror;
    bool isSkippedRevive = false;
    std::vector<engine::Material> skybox;   // one per environment
    engine::Ref<engine::Light> directionaLight;
    bool hornPressed = false;
    engine::Ref<engine::GameObject> rearViewCam;
    bool isChasing = false;
    bool timeBased = false;
    bool isTrafficHit = false;
    int lives = 3;
    bool isShowFinal = false;
    bool isEnd = false;

    // Engine callbacks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnOriginShift(const engine::Vec3& offset) override;

    // Start-up and settings.
    engine::Sequence Init();
    void GamePlaySettings();
    void SelectControls();
    void SelectControls(int controlsIndex);
    void AdjustControlsSettings();
    // The switcher's icon for a control mode (the tilt icon for any mode but 0 and 1).
    const std::string& SchemeIcon(int controlMode) const;
    void setLight();

    // Touch controls.
    void OnPointerDown();
    void OnPointerUp();
    void changeLanes();
    void hornPress();
    void hornReleased();

    // A traffic vehicle was passed.
    void AddCoins();
    engine::Sequence ActivatePoliceCar();

    // Framework operations for levels laid out in the scene.
    void SetInitialProps();
    void SetMaterials();
    void StartPlaying();
    // Types the running level's instruction and its objective's goal while the game holds.
    engine::Sequence ShowStartInstruction();
    // What the start of a run tells the player: the level's instruction, then its goal.
    std::string Briefing() const;

    // Clock.
    void SetTime();
    engine::Sequence TimeManager();
    void AddTime();

    // End of run, revive and rewards.
    void LivesDeduct(int l);
    void ShowReviveScreen();
    engine::Sequence DelayRevivePanel();
    engine::Sequence DelaySkipPanel();
    void Revive(bool isVideoRevive);
    engine::Sequence disableInternetnotavailable();
    engine::Sequence disableNotEnoughCoins();
    void ReviveInterstitial();
    engine::Sequence SafeTime();
    void ReviveInterstitialSkipped();
    void ShowFinalStats();
    engine::Sequence RewardedTimer();
    void RewardInterstitial();
    void RewardInterstitialSkipped();
    void DoubleYourReward();
    void GameEndNormal();
    void LevelComplete();
    void CalculateRewardAmount();
    engine::Sequence LevelCompleteAction();
    void LevelFailed();
    engine::Sequence LevelFailedAction();
    void MuteSound();
    void UnmuteSound();

    // Pause and navigation.
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void restart();
    void NextLevel();
    void MainMenu();
    engine::Sequence LoadScene();
    void SetMasterVolFromSlider();
    void SetGraphicsQuality(int level);
    void SwitchMusic();
    void ShowAds(int id);

    // The level's objective, when it has one, and how far this run has come towards it.
    const std::optional<LevelObjective>& Objective() const { return objective_; }
    int ObjectiveProgress() const;
    bool ObjectiveReached() const { return objectiveReached_; }

    // Why the run ended, as its result says it.
    enum class RunEnding : std::uint8_t { Crashed, OffRoad, TimeUp, CaughtByPolice, ObjectiveReached };
    RunEnding Ending() const;
    static const char* EndingHeadline(RunEnding ending);
    // The settings-store keys of the best run of a mode and environment.
    static std::string BestRunKey(int mode, int env, const char* measure);

private:
    // Where the run is. A pause lies over the phase the run was in; the offers, the safe period
    // and the end screens wait in real time, so the run can move on under a pause.
    enum class RunPhase : std::uint8_t {
        Starting,          // before start-up, or while a scene level's instruction holds the game
        Playing,
        Paused,
        Crashed,           // the last life is gone: the cracked screen, a second before the offer
        ReviveOffer,
        SafeTime,          // revived: the countdown before crashes count again
        FinalStats,        // the end screens have begun
        DoubleCoinsOffer,  // the countdown to the double-coins ad
        Ended,             // the run is booked and its result shown
        Doubled,           // the run's coins were paid twice
        LevelWon,          // the level is complete: the bus rolls out until its result shows
        LevelResult,       // the level's own result holds the game
    };

    // The one place a phase is entered: it sets the time scale, the phase's panels and the run's
    // flags (timerPaused, isTrafficHit, isShowFinal, isEnd, isSkipped, isSkippedRevive), which
    // the clock, the chase, the bus and the scene read. False when the run stays where it is.
    bool EnterPhase(RunPhase next);
    RunPhase RunningPhase() const { return phase_ == RunPhase::Paused ? pausedOver_ : phase_; }
    static bool ReviveOpen(RunPhase p) {
        return p == RunPhase::Crashed || p == RunPhase::ReviveOffer || p == RunPhase::SafeTime;
    }
    static bool Booked(RunPhase p) { return p == RunPhase::Ended || p == RunPhase::Doubled; }
    static bool EndScreensBegun(RunPhase p) {
        return p == RunPhase::FinalStats || p == RunPhase::DoubleCoinsOffer || Booked(p);
    }
    static bool LevelDecided(RunPhase p) { return p == RunPhase::LevelWon || p == RunPhase::LevelResult; }
    static bool RunOver(RunPhase p) { return EndScreensBegun(p) || LevelDecided(p); }
    // The bus is on the road with time running: the only phases a pause can lie over.
    static bool Driving(RunPhase p) { return p == RunPhase::Playing || p == RunPhase::SafeTime; }

    // Whether a revive asked for now can happen; if not, says why (a run whose time is up goes
    // to its end screens instead).
    bool ReviveGoesAhead(const char* strayWarning);
    Gameplay_Level_Props* CurrentLevelProps();
    Gameplay_PlayerProps* CurrentPlayerProps();
    engine::Rigidbody* BusBody();
    void StopChase();
    void StopSafeTime();
    void StartLoading(const char* sceneName);

    // The level's objective: chosen with the level, counted every frame of driving.
    void SetUpObjective();
    RunTally Tally() const;
    void TrackObjective();
    void ShowObjective(int progress);

    // What the player sees of the run as it goes and when it ends.
    EndlessVehicleControl* BusControl();
    void FollowRun();
    void ShowRunResult();
    void OfferNextLevel();
    void RevealBus();

    engine::Ref<engine::Rigidbody> busBody_;
    int volumeListener_ = 0;
    bool rewardDoubled_ = false;   // the double-coins reward has been paid
    RunPhase phase_ = RunPhase::Starting;
    RunPhase pausedOver_ = RunPhase::Starting;
    std::optional<LevelObjective> objective_;
    float objectiveStartZ_ = 0.0f;   // where the bus started down the road (moves with the world)
    int objectiveShown_ = -1;        // the progress the interface shows
    bool objectiveReached_ = false;
    engine::Ref<EndlessVehicleControl> busControl_;
    float runSeconds_ = 0.0f;    // scaled seconds on the road
    int coinsShown_ = -1;        // the run's coins the counter shows
    bool offRoad_ = false;
    bool caughtByPolice_ = false;
    bool resultShown_ = false;
};

} // namespace game
