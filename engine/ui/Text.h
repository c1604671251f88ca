#pragma once

#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A label. Assigning through SetText reuses the string's buffer, so counters updated every
// frame do not allocate once the longest text has been seen.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void SetText(std::string_view value) { text.assign(value); }
};

} // namespace engine
