#pragma once

// Shared by the source files of the selection screen's builder only.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "scenes/LevelEntry.h"
#include "scenes/LevelSelectionScene.h"

#include <span>
#include <string>
#include <vector>

namespace game {
class Zarn_LevelSelection;
}

namespace scenes::level_selection_scene {

// Lays its children out in one centred row in sibling order, so a card moved to another sibling
// index moves on the screen too.
class RowLayout : public engine::Behaviour {
public:
    float spacing = 24.0f;
    void OnEnable() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
    void Arrange();
};

// The picked level and its goal under the grid ("LEVEL 3: DRIVE 3000 M").
class SelectedLevelText : public engine::Behaviour {
public:
    engine::Ref<game::Zarn_LevelSelection> controller;
    engine::Ref<engine::Text> text;
    std::vector<std::string> goals; // by level
    void LateUpdate() override;

private:
    int shown = -1;
};

// A panel's title where the top bar's title would be, right of the back arrow.
engine::Text* Heading(engine::Scene& scene, engine::Transform& parent, std::string name, std::string text);

// The level grid and the events grid with their tabs, on a card at the left of `parent`: one
// numbered button per level, one button per special level with its lock overlay.
void BuildLevelGrid(engine::Scene& scene, engine::Transform& parent, game::Zarn_LevelSelection& controller,
                    std::span<const LevelEntry> levels, std::span<const SpecialLevelEntry> specials);

// The panel that sells a special level for coins.
void BuildUnlockPanel(engine::Scene& scene, engine::Transform& canvas, game::Zarn_LevelSelection& controller);

} // namespace scenes::level_selection_scene
