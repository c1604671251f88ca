// The remote configuration document against the whole-document parser: it accepts exactly the
// JSON objects within its bounds, and keeps each number and true/false member as the document
// gives it (the last one when a member is given twice).
#include "FuzzCheck.h"

#include "engine/services/remoteconfig/RemoteConfig.h"

#include <cmath>
#include <limits>

using engine::Json;
using engine::RemoteConfigValues;

namespace {

// Counts the top object's keys as the text gives them, repeats included.
struct TopKeys : nlohmann::json_sax<Json> {
    // Containers open at the parser's position: 1 directly inside the top object.
    int depth = 0;
    std::size_t keys = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++depth > 0; }
    bool start_array(std::size_t) override { return ++depth > 0; }
    bool key(string_t&) override {
        // In {"a":{"b":1},"a":2} both a keys are met at depth 1 and b at depth 2, so the count is
        // 2.
        keys += depth == 1;
        return true;
    }
    bool end_object() override { return --depth >= 0; }
    bool end_array() override { return --depth >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

std::optional<int> ExpectedInt(const nlohmann::json& v) {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The library stores non-negative integers as unsigned, and is_number_integer is true for them
    // as well, so this test comes first. Read as signed 64-bit, 18446744073709551615 would turn
    // into -1 and pass the range test.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(hi) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i >= lo && i <= hi ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
    }
    const double d = v.get<double>();
    // Whole floats count, so 3.0 gives 3 and 2.5 gives nothing. The range is tested before the
    // cast, because casting a double that int cannot hold is undefined.
    if (std::trunc(d) == d && d >= lo && d <= hi) return static_cast<int>(d);
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const RemoteConfigValues::Parsed parsed = RemoteConfigValues::Parse(text);
    // A parse gives either values or an error text, never both and never neither.
    FUZZ_CHECK(parsed.values.has_value() == parsed.error.empty());

    // The sorted document type: a lookup per member keeps a wide document's check quick.
    std::optional<nlohmann::json> doc;
    // Text over the size limit leaves doc empty, so the check below expects a refusal.
    if (text.size() <= RemoteConfigValues::kMaxDocumentBytes)
        doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc && doc->is_discarded()) doc.reset();
    bool withinBounds = doc && doc->is_object() && fuzz::Depth(*doc) <= RemoteConfigValues::kMaxDepth;
    if (withinBounds) {
        // The parsed document has merged repeated keys, so its size could be too low; a second
        // pass over the text counts them all.
        TopKeys counter;
        Json::sax_parse(text.begin(), text.end(), &counter);
        withinBounds = counter.keys <= RemoteConfigValues::kMaxMembers;
    }
    FUZZ_CHECK(parsed.values.has_value() == withinBounds);
    if (!parsed.values) return 0;

    const RemoteConfigValues& values = *parsed.values;
    std::size_t kept = 0;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (!v.is_number() && !v.is_boolean()) {
            // Strings, nulls, arrays and nested objects must not be kept at all.
            FUZZ_CHECK(!values.Has(key));
            continue;
        }
        ++kept;
        FUZZ_CHECK(values.Has(key));
        if (v.is_boolean()) {
            FUZZ_CHECK(values.Bool(key) == v.get<bool>());
            // A true member is not read as the number 1, though the number 1 is read as true
            // further down.
            FUZZ_CHECK(!values.Int(key) && !values.Float(key));
            continue;
        }
        const std::optional<int> whole = ExpectedInt(v);
        FUZZ_CHECK(values.Int(key) == whole);
        // A number such as 1e300 fits a double but becomes infinite as a float, and then Float
        // must give nothing.
        const float f = static_cast<float>(v.get<double>());
        FUZZ_CHECK(values.Float(key) == (std::isfinite(f) ? std::optional<float>(f) : std::nullopt));
        FUZZ_CHECK(values.Bool(key) == (whole && (*whole == 0 || *whole == 1) ? std::optional<bool>(*whole == 1)
                                                                                 : std::nullopt));
    }
    // Finds extra entries, which the loop over the document's own keys cannot see.
    FUZZ_CHECK(values.size() == kept);
    return 0;
}
