#include "game/gameplay/Zarn_GameController.h"

#include "game/core/GameManager.h"
#include "game/gameplay/Zarn_GameControllerParts.h"

#include <charconv>
#include <string>

// The time mode's clock: counting down in real time, and the pickups that add to it.

namespace game {

using namespace controller_parts;

namespace {

void AppendNumber(std::string& out, int value) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, end);
}

} // namespace

void Zarn_GameController::SetTime() {
    if (totalSeconds == 0 && totalMinutes > 0) {
        totalMinutes -= 1;
        totalSeconds = 60;
    }
    _Minutes.clear();
    if (totalMinutes <= 9) _Minutes.append(_Zero);
    AppendNumber(_Minutes, totalMinutes);
    _Seconds.clear();
    if (totalSeconds == 60) {
        _Seconds.append(_Zero).append(_Zero);
    } else {
        if (totalSeconds < 10) _Seconds.append(_Zero);
        AppendNumber(_Seconds, totalSeconds);
    }
    levelTime.clear();
    levelTime.append(_Minutes).append(_Colon).append(_Seconds);
    ShowText(gameplay_UI.levelTime, levelTime);
}

engine::Sequence Zarn_GameController::TimeManager() {
    GameManager& gm = GameManager::Instance();
    while (totalMinutes > 0 || totalSeconds >= 1) {
        if (gm.showStats) co_return;
        co_await WaitRealtime(1.0f);
        if (!timerPaused) {
            if (totalSeconds <= 11 && !isTrafficHit) PlaySfx(soundProps.countDownSFX);
            totalSeconds -= 1;
            SetTime();
        }
    }
    gm.showStats = true;
    MuteSound();
    timeBased = true;
    // While the revive offer is open the end screens wait for its outcome; at any other time,
    // the safe period after a revive included, time-up ends the run, or nothing else would.
    const RunPhase run = RunningPhase();
    if (run != RunPhase::Crashed && run != RunPhase::ReviveOffer) ShowFinalStats();
}

void Zarn_GameController::AddTime() {
    totalSeconds += 10;
    if (totalSeconds > 60) {
        totalMinutes += totalSeconds / 60;
        totalSeconds %= 60;
    }
    if (engine::Animator* clock = timerAnimator.get()) clock->Play("AddCoinsAnim");
}

} // namespace game
