/*
 * Copies log messages into a size-limited file by registering a sink with Log. The constructor
 * settles the file and its size before attaching, and from then on Write adds lines, keeps the
 * running size and calls Rotate when the next line would not fit.
 */
#include "engine/storage/LogFile.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string LocalTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

fs::path Numbered(const fs::path& path, int n) {
    fs::path p = path;
    p += "." + std::to_string(n);
    return p;
}

} // namespace

LogFile::LogFile(const fs::path& folder, std::uintmax_t maxBytes, int keep)
    : path_(folder / kFileName), maxBytes_(std::max<std::uintmax_t>(maxBytes, 1024u)), keep_(std::max(keep, 1)) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::uintmax_t existing = fs::file_size(path_, ec);
    size_ = ec ? 0 : existing;
    // Rotate opens the new file itself, hence the is_open check that follows.
    if (size_ >= maxBytes_) Rotate();
    if (!out_.is_open()) out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_) {
        Log::Warning("The log file " + path_.string() + " cannot be written; the log goes to the console only");
        return;
    }
    // The sink captures this, so the destructor must detach it.
    sink_ = Log::AddSink([this](LogLevel level, const std::string& message) { Write(level, message); });
}

LogFile::~LogFile() {
    if (sink_ >= 0) Log::RemoveSink(sink_);
}

void LogFile::Rotate() {
    out_.close();
    std::error_code ec;
    fs::remove(Numbered(path_, keep_), ec);
    // Goes from the highest number down so no file overwrites one not yet moved. With keep_ 3, .2
    // becomes .3, then .1 becomes .2. Gaps only set ec, which is ignored.
    for (int n = keep_ - 1; n >= 1; --n) fs::rename(Numbered(path_, n), Numbered(path_, n + 1), ec);
    fs::rename(path_, Numbered(path_, 1), ec);
    size_ = 0;
    out_.open(path_, std::ios::trunc | std::ios::binary);
}

void LogFile::Write(LogLevel level, const std::string& message) {
    if (writing_ || !out_.is_open()) return;   // nothing the file itself logs comes back here
    writing_ = true;
    const std::string line = LocalTime() + " [" + LogLevelName(level) + "] " + message + "\n";
    // An empty file is not rotated, so a line longer than the limit is still written whole.
    if (size_ + line.size() > maxBytes_ && size_ > 0) Rotate();
    out_ << line;
    out_.flush();   // a crash keeps everything logged before it
    size_ += line.size();
    writing_ = false;
}

} // namespace engine
