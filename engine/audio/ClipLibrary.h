#pragma once

#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Clips by name. Shared() holds the clips the engine synthesises at start; scene builders take
// their sounds from it.
class ClipLibrary {
public:
    static ClipLibrary& Shared();

    // Null, with a warning naming the clip, when there is no clip of that name.
    AudioClipPtr Get(std::string_view name) const;
    bool Contains(std::string_view name) const;
    // Replaces a clip of the same name.
    void Add(AudioClipPtr clip);
    std::vector<std::string> Names() const;
    std::size_t size() const { return clips_.size(); }

private:
    std::vector<AudioClipPtr> clips_;
};

} // namespace engine
