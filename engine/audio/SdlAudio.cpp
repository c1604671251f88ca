/*
 * Opens an SDL output device and keeps its queue filled to a target lead with mono float frames.
 * Create falls back to a silent backend when it cannot open one; otherwise each Update measures
 * the queue, mixes the shortfall into one preallocated buffer and queues it. Once lost_ is set
 * nothing here clears it, and Update passes the time to the base class instead.
 */
#include "engine/audio/SdlAudio.h"

#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <type_traits>

namespace engine {

namespace {

// SDL's record of a device's rate, format and buffer, named through the call that fills it.
template <class>
struct OpenArgs;
// Picks the fourth parameter, the pointer SDL fills with the obtained format; the third points to
// a const one.
template <class R, class A, class B, class C, class D, class E>
struct OpenArgs<R(A, B, C, D, E)> {
    using Format = std::remove_pointer_t<D>;
};
using DeviceFormat = OpenArgs<decltype(SDL_OpenAudioDevice)>::Format;

std::unique_ptr<AudioBackend> Silent(const std::string& why) {
    Log::Info("Audio: no sound device (" + why + "); playing silent");
    return std::make_unique<NullAudio>();
}

} // namespace

std::unique_ptr<AudioBackend> SdlAudio::Create(bool enabled) {
    if (!enabled) return Silent("sound switched off");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(SDL_GetError());

    DeviceFormat want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    DeviceFormat have{};
    // No changes allowed: SDL converts our mono floats to whatever the card wants.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Copied before the subsystem shuts down, because later SDL calls may overwrite the error
        // text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Silent(why.empty() ? "no device opened" : why);
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const int rate = have.freq > 0 ? have.freq : kSampleRate;
    std::unique_ptr<SdlAudio> audio(new SdlAudio(device, rate, have.samples, driver ? driver : "?"));
    Log::Info("Audio: " + audio->driver_ + " device at " + std::to_string(audio->rate_) + " Hz");
    return audio;
}

SdlAudio::SdlAudio(SDL_AudioDeviceID device, int rate, int deviceFrames, std::string driver)
    : device_(device), rate_(rate), driver_(std::move(driver)) {
    // At 48000 Hz with a 512-frame device buffer the lead is 2400 + 512 = 2912 frames, and the
    // buffer holds max(12000, 2912) = 12000.
    leadFrames_ = static_cast<int>(kLeadSeconds * rate_) + deviceFrames;
    // Sized once: the frame path never allocates.
    buffer_.resize(static_cast<std::size_t>(std::max(static_cast<int>(kMaxChunkSeconds * rate_), leadFrames_)));
    // SDL opens a device paused; this starts playback.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::queuedFrames() const {
    // With one channel, one float is one frame.
    return static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
}

void SdlAudio::Update(float seconds) {
    if (!lost_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        lost_ = true;
        Log::Warning("Audio: the sound device went away; playing silent");
    }
    if (lost_) {
        AudioBackend::Update(seconds);   // sounds still end on time
        return;
    }
    // With a lead of 2912 and 2000 frames queued, 912 are mixed. The clamp keeps Mix inside the
    // buffer.
    const int need = std::min(leadFrames_ - queuedFrames(), static_cast<int>(buffer_.size()));
    if (need <= 0) return;
    Mix(buffer_.data(), need, rate_);
    mixed_ += need;
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(need * sizeof(float))) != 0) {
        lost_ = true;
        Log::Warning(std::string("Audio: queueing sound failed (") + SDL_GetError() + "); playing silent");
    }
}

} // namespace engine
