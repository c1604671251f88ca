#pragma once

// The reading helpers the content files share: numbers and names in messages, lists of three
// numbers, member objects and a document's list of entries. Internal to scenes/ContentData*.cpp.

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/JsonReader.h"
#include "engine/math/Math.h"
#include "scenes/ContentColor.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scenes::content_parts {

using engine::Json;
using engine::JsonReader;
using engine::Log;

inline std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

template <class T>
std::string Num(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A list of three numbers: a colour's channels or a position's coordinates.
struct Triple {
    const char* list;
    const char* part;
    const char* partMust;
    bool bytes;   // whole numbers 0..255
};
constexpr Triple kColorTriple{"a list of three whole numbers 0..255 (red, green, blue)", "channel",
                              "a whole number 0..255", true};
constexpr Triple kPositionTriple{"a list of three numbers (x, y, z)", "coordinate", "a number", false};

// A value that must be three numbers; `name` says what it is in the message ("member \"color\"").
inline bool TripleValue(JsonReader& r, const Json& v, const std::string& name, const Triple& shape,
                        std::array<double, 3>& out) {
    if (!v.is_array() || v.size() != 3) {
        r.Fault(name + " must be " + shape.list + ", not " +
                (v.is_array() ? "a list of " + Num(v.size()) : JsonReader::Describe(v)));
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& c = v[i];
        const bool good = shape.bytes ? c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() <= 255
                                      : c.is_number() && std::isfinite(c.get<double>());
        if (!good) {
            r.Fault(name + " " + shape.part + " " + Num(i) + " must be " + shape.partMust + ", not " +
                    JsonReader::Describe(c));
            return false;
        }
        out[i] = c.get<double>();
    }
    return true;
}

inline bool ReadTriple(JsonReader& r, const Json& object, const char* key, const Triple& shape, std::array<double, 3>& out) {
    const Json* v = r.Member(object, key);
    return v && TripleValue(r, *v, "member " + Quoted(key), shape, out);
}

inline void ReadColor(JsonReader& r, const Json& object, const char* key, Rgb8& out) {
    std::array<double, 3> c{};
    if (ReadTriple(r, object, key, kColorTriple, c))
        out = {static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2])};
}

inline bool ReadPosition(JsonReader& r, const Json& object, const char* key, engine::Vec3& out) {
    std::array<double, 3> p{};
    if (!ReadTriple(r, object, key, kPositionTriple, p)) return false;
    out = engine::Vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    return true;
}

// A member object, read by `read` at "<place> <key>"; any member it does not ask for is pointed out.
template <class Read>
void ReadPart(JsonReader& r, const Json& object, const char* key, Read read) {
    if (const Json* part = r.Object(object, key)) {
        JsonReader at = r.At(key);
        read(at, *part);
        at.WarnUnread(*part);
    }
}

// A document's list of entries, each read at the place `place` names; empty when the text has any
// fault, each one logged.
template <class Entry, class Place, class Read>
std::optional<std::vector<Entry>> ParseList(std::string_view text, std::string_view source, const char* listKey,
                                            std::size_t minCount, std::size_t maxCount, Place place, Read read) {
    std::string error;
    std::optional<Json> doc = engine::JsonParse(text, &error);
    if (!doc) {
        Log::Error(std::string(source) + ": not valid JSON: " + error);
        return std::nullopt;
    }
    JsonReader r(engine::JsonPolicy::WholeDocument, std::string(source));
    if (!doc->is_object()) {
        r.Fault("must be an object with the member " + Quoted(listKey) + ", not " + JsonReader::Describe(*doc));
        return std::nullopt;
    }
    const Json* list = r.Array(*doc, listKey);
    r.WarnUnread(*doc);
    if (!list) return std::nullopt;
    if (list->size() < minCount || list->size() > maxCount) {
        r.Fault("member " + Quoted(listKey) + " must hold " +
                (minCount == maxCount ? Num(minCount) : Num(minCount) + " to " + Num(maxCount)) + " entries, not " +
                Num(list->size()));
        return std::nullopt;
    }

    std::vector<Entry> entries;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        JsonReader at = r.At(place(i, e));
        if (!at.IsObject(e)) continue;
        Entry entry = read(at, e, i, entries);
        at.WarnUnread(e);
        entries.push_back(std::move(entry));
    }
    if (!r.ok()) return std::nullopt;
    return entries;
}

} // namespace scenes::content_parts
