#pragma once

#include "engine/runtime/Window.h"
#include "engine/runtime/WindowedRunner.h"

#include <filesystem>
#include <string>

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

// Test pictures are made without a display: SDL's offscreen driver gives a real GL context
// through EGL. Only a machine with no GL at all skips them, and says so.
inline const std::string& NoGlReason() {
    static const std::string reason = [] {
        engine::WindowDesc d;
        d.offscreen = true;
        d.width = 64;
        d.height = 64;
        std::string error;
        auto window = engine::Window::Create(d, error);
        return window ? std::string() : "no OpenGL 3.3 context can be created here: " + error;
    }();
    return reason;
}

} // namespace testing_support

// Skips a test, saying why, on a machine where no GL context can be made.
#define REQUIRE_GL()                                                                               \
    do {                                                                                           \
        if (!testing_support::NoGlReason().empty()) GTEST_SKIP() << testing_support::NoGlReason(); \
    } while (0)
