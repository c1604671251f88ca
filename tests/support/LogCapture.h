/*
 * Records log lines by registering a sink on construction and removing it on destruction. The sink
 * appends to one vector in arrival order, and the queries scan that vector, so they see what was
 * logged since construction or the last Clear.
 */
#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// Collects the game's console lines for the lifetime of the object.
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture() {
        // The sink holds this object's address, which is why copying is disabled and the
        // destructor must remove it.
        id_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
            lines_.push_back({level, text});
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

    int Count(const std::string& exact) const {
        // Compares whole lines at any level: "saved" does not match "game saved", though
        // HasContaining would find it.
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const Line& l) { return l.text == exact; }));
    }
    bool Has(const std::string& exact) const { return Count(exact) > 0; }
    bool HasContaining(const std::string& part) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }
    bool HasAt(engine::LogLevel level, const std::string& exact) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const Line& l) { return l.level == level && l.text == exact; });
    }

private:
    int id_ = 0;
    std::vector<Line> lines_;
};

} // namespace testing_support
