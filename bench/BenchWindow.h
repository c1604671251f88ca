#pragma once

#include "engine/runtime/WindowedRunner.h"

#include <filesystem>

namespace bench {

// The window the render benchmarks play in: 1280x720 from SDL's offscreen driver (whatever GL
// the machine has, llvmpipe on a build machine), silent, on the fixed 1/60 s clock.
inline engine::WindowedDesc BenchWindow(const std::filesystem::path& dataDir) {
    engine::WindowedDesc d;
    d.window.offscreen = true;
    d.window.width = 1280;
    d.window.height = 720;
    d.window.vsync = false;
    d.sound = false;
    d.seed = 3;
    d.dataDir = dataDir;
    d.fixedFrameSeconds = 1.0f / 60.0f;
    return d;
}

} // namespace bench
