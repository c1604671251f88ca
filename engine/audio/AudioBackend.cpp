/*
 * Plays clips for sources from a fixed array of voices, moving each voice's playhead with time
 * and, when asked, mixing them into one mono buffer. StartVoice fills a free slot and returns a
 * handle that Find later checks for the other handle calls. Tick runs Update once per frame, which
 * by default calls Advance; Advance and Mix both move playheads through Move and end voices
 * through Finish, so using both for the same stretch of time would count it twice. State changes
 * are reported through OnVoiceEvent.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/EngineState.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMaxPitch = 3.0f;

// Written as comparisons so that NaN lands on the quiet side.
float SaneVolume(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }
// A pitch of zero, below zero or NaN becomes 0, which leaves the playhead where it is; 5 becomes
// 3.
float SanePitch(float p) { return p > 0.0f ? std::min(p, kMaxPitch) : 0.0f; }
} // namespace

namespace {
EngineState<AudioBackend*> g_current;
} // namespace

AudioBackend* AudioBackend::Current() { return *g_current; }
void AudioBackend::SetCurrent(AudioBackend* backend) { *g_current = backend; }

AudioBackend::AudioBackend() {
    // The library is listed when the engine starts; each clip's samples wait for first use.
    ClipLibrary::Shared();
}

void AudioBackend::Tick(int frame, float seconds) {
    if (frame == lastTickFrame_) return;
    lastTickFrame_ = frame;
    // Set only while Update runs, so Advance can recognise voices started in this frame and leave
    // them at their beginning.
    tickFrame_ = frame;
    Update(seconds > 0.0f ? seconds : 0.0f);
    tickFrame_ = kNoFrame;
}

void AudioBackend::Update(float seconds) { Advance(seconds); }

void AudioBackend::OnVoiceEvent(AudioEventKind, const AudioSource&, const AudioClip&, float, bool) {}

// ignoreListenerPause exempts a voice from the listener's pause and from held time, but not from
// its own pause.
bool AudioBackend::Held(const Voice& v) const {
    return v.paused || ((AudioListener::pause || Time::held()) && !v.source->ignoreListenerPause);
}

bool AudioBackend::Loops(const Voice& v) const { return !v.oneShot && v.source->loop; }

// The source's volume is read afresh each time, so changes reach voices already playing. The scale
// has no upper limit: volume 0.5 with scale 3 gives 1.5.
float AudioBackend::VoiceVolume(const Voice& v) const { return SaneVolume(v.source->volume) * v.scale; }

bool AudioBackend::Move(Voice& v, double samples) const {
    const double n = static_cast<double>(v.clip->sampleCount());
    v.position += samples;
    if (v.position < n) return true;
    if (!Loops(v)) return false;
    // Drops whole laps at once: in a clip of 1000 samples, 990 + 2030 = 3020 becomes 20. Mix
    // relies on the position staying below the sample count.
    v.position = std::fmod(v.position, n);
    return true;
}

void AudioBackend::Finish(Voice& v, AudioEventKind kind) {
    v.active = false;
    // Reported before the source and clip are cleared, because the event receives references to
    // both.
    OnVoiceEvent(kind, *v.source, *v.clip, VoiceVolume(v), v.oneShot);
    v.source = nullptr;
    v.clip.reset();
}

void AudioBackend::Advance(float seconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0f)) return;
    for (Voice& v : voices_) {
        if (!v.active || Held(v) || v.startFrame == tickFrame_) continue;
        // Half a second of a 44100 Hz clip at pitch 2 is 0.5 * 44100 * 2 = 44100 samples.
        double samples = static_cast<double>(seconds) * v.clip->sampleRate() * SanePitch(v.source->pitch);
        if (!Move(v, samples)) Finish(v, AudioEventKind::Ended);
    }
}

void AudioBackend::Mix(float* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    // Cleared before the rate is checked, so a bad rate yields silence rather than whatever the
    // buffer held.
    std::fill(out, out + frames, 0.0f);
    if (sampleRate <= 0) return;
    const float global = AudioListener::volume();
    for (Voice& v : voices_) {
        if (!v.active || Held(v)) continue;
        const AudioClip& clip = *v.clip;
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 mixed at 44100 Hz moves 0.5
        // each frame.
        const double step = static_cast<double>(clip.sampleRate()) * SanePitch(v.source->pitch) / sampleRate;
        const float gain = v.source->mute ? 0.0f : VoiceVolume(v) * global;
        if (gain <= 0.0f) {
            // Silent voices keep time all the same.
            if (!Move(v, step * frames)) Finish(v, AudioEventKind::Ended);
            continue;
        }
        const float* data = clip.samples().data();
        const std::size_t count = clip.sampleCount();
        const bool loops = Loops(v);
        bool ended = false;
        for (int i = 0; i < frames; ++i) {
            const std::size_t i0 = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i0));
            const float s0 = data[i0];
            // The last sample blends towards the first in a loop, which hides the seam, and
            // towards silence otherwise. At position 2.25 between 0.4 and 0.8 the value is 0.5.
            const float s1 = i0 + 1 < count ? data[i0 + 1] : (loops ? data[0] : 0.0f);
            out[i] += gain * (s0 + (s1 - s0) * frac);
            if (!Move(v, step)) {
                ended = true;
                break;
            }
        }
        // Left until after the loop, since Finish lets go of the clip that data points into.
        if (ended) Finish(v, AudioEventKind::Ended);
    }
    // Clipped only once all voices are summed, so a loud positive and a loud negative voice can
    // still cancel out.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

VoiceHandle AudioBackend::StartVoice(const AudioSource& source, AudioClipPtr clip, float volumeScale,
                                     bool oneShot) {
    // An empty clip has no sample to read and no length to wrap by. The returned handle has
    // generation 0, which is never valid.
    if (!clip || clip->sampleCount() == 0) return {};
    if (Sounds()) clip->samples();
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
    if (it == voices_.end()) {
        // A burst of one-shots is the usual cause; dropping the newest keeps the music going.
        if (!warnedFull_)
            Log::Warning("All " + std::to_string(kMaxVoices) + " audio voices are busy; '" + clip->name() +
                         "' on '" + source.name() + "' is not played");
        // One warning per full spell; the next voice that finds a slot rearms it.
        warnedFull_ = true;
        return {};
    }
    warnedFull_ = false;
    Voice& v = *it;
    v.source = &source;
    v.clip = std::move(clip);
    v.position = 0.0;
    v.scale = volumeScale > 0.0f ? volumeScale : 0.0f;
    v.startFrame = Time::frameCount;
    v.generation = nextGeneration_++;
    // Skips 0 when the counter wraps, as 0 marks an invalid handle.
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    v.active = true;
    v.paused = false;
    v.oneShot = oneShot;
    OnVoiceEvent(AudioEventKind::Started, source, *v.clip, VoiceVolume(v), oneShot);
    return VoiceHandle{static_cast<std::uint32_t>(it - voices_.begin()), v.generation};
}

// A handle {3, 7} finds nothing once slot 3 has been reused with generation 12, so a stale handle
// cannot touch a newer sound.
const AudioBackend::Voice* AudioBackend::Find(VoiceHandle handle) const {
    if (!handle.valid() || handle.index >= voices_.size()) return nullptr;
    const Voice& v = voices_[handle.index];
    return v.active && v.generation == handle.generation ? &v : nullptr;
}

void AudioBackend::StopVoice(VoiceHandle handle) {
    if (Find(handle)) Finish(voices_[handle.index], AudioEventKind::Stopped);
}

void AudioBackend::StopVoicesOf(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.active && v.source == &source) Finish(v, AudioEventKind::Stopped);
}

void AudioBackend::PauseVoicesOf(const AudioSource& source) {
    for (Voice& v : voices_) {
        // Voices already paused are passed over, so a repeated call sends no second event.
        if (!v.active || v.source != &source || v.paused) continue;
        v.paused = true;
        OnVoiceEvent(AudioEventKind::Paused, source, *v.clip, VoiceVolume(v), v.oneShot);
    }
}

void AudioBackend::ResumeVoicesOf(const AudioSource& source) {
    for (Voice& v : voices_) {
        if (!v.active || v.source != &source || !v.paused) continue;
        // Lifts only the voice's own pause; Held may still keep it waiting for the listener.
        v.paused = false;
        OnVoiceEvent(AudioEventKind::Resumed, source, *v.clip, VoiceVolume(v), v.oneShot);
    }
}

bool AudioBackend::IsActive(VoiceHandle handle) const { return Find(handle) != nullptr; }

bool AudioBackend::IsPaused(VoiceHandle handle) const {
    const Voice* v = Find(handle);
    return v && v->paused;
}

// Looks only at the voice's own pause, so one held by the listener still counts as playing.
bool AudioBackend::AnyPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.active && v.source == &source && !v.paused; });
}

bool AudioBackend::AnyPaused(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.active && v.source == &source && v.paused; });
}

float AudioBackend::VoiceTime(VoiceHandle handle) const {
    const Voice* v = Find(handle);
    // Time within the clip, not time since the start: 22050 samples into a 44100 Hz clip is 0.5 s
    // at whatever pitch.
    return v ? static_cast<float>(v->position / v->clip->sampleRate()) : 0.0f;
}

const AudioClip* AudioBackend::VoiceClip(VoiceHandle handle) const {
    const Voice* v = Find(handle);
    // A borrowed pointer: the voice gives up its hold on the clip when it finishes.
    return v ? v->clip.get() : nullptr;
}

int AudioBackend::activeVoiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

} // namespace engine
