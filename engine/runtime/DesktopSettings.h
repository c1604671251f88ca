#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The desktop's own settings beside the game's: full screen and the window's size. The player's
// choice goes to Screen (the window follows at its next frame) and into the settings store
// ("FullScreen" 0/1, "WindowSize" "WxH"), where the next start finds it unless the command line
// says otherwise.
class DesktopSettings {
public:
    static constexpr const char* kFullScreenKey = "FullScreen";
    static constexpr const char* kWindowSizeKey = "WindowSize";
    static constexpr WindowSize kDefaultSize{1280, 720};
    static constexpr int kMinSide = 64;
    static constexpr int kMaxSide = 8192;

    // The sizes the settings step through, smallest first.
    static std::span<const WindowSize> Sizes();
    // "1280x720" (an X will do), each side kMinSide..kMaxSide; nothing else.
    static std::optional<WindowSize> ParseSize(std::string_view text);
    static std::string SizeText(WindowSize size); // "1280x720"

    // What the store holds; absent or unreadable (logged) reads as windowed at kDefaultSize.
    static bool SavedFullScreen();
    static WindowSize SavedSize();

    // The window's size now: the window's, else the one asked for, else the stored one.
    static WindowSize CurrentSize();
    // The size `steps` places along Sizes() from `from`, wrapping; a size not in the list steps
    // to its nearest neighbour that way.
    static WindowSize StepSize(WindowSize from, int steps);

    static void SetFullScreen(bool on);
    static void SetWindowSize(WindowSize size);
};

} // namespace engine
