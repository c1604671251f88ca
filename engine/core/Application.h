#pragma once

#include "engine/core/EngineState.h"

namespace engine {

// The running program as game code sees it: the exit action of the menus asks to quit here and
// the window loop ends after the frame. Headless runs only note the request; a new engine
// starts without one.
class Application {
public:
    Application() = delete;

    static void Quit();
    static bool quitRequested() { return state_->quitRequested; }

private:
    struct State {
        bool quitRequested = false;
    };
    static inline EngineState<State> state_;
};

} // namespace engine
