#include "game/gameplay/Zarn_GameController.h"

#include "engine/ui/Slider.h"
#include "game/gameplay/Zarn_GameControllerParts.h"

#include <algorithm>
#include <string>

// The level's objective: what the run must do before the level counts as complete, shown on the
// play interface and checked every frame while the bus is driven.

namespace game {

using namespace controller_parts;

void Zarn_GameController::SetUpObjective() {
    objective_.reset();
    objectiveShown_ = -1;
    objectiveReached_ = false;
    if (Gameplay_Level_Props* level = CurrentLevelProps()) {
        objective_ = LevelObjective::Of(*level);
        if (!objective_ && !level->objective.empty())
            Log::Warning("Level " + std::to_string(currentLevel + 1) + " has no objective a run can reach (\"" +
                         level->objective + "\", " + std::to_string(level->objectiveTarget) +
                         "); it cannot be completed");
    }
    // A level without an objective shows none.
    for (const Ref<engine::Text>* label : {&gameplay_UI.objectiveText, &gameplay_UI.objectiveProgress})
        if (engine::Text* text = label->get()) text->gameObject()->SetActive(objective_.has_value());
    if (engine::Slider* bar = gameplay_UI.objectiveBar.get()) bar->gameObject()->SetActive(objective_.has_value());
    if (!objective_) return;
    ShowText(gameplay_UI.objectiveText, objective_->Goal());
    ShowObjective(0);
}

RunTally Zarn_GameController::Tally() const {
    RunTally tally;
    tally.vehiclesPassed = trafficCount;
    tally.coinsEarned = coinCount;
    if (const GameObject* bus = playerVehicle.get()) tally.metresDriven = bus->transform().position().z - objectiveStartZ_;
    return tally;
}

void Zarn_GameController::OnOriginShift(const engine::Vec3& offset) { objectiveStartZ_ += offset.z; }

int Zarn_GameController::ObjectiveProgress() const { return objective_ ? objective_->Progress(Tally()) : 0; }

void Zarn_GameController::TrackObjective() {
    // Only driving counts; a pause, the crash and the end screens hold the tally where it is.
    if (!objective_ || objectiveReached_ || !Driving(phase_)) return;
    const RunTally tally = Tally();
    ShowObjective(objective_->Progress(tally));
    if (!objective_->ReachedBy(tally)) return;
    objectiveReached_ = true;
    LevelComplete();
}

void Zarn_GameController::ShowObjective(int progress) {
    progress = std::clamp(progress, 0, objective_->target);
    if (progress == objectiveShown_) return;
    objectiveShown_ = progress;
    if (engine::Slider* bar = gameplay_UI.objectiveBar.get())
        bar->SetNormalizedValue(static_cast<float>(progress) / static_cast<float>(objective_->target));
    ShowText(gameplay_UI.objectiveProgress, std::to_string(progress) + " / " + std::to_string(objective_->target));
}

} // namespace game
