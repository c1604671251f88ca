#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/SaveData.h"

// What the menus' settings panels share about sound: the switches' indicators and the music.
namespace game::menu_sounds {

inline void Enable(const engine::Ref<engine::AudioSource>& source, bool on) {
    if (engine::AudioSource* s = source.get()) s->SetEnabled(on);
}

// The sound and music indicators (`marks`: soundOn, soundOff, musicOn, musicOff) as the saved
// switches say. Music on brings a switched-off bgMusic back with the tap and next sounds (those
// only while sound is on too) and starts it; music off silences all three.
template <class Marks, class Sounds>
void ShowSoundSettings(const Marks& marks, const Sounds& sounds) {
    const SaveData& save = SaveData::Instance();
    auto show = [](const engine::Ref<engine::GameObject>& g, bool on) {
        if (engine::GameObject* o = g.get()) o->SetActive(on);
    };
    show(marks.soundOn, save.isSound);
    show(marks.soundOff, !save.isSound);
    show(marks.musicOn, save.isMusic);
    show(marks.musicOff, !save.isMusic);
    if (!save.isMusic) {
        Enable(sounds.bgMusic, false);
        Enable(sounds.defaultBtnSFX, false);
        Enable(sounds.nextBtnSFX, false);
        return;
    }
    engine::AudioSource* music = sounds.bgMusic.get();
    if (!music || music->enabled()) return;
    music->SetEnabled(true);
    Enable(sounds.defaultBtnSFX, save.isSound);
    Enable(sounds.nextBtnSFX, save.isSound);
    if (music->isActiveAndEnabled() && !music->isPlaying()) music->Play();
}

} // namespace game::menu_sounds
