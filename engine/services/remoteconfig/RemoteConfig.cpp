/*
 * Fetches a JSON document from a text, a file or a URL and keeps its top-level numbers and
 * booleans as the app's configuration. FetchConfigs checks the source and gets the document, and
 * each route ends in Complete on the main thread, which replaces the values only after a good
 * parse and then invokes fetchCompleted. RemoteConfigValues::Parse drives an event reader that
 * enforces the limits while reading. Int, Float and Bool convert a stored value on request and
 * return nullopt when it does not fit the type.
 */
#include "engine/services/remoteconfig/RemoteConfig.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceWorkers.h"
#include "engine/services/net/Net.h"
#include "engine/services/platform/Platform.h"
#include "engine/storage/Json.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

namespace engine {

// Reads a document as a stream of parser events, so the bounds hold before anything is built:
// a deep or wide document is refused where it crosses the line.
struct RemoteConfigDocumentReader : nlohmann::json_sax<Json> {
    using Value = RemoteConfigValues::Value;

    RemoteConfigValues values;
    std::vector<std::string> notes;
    std::string error;
    // Lists and objects now open: 0 outside the document, 1 directly inside the top object.
    int depth = 0;
    bool sawObject = false;
    std::size_t members = 0;
    std::string member;   // the top object's member being read

    // The false it returns is passed on by the event handlers and makes the parser stop there.
    bool Refuse(std::string why) {
        error = std::move(why);
        return false;
    }
    bool NotAnObject() { return Refuse("the document is not a JSON object"); }
    // A value at the top object's level is a member; anything deeper belongs to one left out.
    bool Scalar(const Value* v, const char* what) {
        if (depth == 0) return NotAnObject();
        // Nothing to note here: Open already reported the member when its list or object began.
        if (depth > 1) return true;
        if (!v) {
            notes.push_back("\"" + member + "\" is " + what + ", not a number or true/false; left out");
            // The last one counts even when it is unusable: {"a":1,"a":null} leaves no "a" at all.
            values.values_.erase(member);
            return true;
        }
        if (values.values_.count(member)) notes.push_back("\"" + member + "\" is given twice; the last one counts");
        values.values_[member] = *v;
        return true;
    }
    // A list or object inside the document: the member holding it is left out.
    bool Open(const char* what) {
        // Runs before the depth rises, because Scalar notes a member only at depth 1. The top
        // object opens at depth 0 and so is not noted.
        if (depth == 1) Scalar(nullptr, what);
        // The top object is itself level 1 of the limit.
        if (++depth > RemoteConfigValues::kMaxDepth)
            return Refuse("nested deeper than " + std::to_string(RemoteConfigValues::kMaxDepth) + " levels");
        return true;
    }

    bool null() override { return Scalar(nullptr, "null"); }
    bool boolean(bool b) override {
        Value v{Value::Type::Boolean, b, 0, 0.0};
        return Scalar(&v, "");
    }
    bool number_integer(number_integer_t i) override {
        Value v{Value::Type::Integer, false, i, static_cast<double>(i)};
        return Scalar(&v, "");
    }
    bool number_unsigned(number_unsigned_t u) override {
        // The parser reports integers without a minus sign as unsigned. Up to 9223372036854775807
        // they are kept as Integer; one more would turn negative in the cast, so it is kept as
        // Real with a double's precision.
        if (u > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            Value v{Value::Type::Real, false, 0, static_cast<double>(u)};
            return Scalar(&v, "");
        }
        return number_integer(static_cast<number_integer_t>(u));
    }
    bool number_float(number_float_t d, const string_t&) override {
        Value v{Value::Type::Real, false, 0, d};
        return Scalar(&v, "");
    }
    bool string(string_t&) override { return Scalar(nullptr, "a text"); }
    bool binary(binary_t&) override { return Scalar(nullptr, "binary data"); }
    bool start_object(std::size_t) override {
        if (depth == 0) sawObject = true;
        return Open("an object");
    }
    bool start_array(std::size_t) override { return depth == 0 ? NotAnObject() : Open("a list"); }
    bool key(string_t& k) override {
        // Keys inside nested objects are neither counted nor remembered, so `member` keeps the
        // name of the top-level member being read.
        if (depth == 1) {
            // Counts keys as they are read, so repeated members and those left out use up the
            // limit too.
            if (++members > RemoteConfigValues::kMaxMembers)
                return Refuse("more than " + std::to_string(RemoteConfigValues::kMaxMembers) + " members");
            member = k;
        }
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        return Refuse("not valid JSON: " + JsonErrorText(e));
    }
};

RemoteConfigValues::Parsed RemoteConfigValues::Parse(std::string_view text) {
    Parsed out;
    // Bounds the text before the parser sees it; the reader's own limits cover depth and member
    // count.
    if (text.size() > kMaxDocumentBytes) {
        out.error = "the document is " + std::to_string(text.size()) + " bytes, more than " +
                    std::to_string(kMaxDocumentBytes);
        return out;
    }
    RemoteConfigDocumentReader reader;
    // Strict makes any text after the closing brace an error, and comments are errors as well.
    const bool read = Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                                      /*strict=*/true, /*ignore_comments=*/false);
    if (!read || !reader.sawObject) {
        out.error = reader.error.empty() ? "the document is not a JSON object" : reader.error;
        return out;
    }
    out.values = std::move(reader.values);
    out.notes = std::move(reader.notes);
    return out;
}

std::optional<int> RemoteConfigValues::Int(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const Value& v = it->second;
    if (v.type == Value::Type::Integer) {
        // The stored integer has 64 bits: 3000000000 is a valid member but gives no int, rather
        // than a wrapped one.
        if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(v.integer);
    }
    // A whole real is accepted, so 3.0 reads as 3 and 3.5 as nothing. NaN fails the comparison
    // with its own truncation; an infinity passes that but fails the range.
    if (v.type == Value::Type::Real && std::trunc(v.real) == v.real && v.real >= std::numeric_limits<int>::min() &&
        v.real <= std::numeric_limits<int>::max())
        return static_cast<int>(v.real);
    return std::nullopt;
}

std::optional<float> RemoteConfigValues::Float(std::string_view key) const {
    auto it = values_.find(key);
    // A boolean is not taken as 0 or 1 here, although Bool does accept those numbers.
    if (it == values_.end() || it->second.type == Value::Type::Boolean) return std::nullopt;
    const double d = it->second.type == Value::Type::Integer ? static_cast<double>(it->second.integer) : it->second.real;
    // Tested after narrowing: 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(static_cast<float>(d))) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<bool> RemoteConfigValues::Bool(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (it->second.type == Value::Type::Boolean) return it->second.boolean;
    // Goes through Int, so 1 and 1.0 both read true, while 2 and 0.5 have no boolean reading.
    const std::optional<int> n = Int(key);
    if (n && (*n == 0 || *n == 1)) return *n == 1;
    return std::nullopt;
}

RemoteConfigSource RemoteConfigSource::FromText(std::string text, std::string name) {
    return {Kind::Text, std::move(text), std::move(name)};
}

RemoteConfigSource RemoteConfigSource::FromFile(const std::filesystem::path& file) {
    return {Kind::File, file.string(), file.string()};
}

RemoteConfigSource RemoteConfigSource::FromUrl(std::string url) {
    // Copied first, because the next line moves `url` away.
    std::string name = url;
    return {Kind::Url, std::move(url), std::move(name)};
}

bool RemoteConfigSource::LooksLikeUrl(std::string_view location) {
    const std::size_t colon = location.find("://");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalpha(static_cast<unsigned char>(location[i]))) return false;
    return true;
}

RemoteConfigSource RemoteConfigSource::FromLocation(std::string_view fileOrUrl) {
    if (LooksLikeUrl(fileOrUrl)) return FromUrl(std::string(fileOrUrl));
    return FromFile(std::filesystem::path(fileOrUrl));
}

std::string RemoteConfigSource::Problem() const {
    switch (kind) {
    case Kind::Text: return location.empty() ? "the document is empty" : std::string();
    case Kind::Url: return Platform::UrlProblem(location);
    case Kind::File: {
        // With an error code the filesystem calls do not throw; a query that fails answers false,
        // and the file is reported as missing or not a file.
        std::error_code ec;
        if (location.empty()) return "no file named";
        if (!std::filesystem::exists(location, ec)) return "there is no file " + location;
        if (!std::filesystem::is_regular_file(location, ec)) return location + " is not a file";
        return {};
    }
    }
    return {};
}

namespace {

struct State {
    Event<const RemoteConfigFetchResult&> fetchCompleted;
    RemoteConfigValues values;
    ServiceWorkers workers;   // last: joined before the rest goes
};
EngineState<State> state_;

// The document's text, or why there is none. At most one byte over the bound is read, so an
// oversized file is named as such without being loaded.
std::optional<std::string> ReadBounded(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::string text(RemoteConfigValues::kMaxDocumentBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with eof and fail set, which is the normal
    // case. Only bad means that reading itself went wrong.
    if (in.bad()) {
        error = "reading " + path + " failed";
        return std::nullopt;
    }
    // Cuts off the zero filler behind the bytes really read; an empty file gives an empty text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > RemoteConfigValues::kMaxDocumentBytes) {
        error = "the document is more than " + std::to_string(RemoteConfigValues::kMaxDocumentBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}

// A loopback address needs no network, so it is fetched even when the machine is offline.
bool IsLoopback(std::string_view url) {
    std::string_view rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // Has to come before the cut at the first colon, since an IPv6 address contains colons itself.
    if (rest.starts_with("[::1]")) return true;
    rest = rest.substr(0, rest.find(':'));
    return rest == "localhost" || rest.starts_with("127.");
}

// Main thread: a good document replaces the values, a refused one keeps them.
void Complete(const std::string& source, RemoteConfigValues::Parsed parsed) {
    State& s = *state_;
    for (const std::string& note : parsed.notes) Log::Warning("Remote configuration " + source + ": " + note);
    RemoteConfigFetchResult result;
    result.source = source;
    if (parsed.values) {
        result.success = true;
        // The count is taken before the next line moves the values away.
        result.reason = std::to_string(parsed.values->size()) + " values";
        s.values = std::move(*parsed.values);
        Log::Info("Remote configuration fetched from " + source + ": " + result.reason);
    } else {
        result.reason = parsed.error;
        Log::Warning("Remote configuration not fetched from " + source + ": " + parsed.error +
                     "; the last values stay");
    }
    // Invoked last, so a listener that calls appConfig() finds the new values, or after a failure
    // the ones kept.
    s.fetchCompleted.Invoke(result);
}

// A result with an error and no values, which Complete treats as a failed fetch.
RemoteConfigValues::Parsed Refused(std::string why) {
    RemoteConfigValues::Parsed p;
    p.error = std::move(why);
    return p;
}

} // namespace

void RemoteConfigService::FetchConfigs(const RemoteConfigSource& source, double timeoutSeconds) {
    State& s = *state_;
    const std::string name = source.name.empty() ? source.location : source.name;
    ServiceSession session = s.workers.session();
    // Problems found before any work starts are posted too, so fetchCompleted reports them later,
    // like other outcomes, and not inside FetchConfigs.
    auto postRefused = [&](std::string why) {
        session.Post([name, why = std::move(why)]() mutable { Complete(name, Refused(std::move(why))); });
    };
    if (std::string problem = source.Problem(); !problem.empty()) return postRefused(problem);

    switch (source.kind) {
    case RemoteConfigSource::Kind::Text:
        // A text is parsed at once on the calling thread; only the completion is posted.
        session.Post([name, parsed = RemoteConfigValues::Parse(source.location)]() mutable {
            Complete(name, std::move(parsed));
        });
        return;
    case RemoteConfigSource::Kind::File:
        // Reading and parsing both happen on the worker. The name and path are captured by value
        // because `source` belongs to the caller and may be gone by then.
        s.workers.Run([name, path = source.location](const ServiceSession& worker) {
            std::string error;
            std::optional<std::string> text = ReadBounded(path, error);
            RemoteConfigValues::Parsed parsed = text ? RemoteConfigValues::Parse(*text) : Refused(error);
            worker.Post([name, parsed = std::move(parsed)]() mutable { Complete(name, std::move(parsed)); });
        });
        return;
    case RemoteConfigSource::Kind::Url:
        if (!IsLoopback(source.location) && !Net::IsReachable()) return postRefused("the network is unreachable");
        // Passes the same byte limit that Parse applies, so an oversized answer is cut off during
        // the transfer.
        Net::HttpGet(source.location, timeoutSeconds, RemoteConfigValues::kMaxDocumentBytes,
                     [name](const HttpResponse& r) {
                         // HttpGet completes on the main thread, so unlike a file this document is
                         // parsed there, and Complete can be called directly.
                         Complete(name, r.ok ? RemoteConfigValues::Parse(r.body) : Refused(r.error));
                     });
        return;
    }
}

Event<const RemoteConfigFetchResult&>& RemoteConfigService::fetchCompleted() { return state_->fetchCompleted; }

const RemoteConfigValues& RemoteConfigService::appConfig() { return state_->values; }

} // namespace engine
