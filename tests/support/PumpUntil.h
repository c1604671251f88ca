#pragma once

#include "engine/runtime/HeadlessRunner.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Frames until `done` holds. Work on a real thread (a socket, a file read) needs real time, so
// each frame waits a little; `realSeconds` only stops a test that would otherwise hang.
inline bool PumpUntil(engine::HeadlessRunner& runner, const std::function<bool()>& done, double realSeconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        runner.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testing_support
