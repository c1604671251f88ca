#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// A picture the renderer drew this frame: the GL texture's name as an opaque number, so the
// interface can hand it to ImGui without GL of its own, and its size in pixels. GL keeps rows
// bottom-up, so row 0 is the picture's bottom.
struct RenderTexture {
    std::uintptr_t id = 0;
    int width = 0;
    int height = 0;
};

// The pictures cameras with a target texture drew this frame, by the target's name. The
// renderer publishes each target it drew and withdraws the ones it did not, before the
// interface is drawn; a headless run draws none, so every lookup misses.
class RenderTextures {
public:
    RenderTextures() = delete;

    // A name seen before keeps its slot, so a frame's publishing allocates nothing.
    static void Publish(std::string_view name, const RenderTexture& texture);
    static void Withdraw(std::string_view name);
    // Null when nothing of that name was drawn this frame.
    static const RenderTexture* Find(std::string_view name);
};

} // namespace engine
