/*
 * Builds an ad network configuration from JSON text, starting from built-in defaults and
 * overwriting just the members the document names. ReadFile loads a bounded number of bytes and
 * hands them to Parse, which walks the parsed tree and gives each format's object to ReadFormat,
 * which in turn uses ReadError and ReadScript. Faults gather in the JsonReader while the walk goes
 * on, so one pass can report several. Parse asks whether the reader is still ok only at the end
 * and otherwise drops the half-filled configuration, which is why the helpers may leave partial
 * results behind.
 */
#include "engine/services/ads/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/JsonReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// Ties a script event to its spelling in the document; ReadScript searches these rows and lists
// them in its fault message.
struct ShowEventName {
    AdShowEventKind kind;
    const char* name;
};
constexpr ShowEventName kShowEvents[] = {
    {AdShowEventKind::Opened, "opened"},
    {AdShowEventKind::RewardEarned, "reward"},
    {AdShowEventKind::Closed, "closed"},
    {AdShowEventKind::FailedToShow, "failed"},
};

// Takes any range whose rows have a `name`, so it serves both the event table here and the format
// table.
template <class Table>
std::string NamesOf(const Table& table) {
    std::string names;
    for (const auto& row : table) names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

// Filters on `load` just as ReadError does, so the message offers exactly the names that would be
// accepted.
std::string ErrorNames() {
    std::string names;
    for (const AdErrorInfo& e : AdErrors())
        if (e.load) names += (names.empty() ? "" : ", ") + std::string(e.name);
    return names;
}

// Guards the optional members: an absent one is never asked of the reader and keeps its default.
bool Has(const Json& object, const char* key) { return object.contains(key); }

// Accepts bytes 33 to 126. Bytes of non-ASCII text fail whether char is signed (negative, so below
// the space) or unsigned (127 or more).
bool WellFormedUnit(const std::string& unit) {
    return !unit.empty() && unit.size() <= AdNetworkConfig::kMaxUnitLength &&
           std::all_of(unit.begin(), unit.end(), [](char c) { return c > ' ' && c < 127; });
}

std::optional<AdErrorCode> ReadError(JsonReader& r, const Json& object, const char* key) {
    std::string name;
    if (!r.String(object, key, name, false)) return std::nullopt;
    std::optional<AdErrorCode> code = AdErrorNamed(name);
    // A name can be a real error code and still be refused here, because some codes are not
    // outcomes of a load.
    if (!code || !InfoOf(*code).load) {
        r.Fault(std::string("member \"") + key + "\" must be one of " + ErrorNames() + ", not \"" + name + "\"");
        return std::nullopt;
    }
    return code;
}

// Reads the steps in document order and goes on past a bad one, so later steps are checked too.
AdShowScript ReadScript(JsonReader& r, const Json& object, const char* key) {
    AdShowScript script;
    const Json* list = r.Array(object, key);
    if (!list) return script;
    const std::size_t n = r.ListLength(key, *list, AdNetworkConfig::kMaxScriptSteps);
    bool ends = false;
    for (std::size_t i = 0; i < n; ++i) {
        JsonReader at = r.Element(key, i);
        const Json& e = (*list)[i];
        if (!at.IsObject(e)) continue;
        // The default kind is Closed, so a step with a misspelt event still counts as an ending
        // below and does not also raise the fault about a script that never closes.
        AdShowStep step;
        std::string event;
        if (at.String(e, "event", event, false)) {
            auto it = std::find_if(std::begin(kShowEvents), std::end(kShowEvents),
                                   [&](const ShowEventName& s) { return event == s.name; });
            if (it == std::end(kShowEvents))
                at.Fault("member \"event\" must be one of " + NamesOf(kShowEvents) + ", not \"" + event + "\"");
            else step.kind = it->kind;
        }
        float seconds = 0.0f;
        if (at.Float(e, "seconds", seconds, 0.0f, static_cast<float>(AdNetworkConfig::kMaxSeconds))) step.seconds = seconds;
        if (Has(e, "message")) at.String(e, "message", step.message);
        at.WarnUnread(e);
        // An ending at any position is enough; it need not be the last step.
        ends = ends || step.kind == AdShowEventKind::Closed || step.kind == AdShowEventKind::FailedToShow;
        script.push_back(std::move(step));
    }
    // A headless show that never closes would hold the game behind it for good; an empty script
    // is such a show.
    if (!ends) r.Fault(std::string("member \"") + key + "\" must close or fail the ad at some step");
    return script;
}

// Changes `settings` in place: members the object leaves out, or that fail to read, keep the
// values they came with.
void ReadFormat(JsonReader& r, const Json& object, AdFormat format, AdFormatSettings& settings) {
    if (!r.IsObject(object)) return;
    // The reader works in float while the setting is a double. Copying back only after a
    // successful read keeps an untouched default from being rounded through float.
    float latency = static_cast<float>(settings.latencySeconds);
    if (Has(object, "latencySeconds") &&
        r.Float(object, "latencySeconds", latency, 0.0f, static_cast<float>(AdNetworkConfig::kMaxSeconds)))
        settings.latencySeconds = latency;
    float fill = static_cast<float>(settings.fillRate);
    if (Has(object, "fillRate") && r.Float(object, "fillRate", fill, 0.0f, 1.0f)) settings.fillRate = fill;
    if (Has(object, "failWith"))
        if (auto code = ReadError(r, object, "failWith")) settings.failWith = *code;
    // A given script replaces the default one whole; steps are not merged.
    if (Has(object, "headlessShow")) {
        if (!InfoOf(format).fullScreen)
            r.Fault("member \"headlessShow\": a banner is not shown through a presenter");
        else settings.headlessShow = ReadScript(r, object, "headlessShow");
    }
    r.WarnUnread(object);
}

} // namespace

std::array<AdFormatSettings, kAdFormatCount> AdNetworkConfig::DefaultFormats() {
    std::array<AdFormatSettings, kAdFormatCount> formats;
    for (const AdFormatInfo& info : AdFormats()) {
        // Indexed by the enum value, matching the configuration's operator[], so the order of the
        // table's rows does not matter here.
        AdFormatSettings& f = formats[static_cast<std::size_t>(info.format)];
        f.latencySeconds = info.latencySeconds;
        f.fillRate = info.fillRate;
        // Rewarded formats earn at 5.0 s and close at 5.5 s. The 5.0 equals the default
        // rewardedCountdownSeconds, but nothing here links them: a document that changes the
        // countdown leaves this script as it is.
        if (info.rewarded)
            f.headlessShow = {{AdShowEventKind::Opened, 0.0, {}}, {AdShowEventKind::RewardEarned, 5.0, {}},
                              {AdShowEventKind::Closed, 5.5, {}}};
        else if (info.fullScreen)
            f.headlessShow = {{AdShowEventKind::Opened, 0.0, {}}, {AdShowEventKind::Closed, 2.0, {}}};
    }
    return formats;
}

std::optional<AdNetworkConfig> AdNetworkConfig::Parse(std::string_view text, const std::string& source) {
    if (text.size() > kMaxDocumentBytes) {
        Log::Error(source + ": the document is " + std::to_string(text.size()) + " bytes, more than " +
                   std::to_string(kMaxDocumentBytes));
        return std::nullopt;
    }
    std::string error;
    JsonLimits limits;
    limits.maxDepth = kMaxDepth;
    std::optional<Json> doc = JsonParse(text, &error, limits);
    if (!doc) {
        Log::Error(source + ": not valid JSON: " + error);
        return std::nullopt;
    }
    JsonReader r(JsonPolicy::WholeDocument, source);
    if (!r.IsObject(*doc)) return std::nullopt;

    AdNetworkConfig c;
    if (Has(*doc, "rewardedCountdownSeconds"))
        r.Float(*doc, "rewardedCountdownSeconds", c.rewardedCountdownSeconds, 0.0f, static_cast<float>(kMaxSeconds));
    if (Has(*doc, "reward"))
        if (const Json* reward = r.Object(*doc, "reward")) {
            JsonReader at = r.At("reward");
            // Amount and type are read separately, so a document giving only an amount of 50
            // yields 50 of the default type "Reward".
            if (Has(*reward, "amount")) at.Int(*reward, "amount", c.reward.amount, 0, 1000000);
            if (Has(*reward, "type")) at.String(*reward, "type", c.reward.type, false);
            at.WarnUnread(*reward);
        }
    if (Has(*doc, "units"))
        if (const Json* units = r.Array(*doc, "units")) {
            const std::size_t n = r.ListLength("units", *units, kMaxUnits);
            for (std::size_t i = 0; i < n; ++i) {
                const Json& u = (*units)[i];
                // The type test must come first, since get<std::string>() throws on a value that
                // is not a string. An empty list passes and means the same as no list: any
                // well-formed name.
                if (!u.is_string() || !WellFormedUnit(u.get<std::string>())) {
                    r.Element("units", i).Fault("must be an ad unit name (1 to 256 characters, no spaces), not " +
                                                JsonReader::Describe(u));
                    continue;
                }
                c.units.push_back(u.get<std::string>());
            }
        }
    if (Has(*doc, "formats"))
        if (const Json* formats = r.Object(*doc, "formats"))
            for (auto it = formats->begin(); it != formats->end(); ++it) {
                std::optional<AdFormat> format = AdFormatNamed(it.key());
                if (!format) {
                    r.At("formats").Fault("unknown format \"" + it.key() + "\"; the formats are " + NamesOf(AdFormats()));
                    continue;
                }
                JsonReader at = r.At("formats." + it.key());
                ReadFormat(at, *it, *format, c[*format]);
            }
    if (Has(*doc, "unitFailures"))
        if (const Json* failures = r.Object(*doc, "unitFailures")) {
            // Checked before the loop, so an oversized object gives one fault and none of its
            // entries are read.
            if (failures->size() > kMaxUnits) {
                r.Fault("member \"unitFailures\" must hold at most " + std::to_string(kMaxUnits) + " units, not " +
                        std::to_string(failures->size()));
            } else {
                JsonReader at = r.At("unitFailures");
                for (auto it = failures->begin(); it != failures->end(); ++it) {
                    // Has to precede the lookup below, which passes the key as a C string: a key
                    // with an embedded NUL would be cut short there, and this test has already
                    // refused it. The message quotes at most 64 bytes, as a key can be very long.
                    if (!WellFormedUnit(it.key())) {
                        at.Fault("\"" + it.key().substr(0, 64) + "\" is not an ad unit name");
                        continue;
                    }
                    if (auto code = ReadError(at, *failures, it.key().c_str())) c.unitFailures[it.key()] = *code;
                }
            }
        }
    r.WarnUnread(*doc);
    if (!r.ok()) return std::nullopt;
    return c;
}

// With `problem` given, a file that cannot be read is described there, without the path, and
// nothing is logged for it.
std::optional<AdNetworkConfig> AdNetworkConfig::ReadFile(const std::string& path, std::string* problem) {
    // The caller that asks for the problem tells it itself.
    auto refuse = [&](std::string why) -> std::optional<AdNetworkConfig> {
        if (problem) *problem = std::move(why);
        else Log::Error(path + ": " + why);
        return std::nullopt;
    };
    // The error_code overloads report failure by returning false instead of throwing, so a path
    // that cannot be examined is also answered with "there is no such file".
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return refuse("there is no such file");
    if (!std::filesystem::is_regular_file(path, ec)) return refuse("it is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("cannot open the file");
    // One byte over the bound is enough to know the file is too long.
    std::string text(kMaxDocumentBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is tested: a file shorter than the buffer ends the read with eofbit and failbit
    // set, which is the normal case. gcount() then tells how many bytes really came.
    if (in.bad()) return refuse("reading the file failed");
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A file of exactly 65536 bytes passes; any longer one fills all 65537 bytes of the buffer and
    // is refused without being read further.
    if (text.size() > kMaxDocumentBytes)
        return refuse("the file is more than " + std::to_string(kMaxDocumentBytes) + " bytes");
    std::optional<AdNetworkConfig> config = Parse(text, path);
    // Parse has already logged the separate faults, so the caller gets just a summary pointing to
    // them.
    if (!config && problem) *problem = "not a valid ad network document (see the errors above)";
    return config;
}

} // namespace engine
