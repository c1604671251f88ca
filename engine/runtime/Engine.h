#pragma once

#include "engine/core/Systems.h"
#include "engine/core/World.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

class AudioBackend;
class LogFile;
class SettingsStore;

struct EngineDesc {
    bool headless = true;
    std::optional<std::uint32_t> seed;      // headless runs default to 1, never the clock
    std::filesystem::path dataDir;          // empty: DataDir's usual place
    bool printTimings = false;              // per-step cost of each frame on stderr
    bool logFile = false;                   // every log line also into the data folder's busrun.log
    bool readOnlyStore = false;             // read the settings store, never write it (reading commands)
};

// Owns the world, the backends and the settings store, and runs frames.
class Engine {
public:
    enum Step { kWake, kFixed, kUpdate, kSequences, kLateUpdate, kAudio, kRender, kEndOfFrame, kStepCount };
    static const char* StepName(int step);

    explicit Engine(const EngineDesc& desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame, `realSeconds` after the previous one.
    void Frame(float realSeconds);

    World& world() { return *world_; }
    SettingsStore& settings() { return *settings_; }
    void SetPhysics(std::unique_ptr<FixedStepSystem> physics);
    FixedStepSystem* physics() { return physics_.get(); }
    void SetRenderer(std::unique_ptr<RenderSystem> renderer);
    AudioBackend& audio() { return *audio_; }
    // Installs the sound device (windowed runs). Before the first scene loads: voices already
    // playing stay with the old backend. Null keeps the current one.
    void SetAudio(std::unique_ptr<AudioBackend> audio);
    bool headless() const { return desc_.headless; }

    // Milliseconds spent in each step of the last frame (measured when printTimings is on or
    // timing was asked for).
    const std::array<double, kStepCount>& lastStepMilliseconds() const { return stepMs_; }
    void SetMeasureSteps(bool on) { measureSteps_ = on; }
    int lastFixedSteps() const { return lastFixedSteps_; }

    static constexpr int kMaxFixedStepsPerFrame = 8;

private:
    template <class F>
    void RunStep(Step step, F&& body);
    void AdvanceClocks(float realSeconds);
    void RunFixedSteps();

    EngineDesc desc_;
    std::unique_ptr<LogFile> logFile_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<World> world_;
    std::unique_ptr<FixedStepSystem> physics_;
    std::unique_ptr<RenderSystem> renderer_;
    std::unique_ptr<AudioBackend> audio_;   // outlives the world: sources stop their voices on the way out
    double fixedAccumulator_ = 0.0;
    int lastFixedSteps_ = 0;
    bool measureSteps_ = false;
    std::array<double, kStepCount> stepMs_{};
    Engine* previous_ = nullptr;
};

} // namespace engine
