#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays clips on its object: one main clip (Play) and any number of overlapping one-shots. A
// disabled source or one on an inactive object stops everything and refuses to play. Playback
// time runs with real time, not the game's time scale; only the listener's pause holds it.
class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    float volume = 1.0f;          // 0..1 (values outside are clamped when mixed)
    float pitch = 1.0f;           // playback speed, 0..3
    bool loop = false;            // the main clip only; one-shots never loop
    bool mute = false;            // silent, but time goes on
    bool playOnAwake = true;      // plays `clip` each time the source becomes enabled
    bool ignoreListenerPause = false;

    ~AudioSource() override;

    // Starts `clip` from the beginning; on a paused source it resumes instead.
    void Play();
    // Plays `oneShot` once over whatever is playing; volumeScale multiplies `volume`.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    // Ends the main clip and every one-shot.
    void Stop();

    // Something of this source is audible-in-principle: not stopped, not paused.
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it is not playing.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDetached() override;

private:
    static AudioBackend* Backend();
    bool CanPlay(const char* what) const;

    VoiceHandle main_;
};

} // namespace engine
