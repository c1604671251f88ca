/*
 * Filters each line by level for stderr, then hands it to the attached sinks whatever its level.
 * The sink list, id counter and console settings share one state behind one mutex. Sinks run on
 * the logging thread, after the lock is released.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

// Built on first use, so logging already works during static initialization of other files.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    // A string_view need not end in a null, which the %s below requires.
    std::string line(message);
    std::vector<Sink> sinks;
    {
        // Everything runs on the main thread except the stand-ins' worker threads, which only
        // post completions; the lock keeps a stray worker line from tearing the sink list.
        std::lock_guard lock(s.mutex);
        // With the level at Warning (1), Info (0) is skipped and Error (2) prints.
        if (s.consoleEnabled && level >= s.consoleLevel) {
            std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
        }
        // Sinks are copied so they can call back into Log without deadlocking on the mutex; one
        // removed meanwhile may still get this line.
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused after removal, so a stale id cannot remove a newer sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

LogLevel Log::consoleLevel() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.consoleLevel;
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

} // namespace engine
