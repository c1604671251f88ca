/*
 * Drives an Engine without a window by passing the same frame length to each Frame call, so
 * durations become frame counts, not waits.
 */
#include "engine/runtime/HeadlessRunner.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDir.h"

#include <cmath>
#include <system_error>

namespace engine {

HeadlessRunner::HeadlessRunner(const HeadlessDesc& desc) : desc_(desc) {
    // RunFor and RunUntil divide by this, so it must be above zero.
    if (desc_.frameSeconds <= 0.0f) desc_.frameSeconds = 1.0f / 60.0f;
    if (desc_.dataDir.empty()) {
        dataDir_ = DataDir::MakeTemp("busrun-run-");
        ownsDataDir_ = true;
    } else {
        dataDir_ = desc_.dataDir;
    }
    EngineDesc e;
    e.headless = true;
    e.seed = desc_.seed;
    e.dataDir = dataDir_;
    e.printTimings = desc_.printTimings;
    e.logFile = desc_.logFile;
    e.readOnlyStore = desc_.readOnlyStore;
    engine_ = std::make_unique<Engine>(e);
}

HeadlessRunner::~HeadlessRunner() {
    // Members are destroyed only after this body, so without the reset the folder would go while
    // the engine still existed.
    engine_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool HeadlessRunner::LoadScene(const std::string& name) { return world().LoadSceneNow(name); }

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(desc_.frameSeconds);
}

void HeadlessRunner::RunFor(double seconds) {
    // The small slack absorbs float rounding: 0.1 s at 0.02f gives 5.0000001, which must run 5
    // frames, not 6.
    int frames = static_cast<int>(std::ceil(seconds / desc_.frameSeconds - 1e-6));
    RunFrames(frames);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& pred, double timeoutSeconds) {
    int maxFrames = static_cast<int>(std::ceil(timeoutSeconds / desc_.frameSeconds));
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_->Frame(desc_.frameSeconds);
    }
    // Sees the last frame's result; a zero timeout still checks once.
    return pred();
}

} // namespace engine
