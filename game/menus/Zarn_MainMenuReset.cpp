#include "game/menus/Zarn_MainMenu.h"

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"

#include <string>

// Resetting progress from the main menu: asked first, the old progress kept where `busrun save
// backups` lists it, the defaults stored, and the screen brought in line with them.

namespace game {

using engine::Log;
using engine::Prefs;

void Zarn_MainMenu::AskResetSaveData() {
    PlayClick();
    Show(menu_UI.ResetDialogue, true);
}

void Zarn_MainMenu::CancelResetSaveData() {
    PlayClick();
    Show(menu_UI.ResetDialogue, false);
}

void Zarn_MainMenu::ResetSaveData() {
    PlayClick();
    Show(menu_UI.ResetDialogue, false);

    SaveData& save = Save();
    const SaveData before = save;
    const bool hadText = Prefs::HasKey(Zarn_SaveLoad::kPrefsKey);
    // What the player had is what the store holds; a record never stored is kept as it is.
    const std::string previous =
        hadText ? Prefs::GetString(Zarn_SaveLoad::kPrefsKey, "") : engine::JsonDump(save.ToJson());
    if (!Zarn_SaveLoad::KeepBackup(Zarn_SaveLoad::kResetKey, previous)) {
        Log::Error("Progress was not reset: it could not be kept as a backup first");
        return;
    }

    save = SaveData{};
    if (!Zarn_SaveLoad::SaveProgress()) {
        // Nothing half done: the player keeps the progress the screen shows.
        save = before;
        if (hadText)
            Prefs::SetString(Zarn_SaveLoad::kPrefsKey, previous);
        else
            Prefs::DeleteKey(Zarn_SaveLoad::kPrefsKey);
        Log::Error("Progress was not reset: the settings store cannot be written");
        return;
    }
    // A leftover old save file would bring the old progress back at the next start.
    Zarn_SaveLoad::DeleteProgress();

    // Choices made for the old progress may point at buses and levels that are locked now.
    GameManager& gm = GameManager::Instance();
    gm.selectedPlayer = 0;
    gm.selectedTexture = 0;
    gm.selectedLevel = 0;
    gm.selectedMode = 0;
    gm.selectedEnv = 0;

    Log::Info(std::string("Progress reset; the previous progress is kept as backup ") +
              Zarn_SaveLoad::kResetKey);
    ShowSavedState();
}

void Zarn_MainMenu::ShowSavedState() {
    InitializeUI();
    ShowProfileState();
    if (engine::InputField* input = menu_UI.inputName.get()) input->SetTextWithoutNotify("");
    ApplySavedVolume();
    ApplySavedGraphics();
    SelectControls(Save().SafeControlMode());
}

} // namespace game
