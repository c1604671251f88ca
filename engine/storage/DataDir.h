#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The folder where the game keeps what it saves. Main thread only.
class DataDir {
public:
    // The override (tests, --data-dir), else $BUSRUN_DATA_DIR, else $XDG_DATA_HOME/busrun, else
    // $HOME/.local/share/busrun. Empty variables count as unset and a relative $XDG_DATA_HOME is
    // ignored, as the XDG rules say. The folder is created if missing; a failure is logged and the
    // path is still returned, so callers fail on their own files with their own messages.
    static std::filesystem::path Path();
    static void SetOverride(const std::filesystem::path& dir);   // empty path clears
    static void ClearOverride();
    // A fresh, unique folder in the temporary directory ($TMPDIR, else /tmp) for tests and
    // headless runs. Throws std::system_error if none can be made: falling back to the player's
    // real folder would be worse.
    static std::filesystem::path MakeTemp(const std::string& prefix);
};

} // namespace engine
