/*
 * Applies the player's sound, music, vibration, control-side and graphics choices on the level
 * selection screen, and starts its background music. A toggle changes the shared SaveData record
 * first and then calls LevelSelectionSettings, which reads the record back to set the audio
 * sources; the sound and music toggles finish with adjustSound. Graphics steps go through
 * StepGraphics to SetGraphicsQuality, which, unlike the toggles, saves at once.
 */
#include "game/menus/Zarn_LevelSelection.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/GraphicsArrows.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Zarn_LevelSelectionParts.h"

// The selection screen's settings panel. The toggles are not saved here: the next save of any
// screen writes them.

namespace game {

using engine::AudioSource;
using engine::Ref;
using namespace level_selection_parts;

using menu_sounds::Enable;

void Zarn_LevelSelection::AdjustSound() {
    SaveData::Instance().isSound = !SaveData::Instance().isSound;
    LevelSelectionSettings();
    adjustSound();
}

// With sound on and music just switched off, LevelSelectionSettings enables the tap and next
// sounds and adjustSound then silences them; in the reverse order they would stay on.
void Zarn_LevelSelection::AdjustMusic() {
    SaveData::Instance().isMusic = !SaveData::Instance().isMusic;
    LevelSelectionSettings();
    adjustSound();
}

void Zarn_LevelSelection::AdjustVibration() {
    SaveData::Instance().isVibration = !SaveData::Instance().isVibration;
    LevelSelectionSettings();
}

void Zarn_LevelSelection::RightControls() {
    SaveData::Instance().isRightControls = true;
    LevelSelectionSettings();
}

void Zarn_LevelSelection::LeftControls() {
    SaveData::Instance().isRightControls = false;
    LevelSelectionSettings();
}

void Zarn_LevelSelection::LevelSelectionSettings() {
    const SaveData& save = SaveData::Instance();
    ManualAudioSources();
    if (!save.isMusic) Enable(soundProps.bgMusic, false);
    // The button sounds follow the sound switch both ways, so turning sound back on brings
    // them back at once. Music off still silences the tap and the next sound (adjustSound).
    for (const Ref<AudioSource>* sfx :
         {&soundProps.defaultBtnSFX, &soundProps.nextBtnSFX, &soundProps.backBtnSFX,
          &soundProps.selectionBtnSFX, &soundProps.buyingBtnSFX})
        Enable(*sfx, save.isSound);
}

void Zarn_LevelSelection::ManualAudioSources() {
    const bool mute = !SaveData::Instance().isSound;
    for (const Ref<AudioSource>& source : soundProps.manualAS)
        if (AudioSource* s = source.get()) s->mute = mute;
}

void Zarn_LevelSelection::adjustSound() { menu_sounds::ShowSoundSettings(settingsProps, soundProps); }

void Zarn_LevelSelection::SetGraphicsQuality(int level) {
    // The tier in use is what gets saved, so a bad index never reaches the save.
    SaveData& save = SaveData::Instance();
    save.GraphicLevel = engine::QualitySettings::SetQualityLevel(level, false);
    // The highlight follows the stored tier, not the requested level, so the lit object matches
    // what is saved.
    for (std::size_t i = 0; i < graphicsHover.size(); ++i)
        Show(graphicsHover[i], static_cast<int>(i) == save.GraphicLevel);
    Zarn_SaveLoad::SaveProgress();
}

// At level 0 there is nothing lower and at 2 nothing higher; at 1 both arrows work.
void Zarn_LevelSelection::setInteractables() {
    const int level = SaveData::Instance().GraphicLevel;
    if (engine::Button* b = previous.get()) b->SetInteractable(level != 0);
    if (engine::Button* b = next.get()) b->SetInteractable(level != 2);
}

void Zarn_LevelSelection::SetGraphicsNext() { StepGraphics(+1); }

void Zarn_LevelSelection::SetGraphicsPrevious() { StepGraphics(-1); }

// No level from the indicators means nothing is changed or saved, but the arrows are refreshed
// either way.
void Zarn_LevelSelection::StepGraphics(int step) {
    if (const std::optional<int> level = StepGraphicsIndicator(graphicsIndex, step)) {
        nextIndex = *level;
        SaveData::Instance().GraphicLevel = nextIndex;
        SetGraphicsQuality(nextIndex);
    }
    setInteractables();
}

void Zarn_LevelSelection::SoundsInitialization() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    // Two or more tagged objects end the method before Play, so a second track does not start over
    // the first; one or none lets it go on.
    if (scene && scene->FindGameObjectsWithTag("BgMusic").size() > 1) return;
    AudioSource* music = soundProps.bgMusic.get();
    if (!music) {
        engine::Log::Info("BgMusic reference is not assigned");
        return;
    }
    music->Play();
    if (soundProps.sameBGMInNextScene) engine::DontDestroyOnLoad(music->gameObject());
}

} // namespace game
