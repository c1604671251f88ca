#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace scenes {

// The desktop's settings beside the game's own, built into `column` of a settings panel:
// FULL SCREEN ("FullScreenBtn", showing ON or OFF), WINDOW SIZE with arrows through a short
// list ("WindowSizePrevBtn", "WindowSizeText", "WindowSizeNextBtn"), and KEYS
// ("KeyBindingsBtn"), which opens "KeyBindingsPanel" over the whole canvas: every action with
// its keys on a button ("RebindThrottleBtn", ... named after the actions' store keys) that
// waits for a key ("PRESS A KEY..."; Esc cancels, a key the game keeps is refused with its
// reason in "KeyStatusText"), RESET KEYS ("ResetKeysBtn") and BACK ("CloseKeysBtn", which
// cancels the panel).
//
// The rows are laid from the column's top centre and take 740 x 330 canvas units.
void AddDesktopSettings(engine::Scene& scene, engine::Transform& column);

} // namespace scenes
