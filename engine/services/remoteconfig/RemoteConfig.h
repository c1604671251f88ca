#pragma once

#include "engine/core/Event.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where a configuration document comes from: a text the game carries, a file, or an http(s)
// address.
struct RemoteConfigSource {
    enum class Kind { Text, File, Url };
    Kind kind = Kind::Text;
    std::string location;   // the text itself, the file's path or the address
    std::string name;       // how messages name the source

    static RemoteConfigSource FromText(std::string text, std::string name);
    static RemoteConfigSource FromFile(const std::filesystem::path& file);
    static RemoteConfigSource FromUrl(std::string url);
    // An http:// or https:// address, else a file path (as the command line and settings give it).
    static RemoteConfigSource FromLocation(std::string_view fileOrUrl);
    static bool LooksLikeUrl(std::string_view location);

    // Why a fetch from here cannot work (no such file, not an http(s) address); empty when it can.
    std::string Problem() const;
};

// Typed values of one configuration document, by key (keys are case-sensitive).
class RemoteConfigValues {
public:
    static constexpr std::size_t kMaxDocumentBytes = 256 * 1024;
    static constexpr int kMaxDepth = 16;
    static constexpr std::size_t kMaxMembers = 1000;

    // A whole number (5 or 5.0) within int's range.
    std::optional<int> Int(std::string_view key) const;
    // Any number.
    std::optional<float> Float(std::string_view key) const;
    // true / false, or the numbers 0 and 1.
    std::optional<bool> Bool(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue) const { return Int(key).value_or(defaultValue); }
    float GetFloat(std::string_view key, float defaultValue) const { return Float(key).value_or(defaultValue); }
    bool GetBool(std::string_view key, bool defaultValue) const { return Bool(key).value_or(defaultValue); }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::size_t size() const { return values_.size(); }

    struct Parsed;
    // A document is one JSON object of numbers and true/false, at most kMaxDocumentBytes long,
    // nested at most kMaxDepth deep, with at most kMaxMembers members; the bounds are checked
    // as the text is read, before any value is kept. A member of another type is left out and
    // noted; any other fault refuses the document with the reason.
    static Parsed Parse(std::string_view text);

private:
    struct Value {
        enum class Type { Boolean, Integer, Real } type = Type::Integer;
        bool boolean = false;
        std::int64_t integer = 0;
        double real = 0.0;
    };
    friend struct RemoteConfigDocumentReader;
    std::map<std::string, Value, std::less<>> values_;
};

struct RemoteConfigValues::Parsed {
    std::optional<RemoteConfigValues> values;   // empty when the document was refused
    std::string error;                          // why it was refused
    std::vector<std::string> notes;             // members left out, and why
};

// What a fetch came to. Sent with the fetch-completed event.
struct RemoteConfigFetchResult {
    bool success = false;
    std::string source;   // the source's name
    std::string reason;   // why it failed; on success how many values came
};

// The remote configuration: fetches a document asynchronously and keeps the values of the last
// good one for the rest of the run. A failed fetch keeps what there was.
class RemoteConfigService {
public:
    RemoteConfigService() = delete;

    static constexpr double kDefaultTimeoutSeconds = 5.0;

    // Starts a fetch and returns at once; fetchCompleted is sent on the main thread on a later
    // frame, whatever the outcome. Addresses fail without trying while the network is
    // unreachable (loopback addresses excepted). Main thread.
    static void FetchConfigs(const RemoteConfigSource& source, double timeoutSeconds = kDefaultTimeoutSeconds);
    static Event<const RemoteConfigFetchResult&>& fetchCompleted();
    // The values of the last good fetch of this run; empty before one.
    static const RemoteConfigValues& appConfig();
};

} // namespace engine
