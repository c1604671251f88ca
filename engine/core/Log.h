#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The game's console. Lines go to stderr (unless muted) and to every attached sink; tests attach a
// sink to read the game's own messages.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines below this level are not printed to stderr (sinks still get everything).
    static void SetConsoleLevel(LogLevel level);
    static LogLevel consoleLevel();
    static void SetConsoleEnabled(bool enabled);
};

} // namespace engine
