#include "engine/core/Time.h"
#include "engine/runtime/HeadlessRunner.h"

#include <cstdio>

// Runs a second of an empty scene through the embedded engine.
int main() {
    engine::HeadlessRunner runner;
    runner.RunFor(1.0);
    if (engine::Time::frameCount < 60) {
        std::fprintf(stderr, "embed_check: only %d frames ran\n", engine::Time::frameCount);
        return 1;
    }
    std::printf("embed_check: %d frames through busrun::engine\n", engine::Time::frameCount);
    return 0;
}
