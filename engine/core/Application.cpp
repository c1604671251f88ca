#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

void Application::Quit() {
    if (!quitRequested_) Log::Info("Application: quit requested");
    quitRequested_ = true;
}

} // namespace engine
