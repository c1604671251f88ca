/*
 * Turns each of three settings records into a tween on the component's own object and runs a
 * coroutine that sets that tween's delay. With isOnEnable set, OnEnable starts the tweens on every
 * enable; otherwise Start does so once. Both go through StartMove, StartRotation and StartScale,
 * which meet in Begin. Start also looks up the tweens by kind and stores them in Refs, and the
 * delay coroutines reach the tweens only through those Refs.
 */
#include "game/ui/MRS_Manager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

#include <array>
#include <string_view>

namespace game {

using namespace engine;

namespace {

// Indexed by each record's EaseType and LoopType.
constexpr std::array<std::string_view, 8> kEaseNames{"linear",         "spring",       "easeOutBack",
                                                     "easeInBack",     "easeInBounce", "easeOutBounce",
                                                     "easeOutElastic", "easeInElastic"};
constexpr std::array<std::string_view, 3> kLoopNames{"none", "loop", "pingPong"};

// A template because each record declares its own enums under the same names. Both enum values
// serve as table indexes, so a new value needs its name at the same place in the table.
template <class Props>
TweenDesc DescFrom(const Props& p, TweenKind kind, Vec3 target, float time) {
    TweenDesc s;
    s.kind = kind;
    s.target = target;
    s.time = time;
    s.easeType = kEaseNames[static_cast<std::size_t>(p.easeType)];
    s.loopType = kLoopNames[static_cast<std::size_t>(p.loopType)];
    s.isLocal = p.isLocal;
    s.ignoreTimeScale = p.ignoreTimeScale;
    return s;
}

void PlaceAt(Transform& t, const Vec3& position, bool local) {
    if (local)
        t.localPosition = position;
    else
        t.SetPosition(position);
}

} // namespace

void MRS_Manager::OnEnable() {
    if (!isOnEnable) return;
    Transform& t = transform();
    if (movementProps.moveNow == MovementProperties::MoveNow::yes) {
        // The first enable records where the object stands and later ones put it back, so a replay
        // sets out from the same place unless moveFrom overrides it in StartMove.
        if (isPositionInitialized) {
            PlaceAt(t, tempPos, movementProps.isLocal);
        } else {
            tempPos = movementProps.isLocal ? t.localPosition : t.position();
            isPositionInitialized = true;
        }
        StartMove();
    }
    if (rotationProps.rotateNow == RotationProperties::RotateNow::yes) {
        if (isScaleInitialized) {
            t.localScale = tempScale;
        } else {
            tempScale = t.localScale;
            isScaleInitialized = true;
        }
        StartRotation();
    }
    if (scaleProps.scaleNow == ScaleProperties::ScaleNow::yes) StartScale();
}

void MRS_Manager::Start() {
    // With isOnEnable set, OnEnable has already started these, and starting them here would double
    // them.
    if (!isOnEnable) {
        if (movementProps.moveNow == MovementProperties::MoveNow::yes) StartMove();
        if (rotationProps.rotateNow == RotationProperties::RotateNow::yes) StartRotation();
        if (scaleProps.scaleNow == ScaleProperties::ScaleNow::yes) StartScale();
    }
    // Comes after the starts above so that their tweens can be found too. If several tweens share
    // a kind, the last one listed is kept.
    for (Tween* tween : TweensOf(*gameObject())) {
        if (tween->kindName() == "move")
            moveTween = tween;
        else if (tween->kindName() == "rotate")
            rotateTween = tween;
        else if (tween->kindName() == "scale")
            scaleTween = tween;
    }
}

void MRS_Manager::StartMove() {
    const MovementProperties& p = movementProps;
    // Done before Begin starts the tween, because the description carries a target but no starting
    // point.
    if (p.moveFrom) PlaceAt(transform(), p.moveFromPosition, p.isLocal);
    const TweenDesc desc = DescFrom(p, TweenKind::Move, p.moveToPosition, p.moveTime);
    Begin(&desc, {p.fixMoveDelay, p.fixMoveDelayValue, p.randomMoveDelay, p.minMoveDelayValue,
                  p.maxMoveDelayValue, p.ignoreTimeScale, p.moveTime, canMove, setMoveDelay, moveTween});
}

void MRS_Manager::StartRotation() {
    const RotationProperties& p = rotationProps;
    const TweenDesc desc = DescFrom(p, TweenKind::Rotate, p.rotationAngle, p.rotationTime);
    const bool byAngle = p.rotationType == RotationProperties::RotationType::angle;
    // Only the angle type starts a tween; for rotations Begin gets null and runs the delay loop
    // alone.
    Begin(byAngle ? &desc : nullptr, {p.fixRotationDelay, p.fixRotationDelayValue, p.randomRotationDelay,
                                      p.minRotationDelayValue, p.maxRotationDelayValue, p.ignoreTimeScale,
                                      p.rotationTime, canRorate, setRotationDelay, rotateTween});
}

void MRS_Manager::StartScale() {
    const ScaleProperties& p = scaleProps;
    if (p.scaleFrom) transform().localScale = p.scaleFromValue;
    const TweenDesc desc = DescFrom(p, TweenKind::Scale, p.scaleToValue, p.scaleTime);
    Begin(&desc, {p.fixScaleDelay, p.fixScaleDelayValue, p.randomScaleDelay, p.minScaleDelayValue,
                  p.maxScaleDelayValue, p.ignoreTimeScale, p.scaleTime, canScale, setScaleDelay, scaleTween});
}

void MRS_Manager::Begin(const TweenDesc* desc, DelayLoop loop) {
    // Writes through references into the component's own flags. It must come before the loop
    // starts, since the loop ends as soon as it finds can false.
    loop.can = true;
    loop.setDelay = true;
    if (desc) StartTween(*gameObject(), *desc);
    StartSequence(RunDelayLoop(loop));
}

Sequence MRS_Manager::RunDelayLoop(DelayLoop d) {
    if ((!d.fixDelay && !d.randomDelay) || d.ignoreTimeScale) co_return;
    while (d.can) {
        if (d.fixDelay && d.fixDelayValue > 0.0f) {
            // On a first start Begin runs before Start has filled the tween Ref, so this pause
            // gives it time. The fixed delay is then set once and the loop ends.
            co_await WaitSeconds(0.05f);
            if (d.tween) d.tween->SetDelay(d.fixDelayValue);
            d.can = false;
            co_await NextFrame{};
        } else if (d.randomDelay && d.minDelayValue >= 0.0f && d.maxDelayValue > 0.0f) {
            if (d.setDelay && d.tween) {
                d.setDelay = false;
                // With limits 1 and 2 and a time of 0.5, r falls between 1 and 2.01; a draw of 1.4
                // puts the next draw 1.9 seconds later, after the delay and one tween length.
                const float r = Random::Range(d.minDelayValue, d.maxDelayValue + 0.01f);
                d.tween->SetDelay(r);
                co_await WaitSeconds(r + d.time);
                d.setDelay = true;
            } else {
                co_await NextFrame{};
            }
        } else {
            // Neither delay is usable, for example a fixed value of 0 with no random delay, so the
            // loop ends without touching the tween.
            d.can = false;
            co_await NextFrame{};
        }
    }
}

} // namespace game
