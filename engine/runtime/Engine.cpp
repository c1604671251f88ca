/*
 * Owns the systems of one running engine and drives them frame by frame. The constructor resets
 * the shared engine state before it sets anything up, and the destructor resets it again. Frame
 * advances the clocks, then runs its steps in a fixed sequence; fixed steps are paid for from an
 * accumulator of scaled time. The clocks are the static Time values, which the steps share.
 */
#include "engine/runtime/Engine.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/DataDir.h"
#include "engine/storage/LogFile.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/SettingsStore.h"

#include <chrono>
#include <cstdio>

namespace engine {

namespace {
Engine* g_engine = nullptr;
}

const char* Engine::StepName(int step) {
    // Indexed by Step, so the order here has to follow that enum.
    static const char* names[kStepCount] = {"wake", "fixed", "update", "sequences", "late", "audio", "render", "end"};
    return step >= 0 && step < kStepCount ? names[step] : "?";
}

Engine::Engine(const EngineDesc& desc) : desc_(desc) {
    // Kept so the destructor can make the earlier engine current again.
    previous_ = g_engine;
    g_engine = this;
    // Whatever an engine before this one left in the clocks, settings and registries is gone.
    EngineStateSlot::RebuildAll();
    // A given seed wins. A headless run without one starts from 1 so that it repeats, and a
    // windowed run varies with the clock.
    if (desc_.seed) Random::InitState(*desc_.seed);
    else if (desc_.headless) Random::InitState(1);
    else Random::InitState(static_cast<std::uint32_t>(
             std::chrono::steady_clock::now().time_since_epoch().count()));
    // Has to come before the log file and the store, which both take their folder from
    // DataDir::Path().
    if (!desc_.dataDir.empty()) DataDir::SetOverride(desc_.dataDir);
    if (desc_.logFile) logFile_ = std::make_unique<LogFile>(DataDir::Path());
    settings_ = std::make_unique<SettingsStore>();
    settings_->Open(DataDir::Path() / SettingsStore::kFileName,
                    desc_.readOnlyStore ? SettingsStore::Access::ReadOnly : SettingsStore::Access::ReadWrite);
    Prefs::Attach(settings_.get());
    InputSystem::Instance().bindings.Load();   // the player's keys, as the settings keep them
    audio_ = std::make_unique<NullAudio>();
    AudioBackend::SetCurrent(audio_.get());
    world_ = std::make_unique<World>();
    physics_ = std::make_unique<PhysicsWorld>();
    measureSteps_ = desc_.printTimings;
}

Engine::~Engine() {
    // Scene objects go first (their OnDestroy may still write settings), then the store.
    world_.reset();
    physics_.reset();
    renderer_.reset();
    if (settings_) settings_->Save();
    // Detached before the store is destroyed, so Prefs is not left with a pointer to it.
    Prefs::Attach(nullptr);
    settings_.reset();
    if (g_engine == this) g_engine = previous_;
    EngineStateSlot::RebuildAll();
}

Engine* Engine::Current() { return g_engine; }

void Engine::SetPhysics(std::unique_ptr<FixedStepSystem> physics) { physics_ = std::move(physics); }
void Engine::SetRenderer(std::unique_ptr<RenderSystem> renderer) {
    renderer_ = std::move(renderer);
    Screen::shown = renderer_ != nullptr;
}
void Engine::SetAudio(std::unique_ptr<AudioBackend> audio) {
    // Frame ticks `audio_` unchecked, so a null backend is ignored and the present one stays.
    if (!audio) return;
    audio_ = std::move(audio);
    AudioBackend::SetCurrent(audio_.get());
}

template <class F>
void Engine::RunStep(Step step, F&& body) {
    if (!measureSteps_) {
        body();
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    body();
    stepMs_[step] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The whole frame, in order. Everything else is detail of one of these steps.
void Engine::Frame(float realSeconds) {
    AdvanceClocks(realSeconds);
    RunStep(kWake, [&] { world_->WakeObjects(); });
    RunStep(kFixed, [&] { RunFixedSteps(); });
    RunStep(kUpdate, [&] { world_->UpdateBehaviours(); });
    RunStep(kSequences, [&] { world_->RunSequencesAndInvokes(); });
    RunStep(kLateUpdate, [&] { world_->LateUpdateBehaviours(); });
    // Audio gets the unscaled time, which still advances while the game clock stands still.
    RunStep(kAudio, [&] { audio_->Tick(Time::frameCount, Time::unscaledDeltaTime); });
    RunStep(kRender, [&] { if (renderer_) renderer_->Render(*world_); });
    RunStep(kEndOfFrame, [&] {
        world_->EndOfFrame();
        settings_->EndFrame();
    });
    if (desc_.printTimings) {
        std::fprintf(stderr, "frame %d:", Time::frameCount);
        for (int i = 0; i < kStepCount; ++i) std::fprintf(stderr, " %s %.3fms", StepName(i), stepMs_[i]);
        std::fprintf(stderr, " (%d fixed)\n", lastFixedSteps_);
    }
}

void Engine::AdvanceClocks(float realSeconds) {
    // Written as a negation so that NaN, as well as a negative time, becomes 0.
    if (!(realSeconds >= 0.0f)) realSeconds = 0.0f;
    ++Time::frameCount;
    Time::unscaledDeltaTime = realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    Time::unscaledTime += realSeconds;
    // Only the scaled clock is capped: after a long stall the unscaled ones take the full time,
    // while deltaTime is at most maximumDeltaTime times the scale.
    float clamped = std::min(realSeconds, Time::maximumDeltaTime);
    // While time is held or the scale is 0, deltaTime is 0 and the accumulator gains nothing, so
    // no new fixed steps come due.
    float scale = Time::timeScale > 0.0f && !Time::held() ? Time::timeScale : 0.0f;
    Time::deltaTime = clamped * scale;
    Time::time += Time::deltaTime;
    fixedAccumulator_ += Time::deltaTime;
}

void Engine::RunFixedSteps() {
    lastFixedSteps_ = 0;
    const float dt = Time::fixedDeltaTime;
    // A step of zero would never drain the accumulator.
    if (dt <= 0.0f) return;
    float frameDelta = Time::deltaTime;
    // A tiny tolerance keeps 50 steps per scaled second exact despite float frame lengths.
    while (fixedAccumulator_ + 1e-7 >= dt && lastFixedSteps_ < kMaxFixedStepsPerFrame) {
        // With a step of 0.02 s, a frame of 0.05 s runs two steps and leaves 0.01 s; a second such
        // frame then runs three.
        fixedAccumulator_ -= dt;
        ++lastFixedSteps_;
        Time::inFixedStep = true;
        // Code run inside the step, physics callbacks included, sees the step's length as
        // deltaTime; the frame's own value is put back after the loop.
        Time::deltaTime = dt;
        Time::fixedTime += dt;
        world_->FixedUpdateBehaviours();
        if (physics_) {
            physics_->Step(*world_, dt);
            physics_->DispatchCallbacks(*world_);
        }
        Time::inFixedStep = false;
    }
    // At the cap with more than one step still owed, the debt is dropped, so a slow frame does not
    // load the ones after it. Time::fixedTime then stays behind Time::time by that amount.
    if (lastFixedSteps_ == kMaxFixedStepsPerFrame && fixedAccumulator_ > dt) fixedAccumulator_ = 0.0;
    Time::deltaTime = frameDelta;
}

} // namespace engine
