#include "engine/audio/ClipLibrary.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

// Synthesising takes a while and always gives the same sound, so it happens once per program
// and only for a clip someone reads: the clips are shared by every engine, each made on first
// use; the library itself is the running engine's (scenes and tests may add or replace clips).
const std::vector<AudioClipPtr>& Synthesised() {
    static const std::vector<AudioClipPtr> clips = [] {
        std::vector<AudioClipPtr> out;
        for (const ClipSynth::Recipe& r : ClipSynth::Recipes())
            out.push_back(std::make_shared<const AudioClip>(
                std::string(r.name), ClipSynth::kSampleRate,
                AudioClip::Synthesis([make = r.make] { return make()->samples(); }),
                AudioClip::Measure([&r] { return ClipSynth::SampleCount(r); })));
        return out;
    }();
    return clips;
}

EngineState<std::optional<ClipLibrary>> g_library;

} // namespace

ClipLibrary& ClipLibrary::Shared() {
    std::optional<ClipLibrary>& library = *g_library;
    if (!library) {
        library.emplace();
        for (const AudioClipPtr& c : Synthesised()) library->Add(c);
    }
    return *library;
}

AudioClipPtr ClipLibrary::Get(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    Log::Warning("Audio clip '" + std::string(name) + "' is not in the clip library");
    return nullptr;
}

bool ClipLibrary::Contains(std::string_view name) const {
    return std::any_of(clips_.begin(), clips_.end(), [&](const AudioClipPtr& c) { return c->name() == name; });
}

void ClipLibrary::Add(AudioClipPtr clip) {
    if (!clip) return;
    auto it = std::find_if(clips_.begin(), clips_.end(),
                           [&](const AudioClipPtr& c) { return c->name() == clip->name(); });
    if (it != clips_.end()) *it = std::move(clip);
    else clips_.push_back(std::move(clip));
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& c : clips_) names.push_back(c->name());
    return names;
}

} // namespace engine
