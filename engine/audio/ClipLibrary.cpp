#include "engine/audio/ClipLibrary.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

ClipLibrary& ClipLibrary::Shared() {
    static ClipLibrary library = [] {
        ClipLibrary made;
        for (auto& c : ClipSynth::SynthesiseAll()) made.Add(std::move(c));
        return made;
    }();
    return library;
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
