/*
 * Holds the settings for moving, rotating and scaling one object, along with the running state its
 * delay coroutines share. The three records repeat one pattern of switch, easing, target, time and
 * delay, each with its own enum types, and a single template and coroutine serve them all.
 * DelayLoop ties a record to its flags and tween by reference, so the coroutine sees edits made
 * while it runs.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <string>

namespace game {

// The ease and loop values each settings record offers; a value's name is the text handed to
// the tween layer.
#define BUSRUN_MRS_EASE_AND_LOOP \
    enum class EaseType {        \
        linear,                  \
        spring,                  \
        easeOutBack,             \
        easeInBack,              \
        easeInBounce,            \
        easeOutBounce,           \
        easeOutElastic,          \
        easeInElastic            \
    };                           \
    enum class LoopType { none, loop, pingPong };

struct MovementProperties {
    BUSRUN_MRS_EASE_AND_LOOP
    enum class MoveNow { no, yes };
    MoveNow moveNow = MoveNow::no;
    EaseType easeType = EaseType::linear;
    LoopType loopType = LoopType::none;
    // When set, the object jumps to moveFromPosition before the tween starts; otherwise it moves
    // from where it stands.
    bool moveFrom = false;
    engine::Vec3 moveFromPosition{0.0f};
    engine::Vec3 moveToPosition{0.0f};
    float moveTime = 0.0f;
    // Chooses local or world space for the starting placement as well as for the tween.
    bool isLocal = false;
    // Besides being passed to the tween, this turns the delay loop off, so the delay settings
    // below have no effect.
    bool ignoreTimeScale = false;
    // Wins over the random delay when its value is above zero; at zero or less the random delay is
    // tried instead.
    bool fixMoveDelay = false;
    float fixMoveDelayValue = 0.0f;
    bool randomMoveDelay = false;
    // The random delay needs a minimum of at least 0 and a maximum above 0, or the loop ends
    // without drawing one.
    float minMoveDelayValue = 0.0f;
    float maxMoveDelayValue = 0.0f;
    bool isInLoop = false;
};

struct RotationProperties {
    BUSRUN_MRS_EASE_AND_LOOP
    enum class RotateNow { no, yes };
    enum class RotationType { angle, rotations };
    RotateNow rotateNow = RotateNow::no;
    EaseType easeType = EaseType::linear;
    LoopType loopType = LoopType::none;
    RotationType rotationType = RotationType::angle;
    engine::Vec3 rotationAngle{0.0f};
    // Also spaces out the random delays: the next one is drawn after the current delay plus this
    // time.
    float rotationTime = 0.0f;
    bool isLocal = false;
    bool ignoreTimeScale = false;
    bool fixRotationDelay = false;
    float fixRotationDelayValue = 0.0f;
    bool randomRotationDelay = false;
    float minRotationDelayValue = 0.0f;
    float maxRotationDelayValue = 0.0f;
    bool isStyleChanged = false;
    bool isFixOrRandomRotation = false;
    bool isLoop = false;
};

struct ScaleProperties {
    BUSRUN_MRS_EASE_AND_LOOP
    enum class ScaleNow { no, yes };
    ScaleNow scaleNow = ScaleNow::no;
    EaseType easeType = EaseType::linear;
    LoopType loopType = LoopType::none;
    bool scaleFrom = false;
    engine::Vec3 scaleFromValue{0.0f};
    engine::Vec3 scaleToValue{0.0f};
    float scaleTime = 0.0f;
    // Reaches only the tween; the scaleFrom value is written to localScale whatever this says.
    bool isLocal = false;
    bool ignoreTimeScale = false;
    bool fixScaleDelay = false;
    float fixScaleDelayValue = 0.0f;
    bool randomScaleDelay = false;
    float minScaleDelayValue = 0.0f;
    float maxScaleDelayValue = 0.0f;
    bool isPingPong = false;
};

#undef BUSRUN_MRS_EASE_AND_LOOP

// Moves, rotates and scales its object as its records say, once at start or on every enable,
// optionally holding each tween back by a fixed or random delay.
class MRS_Manager : public engine::Behaviour {
public:
    // True plays on every enable, false plays once in Start.
    bool isOnEnable = false;
    MovementProperties movementProps;
    RotationProperties rotationProps;
    ScaleProperties scaleProps;
    // True while a kind's delay loop should go on. Begin sets it, the loop clears it when done,
    // and clearing it from elsewhere ends the loop at its next check.
    bool canMove = false;
    bool canRorate = false;
    bool canScale = false;
    // True when a new random delay may be drawn, false while the last one is being waited out.
    bool setMoveDelay = false;
    bool setRotationDelay = false;
    bool setScaleDelay = false;
    bool isPositionInitialized = false;
    bool isScaleInitialized = false;
    std::string xAxis = "x";
    std::string yAxis = "y";
    std::string zAxis = "z";
    std::string easeType = "easetype";
    std::string isLocal = "islocal";
    std::string tweenTime = "time";
    std::string loopType = "loopType";
    std::string ignoreTimeScale = "ignoretimescale";
    // Filled by Start from the object's tweens; while one is empty, its delay loop leaves the
    // delay unset.
    engine::Ref<engine::Tween> moveTween;
    engine::Ref<engine::Tween> rotateTween;
    engine::Ref<engine::Tween> scaleTween;
    // Local or world position, as movementProps.isLocal said at the first enable. Changing that
    // flag later would have the stored value read in the other space.
    engine::Vec3 tempPos{0.0f};
    engine::Vec3 tempScale{0.0f};

    void OnEnable() override;
    void Start() override;

    // One kind's delay settings, read as the loop runs.
    struct DelayLoop {
        // Filled by position in the braces of the Start methods, so the order here must match
        // theirs; two swapped bools or floats would still compile. The references point into the
        // component, which must outlive the loop.
        const bool& fixDelay;
        const float& fixDelayValue;
        const bool& randomDelay;
        const float& minDelayValue;
        const float& maxDelayValue;
        const bool& ignoreTimeScale;
        const float& time;
        bool& can;
        bool& setDelay;
        engine::Ref<engine::Tween>& tween;
    };

private:
    void StartMove();
    void StartRotation();
    void StartScale();
    // Sets the kind's switches, starts its tween (when there is one) and its delay loop.
    void Begin(const engine::TweenDesc* desc, DelayLoop loop);
    // Takes its argument by value so the coroutine keeps its own set of references after Begin has
    // returned.
    engine::Sequence RunDelayLoop(DelayLoop loop);
};

} // namespace game
