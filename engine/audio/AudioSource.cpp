/*
 * Turns calls on a source into voices held by the current backend. Only the main clip's handle is
 * kept, in main_; one-shots are reached through the backend calls that take the source itself.
 * Without a backend, queries answer false or zero and Play starts nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSource::~AudioSource() {
    // A voice must never outlive the source it reads its settings from.
    if (AudioBackend* b = Backend()) b->StopVoicesOf(*this);
}

AudioBackend* AudioSource::Backend() { return AudioBackend::Current(); }

bool AudioSource::CanPlay(const char* what) const {
    if (!gameObject()) return false;
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string(what) + " on '" + name() + "' ignored: the audio source is disabled or inactive");
        return false;
    }
    if (!Backend()) {
        Log::Warning(std::string(what) + " on '" + name() + "' ignored: no engine is running");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioBackend& b = *Backend();
    if (b.AnyPaused(*this)) {
        // Taken before the resume: if the main voice still has this clip, resuming is all Play
        // does. If the clip was swapped meanwhile, or only one-shots were paused, Play goes on to
        // start the clip.
        bool sameClip = b.IsActive(main_) && b.VoiceClip(main_) == clip.get();
        b.ResumeVoicesOf(*this);
        if (sameClip) return;
    }
    if (!clip || clip->sampleCount() == 0) {
        Log::Warning("Play on '" + name() + "' ignored: the audio source has no clip");
        return;
    }
    // Must precede the assignment, which overwrites the only handle to the old main voice.
    b.StopVoice(main_);
    main_ = b.StartVoice(*this, clip, 1.0f, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || oneShot->sampleCount() == 0) {
        // This test comes before CanPlay, so there may be no object to take a name from.
        Log::Warning("PlayOneShot on '" + (gameObject() ? name() : std::string("?")) + "' ignored: no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    Backend()->StartVoice(*this, oneShot, volumeScale, true);
}

void AudioSource::Pause() {
    if (AudioBackend* b = Backend()) b->PauseVoicesOf(*this);
}

void AudioSource::UnPause() {
    if (AudioBackend* b = Backend()) b->ResumeVoicesOf(*this);
}

void AudioSource::Stop() {
    if (AudioBackend* b = Backend()) b->StopVoicesOf(*this);
    main_ = {};
}

bool AudioSource::isPlaying() const {
    AudioBackend* b = Backend();
    return b && b->AnyPlaying(*this);
}

float AudioSource::time() const {
    AudioBackend* b = Backend();
    return b ? b->VoiceTime(main_) : 0.0f;
}

void AudioSource::OnEnable() {
    // Testing clip here keeps an empty source from logging Play's warning whenever it is enabled.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (AudioBackend* b = Backend()) b->Tick(Time::frameCount, Time::unscaledDeltaTime);
}

void AudioSource::OnDetached() { Stop(); }

} // namespace engine
