#pragma once

#include <functional>

namespace engine {

// Completions of the services' background work (a dependency check, a fetch, an ad load) are
// posted here from any thread and run on the main thread, with the timed sequences of the next
// frame.
class MainThread {
public:
    static void Post(std::function<void()> task);
    // Runs what was posted so far (the engine calls it once per frame).
    static int Drain();
    static void Clear();
    static int pendingCount();
};

} // namespace engine
