#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a texture lies on a face (see GlVertex): stretched over the face, repeated every `tile`
// metres, as whole panes about `tile` metres wide, or as dashes every `tile` metres along the
// face's longer side.
enum class TextureMapping { Face = 0, Tiled = 1, Panes = 2, Dashes = 3 };

// A picture made in code. Texels are colour multipliers stored at half scale (128 = 1.0), so a
// texture can brighten as well as darken the material colour; alpha below one half is cut out.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    TextureMapping mapping = TextureMapping::Face;
    float tile = 1.0f;
    bool cutout = false;
};

// The textures materials may name: road surfaces, ground covers, lane dashes, windows and bus
// paint patterns. The pictures are made from a fixed seed, so every run looks the same.
class GeneratedTextures {
public:
    GeneratedTextures() = delete;

    static const std::vector<std::string>& Names();
    // False (and `out` untouched) for a name that is not one of Names().
    static bool Generate(std::string_view name, TextureImage& out);
};

} // namespace engine
