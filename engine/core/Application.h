#pragma once

namespace engine {

// The running program as game code sees it: the exit action of the menus asks to quit here and
// the window loop ends after the frame. Headless runs only note the request.
class Application {
public:
    Application() = delete;

    static void Quit();
    static bool quitRequested() { return quitRequested_; }
    // A new run starts without a pending quit.
    static void ClearQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

} // namespace engine
