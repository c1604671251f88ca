#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace game {

// Keeps the music object it sits on alive across scene loads, so the splash's music plays on
// into the menu. One at a time: a second one that wakes while one is kept destroys its own
// object. A scene that brings music of its own (a looping source that plays on wake, with no
// BgSoundController of its own) takes over: the kept music then goes, instead of both playing.
class BgSoundController : public engine::Behaviour {
public:
    static BgSoundController* Instance();

    void Awake() override;
    void OnDestroy() override;

private:
    void SceneLoaded(const std::string& name);
    int listener_ = 0;
};

} // namespace game
