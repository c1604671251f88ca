#pragma once

#include "engine/core/Log.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {

// Every line of the game's log, kept in a file in the data folder so a player can send it with a
// bug report. The file is rotated: when it would grow past maxBytes it becomes busrun.log.1 (the
// older ones move up to .keep, the oldest is dropped) and a new one starts. Lines carry the
// local time and their level. A file that cannot be written costs one warning on the console and
// the game goes on without it.
class LogFile {
public:
    static constexpr const char* kFileName = "busrun.log";
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024u * 1024u;
    static constexpr int kDefaultKeep = 3;

    // Opens (appending) folder/busrun.log and attaches to the log; nothing happens if the file
    // cannot be opened.
    explicit LogFile(const std::filesystem::path& folder, std::uintmax_t maxBytes = kDefaultMaxBytes,
                     int keep = kDefaultKeep);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool open() const { return out_.is_open(); }
    const std::filesystem::path& path() const { return path_; }

private:
    void Write(LogLevel level, const std::string& message);
    void Rotate();

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    int keep_;
    std::ofstream out_;
    std::uintmax_t size_ = 0;
    int sink_ = -1;
    bool writing_ = false;
};

} // namespace engine
