/*
 * Checks the choices given for a highway run and puts them where the selection screens would.
 * CheckRunChoices only reads, and should come first, because MakeRunChoices applies indexes
 * without testing them. MakeRunChoices loads the saved progress, lays the choices over it in
 * memory and, if asked, stores the result.
 */
#include "app/RunChoices.h"

#include "app/WindowedGame.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "scenes/ContentData.h"

namespace app {

namespace {

// The count is made signed before 1 is taken off, so an empty catalogue reads 0..-1 instead of
// wrapping to a huge number.
std::string OutOfCatalogue(const char* option, int value, std::size_t count) {
    return std::string(option) + " " + std::to_string(value) + " does not exist (0.." +
           std::to_string(static_cast<int>(count) - 1) + ")";
}

} // namespace

std::string CheckRunChoices(const RunChoices& c) {
    if (c.mode == 3) return "--mode 3 is the pick-up mode, which this build does not have yet";
    if (c.mode < -1 || c.mode > 4) return "--mode must be 0..4 (0 one-way, 1 two-way, 2 time, 4 police chase)";
    if (c.env < -1 || c.env > 3) return "--env must be 0..3 (greenland, snow, city, desert)";
    if (c.vehicle < -1) return "--vehicle must be 0 or more";
    if (c.level < -1) return "--level must be 0 or more";
    const scenes::ContentData& content = scenes::ContentData::Shared();
    // Compared as int, so that -1 (keep) passes; as an unsigned size it would exceed any
    // catalogue.
    if (c.vehicle >= static_cast<int>(content.vehicles.size()))
        return OutOfCatalogue("--vehicle", c.vehicle, content.vehicles.size());
    if (c.level >= static_cast<int>(content.levels.size())) return OutOfCatalogue("--level", c.level, content.levels.size());
    return {};
}

void LoadProgressOnce() {
    game::GameManager& gm = game::GameManager::Instance();
    if (gm.Initialized) return;
    gm.Initialized = true;
    game::Zarn_SaveLoad::LoadProgress();
}

void MakeRunChoices(const RunChoices& c, bool store) {
    // Must come first: the fallbacks below read the loaded save, and a later load could overwrite
    // the choices.
    LoadProgressOnce();
    game::GameManager& gm = game::GameManager::Instance();
    game::SaveData& save = game::SaveData::Instance();
    const int env = c.env >= 0 ? c.env : save.SafeEnvironmentMode();
    if (c.mode >= 0) gm.selectedMode = c.mode;
    gm.selectedEnv = env;
    if (c.vehicle >= 0) gm.selectedPlayer = gm.selectedTexture = c.vehicle;
    if (c.level >= 0) gm.selectedLevel = c.level;
    gm.isPortrait = false;
    save.EnvironmentMode = env;
    engine::QualitySettings::SetQualityLevel(save.SafeGraphicLevel());
    ApplySavedControls();
    if (!store) return;
    engine::Prefs::SetInt("ScreenMode", 0);
    // Mode 4 stores 1 and another given mode 0; with -1 the stored value stays.
    if (c.mode >= 0) engine::Prefs::SetInt("PoliceChase", c.mode == 4 ? 1 : 0);
    game::Zarn_SaveLoad::SaveProgress();
}

} // namespace app
