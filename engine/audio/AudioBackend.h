#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEvent.h"

#include <array>
#include <cstdint>

namespace engine {

class AudioSource;

// A playing sound of a source. The handle goes stale when its voice ends; the generation tells
// a reused slot from the one the handle was made for.
struct VoiceHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool valid() const { return generation != 0; }
};

// The audio device behind the engine, and the software mixer every device shares: a fixed pool
// of voices, each a clip playing for a source. A device only has to take mixed frames from
// Mix(); the recording NullAudio of headless runs just lets time pass. Main thread only.
class AudioBackend {
public:
    static constexpr int kMaxVoices = 64;

    AudioBackend();
    virtual ~AudioBackend() = default;

    // The running engine's backend, which sources play through; null when no engine runs.
    static AudioBackend* Current();
    // The engine names its backend when it starts and when the sound device is installed.
    static void SetCurrent(AudioBackend* backend);
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Once per engine frame with the real time that passed; later calls for the same frame do
    // nothing. Sources make the call from their Update, so a frame with no live source costs
    // nothing. Voices started during this frame begin to advance with the next one.
    void Tick(int frame, float seconds);

    // Writes `frames` mono frames at `sampleRate`: every audible voice resampled, times its
    // source's volume and the listener's volume, summed and clipped to -1..1. Playheads move on
    // by the frames mixed, and voices that reach their end stop.
    void Mix(float* out, int frames, int sampleRate);
    // Moves playheads on by `seconds` without producing sound.
    void Advance(float seconds);

    // The voice API of AudioSource.
    VoiceHandle StartVoice(const AudioSource& source, AudioClipPtr clip, float volumeScale, bool oneShot);
    void StopVoice(VoiceHandle handle);
    void StopVoicesOf(const AudioSource& source);
    void PauseVoicesOf(const AudioSource& source);
    void ResumeVoicesOf(const AudioSource& source);
    bool IsActive(VoiceHandle handle) const;
    bool IsPaused(VoiceHandle handle) const;
    bool AnyPlaying(const AudioSource& source) const;   // active and not paused
    bool AnyPaused(const AudioSource& source) const;
    float VoiceTime(VoiceHandle handle) const;          // seconds into the clip, 0 when stale
    const AudioClip* VoiceClip(VoiceHandle handle) const;
    int activeVoiceCount() const;

protected:
    // Every start, pause, resume, stop and natural end, as it happens.
    virtual void OnVoiceEvent(AudioEventKind kind, const AudioSource& source, const AudioClip& clip,
                              float volume, bool oneShot);
    // The frame's work: the base lets the time pass silently; a device mixes that much sound.
    virtual void Update(float seconds);
    // A device that mixes its voices: clips are made when they start (on the main thread, not in
    // the mixer). The silent base only times them.
    virtual bool Sounds() const { return false; }

private:
    struct Voice {
        const AudioSource* source = nullptr;   // cleared by the source before it goes away
        AudioClipPtr clip;
        double position = 0.0;                 // in clip samples
        float scale = 1.0f;
        int startFrame = 0;
        std::uint32_t generation = 0;
        bool active = false;
        bool paused = false;
        bool oneShot = false;
    };
    static constexpr int kNoFrame = -1;

    const Voice* Find(VoiceHandle handle) const;
    bool Held(const Voice& v) const;           // paused by its source or by the listener
    bool Loops(const Voice& v) const;
    float VoiceVolume(const Voice& v) const;
    void Finish(Voice& v, AudioEventKind kind);
    // Moves a voice on by `samples`; false when a non-looping clip ran out.
    bool Move(Voice& v, double samples) const;

    std::array<Voice, kMaxVoices> voices_{};
    std::uint32_t nextGeneration_ = 1;
    int lastTickFrame_ = kNoFrame;
    int tickFrame_ = kNoFrame;
    bool warnedFull_ = false;
};

} // namespace engine
