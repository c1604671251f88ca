#pragma once

#include "engine/runtime/Engine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HeadlessDesc {
    std::uint32_t seed = 1;
    float frameSeconds = 1.0f / 60.0f;     // the virtual clock's frame length
    std::filesystem::path dataDir;         // empty: a fresh temporary folder, removed afterwards
    bool printTimings = false;
    bool logFile = false;                  // the log also into the data folder (see EngineDesc)
    bool readOnlyStore = false;            // see EngineDesc
};

// The engine with null backends and a virtual clock, for tests, benchmarks and the simulator.
class HeadlessRunner {
public:
    explicit HeadlessRunner(const HeadlessDesc& desc = {});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    float frameSeconds() const { return desc_.frameSeconds; }

    bool LoadScene(const std::string& name);      // builds it now; its objects wake next frame
    void RunFrames(int frames);
    void RunFor(double seconds);                  // virtual real time
    // Runs until pred() holds (checked after every frame) or timeout virtual seconds pass.
    bool RunUntil(const std::function<bool()>& pred, double timeoutSeconds);

private:
    HeadlessDesc desc_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<Engine> engine_;
};

} // namespace engine
