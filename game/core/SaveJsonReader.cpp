/*
 * Copies members of a JSON object into typed fields and collects what did not fit as lines of
 * text. Each typed reader first looks the member up: a missing one changes nothing and is not
 * noted, while an unsuitable one leaves the field alone and adds a line. Readers made by Element
 * write to the same list under a longer prefix, so the list must outlive them all.
 */
#include "game/core/SaveJsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

SaveJsonReader::SaveJsonReader(std::vector<std::string>& problems, std::string prefix)
    : problems_(&problems), prefix_(std::move(prefix)) {}

// Prefixes add up: "Players" and 2 give "Players[2].", and a bad isLocked is then noted as
// "Players[2].isLocked: ...".
SaveJsonReader SaveJsonReader::Element(std::string_view arrayName, std::size_t index) const {
    return SaveJsonReader(*problems_, prefix_ + std::string(arrayName) + "[" + std::to_string(index) + "].");
}

// The pointer leads into `object` itself and is good only while that object lives unchanged.
const SaveJsonReader::Json* SaveJsonReader::Member(const Json& object, const char* key) const {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void SaveJsonReader::Note(std::string_view member, std::string_view problem) {
    problems_->push_back(prefix_ + std::string(member) + ": " + std::string(problem));
}

void SaveJsonReader::WrongType(const char* key, const char* expected, const Json& found) {
    Note(key, std::string("expected ") + expected + ", found " + found.type_name());
}

void SaveJsonReader::Int(const Json& object, const char* key, int& field) {
    const Json* v = Member(object, key);
    if (!v) return;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // Unsigned comes first because is_number_integer is true for unsigned numbers too, and one
    // above the int64 range would not survive the signed read below.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) field = static_cast<int>(u);
        else Note(key, "integer out of range");
    } else if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) field = static_cast<int>(i);
        else Note(key, "integer out of range");
    } else if (v->is_number_float()) {
        // 5.0 is still a count; 2.5 is not.
        double d = v->get<double>();
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined.
        if (std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi) field = static_cast<int>(d);
        else Note(key, "expected an integer, found a fraction or out of range number");
    } else {
        WrongType(key, "an integer", *v);
    }
}

void SaveJsonReader::Float(const Json& object, const char* key, float& field) {
    const Json* v = Member(object, key);
    if (!v) return;
    if (!v->is_number()) {
        WrongType(key, "a number", *v);
        return;
    }
    double d = v->get<double>();
    // A double such as 1e39 is finite but has no float to hold it, so it is noted instead of
    // converted.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Note(key, "number out of range");
        return;
    }
    field = static_cast<float>(d);
}

void SaveJsonReader::Bool(const Json& object, const char* key, bool& field) {
    const Json* v = Member(object, key);
    if (!v) return;
    if (v->is_boolean()) field = v->get<bool>();
    else WrongType(key, "true or false", *v);
}

void SaveJsonReader::String(const Json& object, const char* key, std::string& field) {
    const Json* v = Member(object, key);
    if (!v) return;
    if (v->is_string()) field = v->get<std::string>();
    else if (v->is_null()) field.clear();
    else WrongType(key, "a string", *v);
}

const SaveJsonReader::Json* SaveJsonReader::Array(const Json& object, const char* key) {
    const Json* v = Member(object, key);
    if (!v) return nullptr;
    if (v->is_array()) return v;
    WrongType(key, "an array", *v);
    return nullptr;
}

bool SaveJsonReader::ElementIsObject(const Json& value, std::string_view arrayName, std::size_t index) {
    if (value.is_object()) return true;
    // The index is part of the member name here, because the element itself is at fault and not a
    // member inside it.
    Note(std::string(arrayName) + "[" + std::to_string(index) + "]",
         std::string("expected an object, found ") + value.type_name());
    return false;
}

} // namespace game
