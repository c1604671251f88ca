/*
 * Turns members of a parsed JSON tree into typed C++ values, and gathers what is wrong with them
 * under one of two policies. A typed read goes through Member to find the value, checks its kind
 * and then its bounds, and writes the caller's field only as its last step, so a refused value
 * leaves the field as it was. Readers derived with At or Element carry a longer place text but
 * point to the same State, so a fault found deep in a list also turns ok() false on the root
 * reader. The json_fields functions at the end convert numbers for table-driven reading and
 * writing.
 */
#include "engine/storage/JsonReader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// How each type is named: in a whole document's messages (for the people who write content) and
// in member-by-member notes (JSON's own words).
struct TypeWords {
    const char* whole;
    const char* member;
};
// Indexed by the numeric value of JsonReader::Type, so the rows must stay in that enum's order:
// Integer, Number, Boolean, Text, List, Object. A type added there needs a row at the same
// position here.
constexpr TypeWords kTypeWords[] = {
    {"a whole number", "an integer"}, {"a number", "a number"}, {"true or false", "true or false"},
    {"a text", "a string"},          {"a list", "an array"},   {"an object", "an object"},
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
std::string MemberName(const char* key) { return "member " + Quoted(key); }

// Streams the value rather than using std::to_string, so a float bound of 1 shows as "1" and not
// "1.000000".
template <class T>
std::string Num(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

// The one place a State is created; its initialisers follow the struct's declaration order, with
// the two message lists and the asked set starting empty.
JsonReader::JsonReader(JsonPolicy policy, std::string source)
    : state_(std::make_shared<State>(State{policy, std::move(source), {}, {}, {}})) {}

JsonReader::JsonReader(std::shared_ptr<State> state, std::string place)
    : state_(std::move(state)), place_(std::move(place)) {}

// The new reader shares state_ and differs only in its place. Below a place, a whole document
// joins with a space ("levels[0] spawnPoint") and member-by-member reading with a dot
// ("Players[2].name"); at the root the part stands alone.
JsonReader JsonReader::At(std::string_view part) const {
    if (place_.empty()) return JsonReader(state_, std::string(part));
    return JsonReader(state_, place_ + (whole() ? " " : ".") + std::string(part));
}

JsonReader JsonReader::Element(std::string_view list, std::size_t index) const {
    return At(std::string(list) + "[" + std::to_string(index) + "]");
}

std::string JsonReader::Where() const { return place_.empty() && whole() ? "document" : place_; }

// Member by member, the fault is only collected and the caller decides whether to log it. For a
// whole document the line is logged at once and the same text is stored, so Faults() matches the
// log.
void JsonReader::Fault(std::string_view what) {
    if (!whole()) {
        state_->faults.push_back(place_.empty() ? std::string(what) : place_ + ": " + std::string(what));
        return;
    }
    std::string line = state_->source + ": " + Where() + ": " + std::string(what);
    Log::Error(line);
    state_->faults.push_back(std::move(line));
}

// Fault puts only the reader's place in front, which suits whole documents because wholeText
// already names the member. The other policy needs the key inside the place, so that note is
// stored directly.
void JsonReader::MemberFault(const char* key, const std::string& wholeText, const std::string& memberText) {
    if (whole()) Fault(wholeText);
    else state_->faults.push_back(MemberPlace(key) + ": " + memberText);
}

void JsonReader::WrongType(const char* key, Type want, const Json& found) {
    const TypeWords& words = kTypeWords[static_cast<int>(want)];
    MemberFault(key, MemberName(key) + " must be " + words.whole + ", not " + Describe(found),
                std::string("expected ") + words.member + ", found " + found.type_name());
}

void JsonReader::OutOfRange(const char* key, Type type, const std::string& lo, const std::string& hi,
                            const Json& found) {
    MemberFault(key, MemberName(key) + " must be from " + lo + " to " + hi + ", not " + found.dump(),
                type == Type::Integer ? "integer out of range" : "number out of range");
}

std::string JsonReader::MemberPlace(const char* key) const {
    return place_.empty() ? std::string(key) : place_ + "." + key;
}

// Adds a note as a side effect when it returns true, so call it only once the value is certain to
// be clamped. On false nothing has been recorded and the caller must report the fault itself.
bool JsonReader::ClampNoted(const char* key, JsonOutOfRange outOfRange, const Json& found, const std::string& bound) {
    if (whole() || outOfRange != JsonOutOfRange::Clamp) return false;
    state_->clamped.push_back(MemberPlace(key) + ": " + found.dump() + " set to " + bound);
    return true;
}

// With max 100, a list of 5000 gives 100 and a note when reading member by member, but 0 and a
// fault for a whole document. A list of exactly max entries passes untouched.
std::size_t JsonReader::ListLength(const char* key, const Json& list, std::size_t max) {
    const std::size_t size = list.size();
    if (size <= max) return size;
    if (whole()) {
        Fault(MemberName(key) + " must hold at most " + std::to_string(max) + " entries, not " +
              std::to_string(size));
        return 0;
    }
    state_->clamped.push_back(MemberPlace(key) + ": " + std::to_string(size) + " entries, the first " +
                              std::to_string(max) + " kept");
    return max;
}

// Asked members are remembered by the object's address together with the key. The object passed
// here must therefore be the very node the members were read from, since a copy would have all its
// members reported as unknown.
void JsonReader::WarnUnread(const Json& object) {
    if (!whole() || !object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!state_->asked.count({&object, it.key()}))
            Log::Warning(state_->source + ": " + Where() + ": unknown member " + Quoted(it.key()) + " is ignored");
}

std::string JsonReader::Describe(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return std::string("the boolean ") + (v.get<bool>() ? "true" : "false");
    if (v.is_number_integer()) return "the whole number " + v.dump();
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "the text " + Quoted(s);
    }
    if (v.is_array()) return "a list";
    return "an object";
}

// The key is marked as asked before the lookup, and by the typed reads too, as they all come
// through here. A missing member gives null under both policies, but only a whole document counts
// it as a fault. The returned pointer refers into the caller's tree, so it is good only while that
// tree lives unchanged.
const Json* JsonReader::Member(const Json& object, const char* key) {
    if (whole()) state_->asked.emplace(&object, key);
    auto it = object.find(key);
    if (it != object.end()) return &*it;
    if (whole()) Fault(MemberName(key) + " is missing");
    return nullptr;
}

// Brings the JSON number kinds to one long long first, so that a single bounds check serves them
// all. An n left empty means the value was no acceptable integer, which for a whole document
// includes 5.0.
bool JsonReader::Int(const Json& object, const char* key, int& field, int lo, int hi, JsonOutOfRange outOfRange) {
    const Json* v = Member(object, key);
    if (!v) return false;
    std::optional<long long> n;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        // Values too big for a signed 64-bit number are held at its maximum instead of wrapping to
        // a negative one. That is still beyond int, so the check below refuses them.
        n = u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()) ? std::numeric_limits<long long>::max()
                                                                                 : static_cast<long long>(u);
    } else if (v->is_number_integer()) {
        n = v->get<std::int64_t>();
    } else if (v->is_number_float() && !whole()) {
        // 5.0 is still a count; 2.5 is not.
        const double d = v->get<double>();
        // The range test has to come before the cast, because converting a double that the integer
        // type cannot hold is undefined behaviour.
        if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max()) {
            // The whole-document text is empty because this branch is reached only when reading
            // member by member.
            MemberFault(key, "", "expected an integer, found a fraction or out of range number");
            return false;
        }
        n = static_cast<long long>(d);
    }
    if (!n) {
        WrongType(key, Type::Integer, *v);
        return false;
    }
    constexpr long long intMin = std::numeric_limits<int>::min(), intMax = std::numeric_limits<int>::max();
    if (*n < lo || *n > hi) {
        // Only a value the field can hold is clamped; beyond int it is not a count any more.
        const bool fits = *n >= intMin && *n <= intMax;
        const int bound = *n < lo ? lo : hi;
        // The order matters: fits is tested first so that no clamp is noted for a value that is
        // then refused. With bounds 0 to 1 and Clamp, 3 is noted as "3 set to 1" and stored as 1,
        // while 3000000000 is a fault.
        if (!fits || !ClampNoted(key, outOfRange, *v, Num(bound))) {
            OutOfRange(key, Type::Integer, Num(lo), Num(hi), *v);
            return false;
        }
        n = bound;
    }
    field = static_cast<int>(*n);
    return true;
}

bool JsonReader::Float(const Json& object, const char* key, float& field, float lo, float hi,
                       JsonOutOfRange outOfRange) {
    const Json* v = Member(object, key);
    if (!v) return false;
    if (!v->is_number()) {
        WrongType(key, Type::Number, *v);
        return false;
    }
    double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
        const float bound = d < lo ? lo : hi;
        // An infinity or NaN is refused even under Clamp, and is tested first so that no note is
        // left for it. The comparison is made in double, so a number too large for a float is
        // caught before the narrowing cast.
        if (!std::isfinite(d) || !ClampNoted(key, outOfRange, *v, Num(bound))) {
            OutOfRange(key, Type::Number, Num(lo), Num(hi), *v);
            return false;
        }
        d = bound;
    }
    field = static_cast<float>(d);
    return true;
}

bool JsonReader::Bool(const Json& object, const char* key, bool& field) {
    const Json* v = Member(object, key);
    if (!v) return false;
    if (!v->is_boolean()) {
        WrongType(key, Type::Boolean, *v);
        return false;
    }
    field = v->get<bool>();
    return true;
}

bool JsonReader::String(const Json& object, const char* key, std::string& field, bool allowEmpty) {
    const Json* v = Member(object, key);
    if (!v) return false;
    if (v->is_null() && !whole()) {
        // The game keeps "none" as an empty text.
        field.clear();
        return true;
    }
    if (!v->is_string()) {
        WrongType(key, Type::Text, *v);
        return false;
    }
    std::string s = v->get<std::string>();
    // Checked on a local copy, so a refused empty text does not wipe what the field held.
    if (!allowEmpty && s.empty()) {
        MemberFault(key, MemberName(key) + " must not be empty", "must not be empty");
        return false;
    }
    field = std::move(s);
    return true;
}

// Meant for Type::List and Type::Object only: anything other than List is tested as an object.
const Json* JsonReader::Container(const Json& object, const char* key, Type type) {
    const Json* v = Member(object, key);
    if (!v) return nullptr;
    if (type == Type::List ? v->is_array() : v->is_object()) return v;
    WrongType(key, type, *v);
    return nullptr;
}

const Json* JsonReader::Array(const Json& object, const char* key) { return Container(object, key, Type::List); }
const Json* JsonReader::Object(const Json& object, const char* key) { return Container(object, key, Type::Object); }

bool JsonReader::IsObject(const Json& value) {
    if (value.is_object()) return true;
    if (whole()) Fault("must be an object, not " + Describe(value));
    else Fault(std::string("expected an object, found ") + value.type_name());
    return false;
}

namespace json_fields {

// Writes the float in its shortest form and reads that text back as a double. 0.7f becomes "0.7"
// and then the double nearest to 0.7, whereas a plain widening would carry the float's rounding
// error into the file. Infinity and NaN have no JSON number, so they become 0.
double ShortestDecimal(float value) {
    if (!std::isfinite(value)) return 0.0;
    std::array<char, 32> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc()) return value;
    double out = value;
    std::from_chars(buf.data(), end, out);
    return out;
}

// Table bounds are doubles whose defaults lie far outside int, so they are clamped before the
// cast, which would otherwise be undefined. A fraction is cut toward zero: 2.5 becomes 2.
int IntBound(double bound) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(bound, lo, hi));
}

// Half the maximum is used because the limit is rounded on its way to double. With a 64-bit
// size_t, 2^63 - 1 becomes 2^63, which still fits, while the full maximum would round up to 2^64
// and not fit. A negative bound allows no entries.
std::size_t CountBound(double bound) {
    constexpr double lim = static_cast<double>(std::numeric_limits<std::size_t>::max() / 2);
    return bound < 0 ? 0 : static_cast<std::size_t>(std::min(bound, lim));
}

// Default table bounds, the limits of double, come out as the largest finite floats of either
// sign, so they restrict nothing a finite float can hold.
float FloatBound(double bound) {
    constexpr double lim = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(bound, -lim, lim));
}

} // namespace json_fields

} // namespace engine
