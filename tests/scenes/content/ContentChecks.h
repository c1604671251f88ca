/*
 * Gives content tests the shipped JSON files, a way to change them and checks on the errors logged
 * while they are read. A typical path is to take a file with ShippedJson, alter one member with
 * Edit, write the result into a ContentDir and look for the expected message with ErrorWithAll.
 * The shipped folder itself is only read; changes go to the scratch copy.
 */
#pragma once

#include "engine/storage/Json.h"
#include "scenes/ContentData.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The shipped content files, scratch copies of them and checks on what reading them logged.
namespace content_test {

using engine::Json;
using scenes::ContentData;
using testing_support::LogCapture;

inline std::filesystem::path ShippedDir() { return std::filesystem::path(BUSRUN_SCENE_DATA_DIR); }

inline Json ShippedJson(const char* file) {
    std::ifstream in(ShippedDir() / file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

inline bool AnyError(const LogCapture& log) {
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) return true;
    return false;
}

// True when a single error line contains all the parts, in whatever order. Parts spread over two
// lines do not count, and an empty list matches the first error line.
inline bool ErrorWithAll(const LogCapture& log, const std::vector<std::string>& parts) {
    for (const auto& line : log.Lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        bool all = true;
        for (const auto& p : parts) all = all && line.text.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Sets the member at the JSON pointer `pointer` to the JSON text `value`, or removes it when
// `value` is empty.
inline void Edit(Json& doc, const std::string& pointer, const char* value) {
    const Json::json_pointer at(pointer);
    // Tests the first character, so the value must not be null. To set an empty JSON string, pass
    // a pair of quotes as the value.
    if (*value) {
        doc[at] = Json::parse(value);
        return;
    }
    Json& parent = doc[at.parent_pointer()];
    // In an array the pointer's last part is an index, and later elements move down: removing
    // "/list/2" makes the old element 3 the new element 2.
    if (parent.is_array()) parent.erase(static_cast<std::size_t>(std::stoul(at.back())));
    else parent.erase(at.back());
}

// A scratch content folder holding copies of the shipped files, removed afterwards.
class ContentDir {
public:
    ContentDir() {
        // The object's address is part of the name, so two scratch folders alive in one process do
        // not collide.
        path_ = std::filesystem::temp_directory_path() /
                ("busrun-content-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path_);
        for (const char* f : {ContentData::kVehiclesFile, ContentData::kLevelsFile, ContentData::kEnvironmentsFile,
                              ContentData::kDailyRewardsFile, ContentData::kPickupLevelsFile})
            std::filesystem::copy_file(ShippedDir() / f, path_ / f, std::filesystem::copy_options::overwrite_existing);
    }
    ~ContentDir() {
        // Uses the error code form because a destructor must not throw.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a reader opens it.
    void Write(const char* file, const std::string& text) const { std::ofstream(path_ / file) << text; }

private:
    std::filesystem::path path_;
};

// Reads in binary mode so that the text has the file's exact bytes, with no line ending
// conversion.
inline std::string ShippedText(const char* file) {
    std::ifstream in(ShippedDir() / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace content_test
