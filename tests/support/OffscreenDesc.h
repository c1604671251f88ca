#pragma once

#include "engine/runtime/WindowedRunner.h"

#include <filesystem>

namespace testing_support {

// A silent offscreen window on the fixed 1/60 s clock, as the screenshot command makes.
inline engine::WindowedDesc OffscreenDesc(const std::filesystem::path& dataDir, int width, int height) {
    engine::WindowedDesc d;
    d.window.offscreen = true;
    d.window.width = width;
    d.window.height = height;
    d.window.vsync = false;
    d.sound = false;
    d.fixedFrameSeconds = 1.0f / 60.0f;
    d.seed = 1;
    d.dataDir = dataDir;
    return d;
}

} // namespace testing_support
