#pragma once

#include "engine/core/Scene.h"

namespace scenes {

inline constexpr const char* kPlayerSelectionScene = "MyPlayerSelection";
// The picture the garage's stage camera draws and its big image shows.
inline constexpr const char* kGarageStageTexture = "garage_stage";

// The garage: every catalogue bus as a model on a slowly turning stage, filmed into a picture
// beside its name, stats and price; BUY / WATCH VIDEO / NEXT, a card per bus, arrows, the coin
// counter, the back button, the settings panel, the buy popup, notices and the loading view.
// Every button is bound to its Zarn_PlayerSelection operation.
void BuildPlayerSelectionScene(engine::Scene& scene);

} // namespace scenes
