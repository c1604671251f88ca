/*
 * Records a quit request, logging only the first per engine state.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

void Application::Quit() {
    if (!state_->quitRequested) Log::Info("Application: quit requested");
    state_->quitRequested = true;
}

} // namespace engine
