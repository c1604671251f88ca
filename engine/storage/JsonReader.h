#pragma once

#include "engine/storage/Json.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// What a reader does with a member that is missing or wrong.
enum class JsonPolicy {
    // Every member must be there and right; each fault is logged as an error "file: entry: what"
    // and any fault rejects the document (ok() turns false), so the caller can fall back whole.
    WholeDocument,
    // A missing member leaves its field as it is; a wrong one leaves it too and is noted as
    // "entry.member: what" while the rest is read. Whole-valued numbers (5.0) count as integers
    // and null reads as an empty text.
    MemberByMember,
};

// What a reader does with a number outside a member's bounds. Clamp is for saved data, where a
// value out of range still says what the player had (a volume of 3 is "loud"): member by
// member, it is brought to the nearest bound and noted in Clamped(); a whole document still
// refuses it.
enum class JsonOutOfRange { Refuse, Clamp };

// Reads members of one JSON document into fields by name and type, collecting every fault with
// its place. Readers made by At()/Element() share the document's faults.
class JsonReader {
public:
    // `source` names the document in WholeDocument messages ("data/levels.json").
    JsonReader(JsonPolicy policy, std::string source);

    // A reader for the members of a part of the document: "levels[0] (level 1)", then
    // "levels[0] (level 1) spawnPoint"; or "Players[2]".
    JsonReader At(std::string_view part) const;
    JsonReader Element(std::string_view list, std::size_t index) const;

    bool ok() const { return state_->faults.empty(); }
    int faults() const { return static_cast<int>(state_->faults.size()); }
    // Every fault so far, as "place: what" (member by member) or as logged (whole document).
    const std::vector<std::string>& Faults() const { return state_->faults; }
    // Values read member by member and brought into bounds, as "place: 3 set to 1" or
    // "place: 5000 entries, the first 100 kept". They are read, so they are not faults.
    const std::vector<std::string>& Clamped() const { return state_->clamped; }

    // Each returns true when it wrote the field.
    bool Int(const Json& object, const char* key, int& field, int lo = std::numeric_limits<int>::min(),
             int hi = std::numeric_limits<int>::max(), JsonOutOfRange outOfRange = JsonOutOfRange::Refuse);
    bool Float(const Json& object, const char* key, float& field, float lo = -std::numeric_limits<float>::max(),
               float hi = std::numeric_limits<float>::max(), JsonOutOfRange outOfRange = JsonOutOfRange::Refuse);
    bool Bool(const Json& object, const char* key, bool& field);
    bool String(const Json& object, const char* key, std::string& field, bool allowEmpty = true);
    // The member when it is present (a WholeDocument reader faults a missing one).
    const Json* Member(const Json& object, const char* key);
    // The member when it is a list / an object; null when it is missing or (faulted) of another type.
    const Json* Array(const Json& object, const char* key);
    const Json* Object(const Json& object, const char* key);
    // True when `value`, the part this reader is at, is an object; otherwise that is a fault.
    bool IsObject(const Json& value);
    // How many entries of the list member `key` to read, at most `max`. A longer list is cut
    // (noted in Clamped()) member by member, and refused whole (0 entries, a fault).
    std::size_t ListLength(const char* key, const Json& list, std::size_t max);

    // A fault at this reader's place.
    void Fault(std::string_view what);
    // Members of `object` this document's readers never asked for are most likely typos of
    // known ones: pointed out (whole documents), not refused. Call it once the object is read.
    void WarnUnread(const Json& object);

    // A value as the messages show it: "the text \"abc\"", "the whole number 5", "a list".
    static std::string Describe(const Json& value);

private:
    enum class Type { Integer, Number, Boolean, Text, List, Object };
    struct State {
        JsonPolicy policy;
        std::string source;
        std::vector<std::string> faults;
        std::vector<std::string> clamped;
        std::set<std::pair<const Json*, std::string>> asked;   // whole documents only
    };
    JsonReader(std::shared_ptr<State> state, std::string place);

    bool whole() const { return state_->policy == JsonPolicy::WholeDocument; }
    std::string Where() const;
    // `wholeText` already names the member; `memberText` is put after "place.member: ".
    void MemberFault(const char* key, const std::string& wholeText, const std::string& memberText);
    void WrongType(const char* key, Type want, const Json& found);
    const Json* Container(const Json& object, const char* key, Type type);
    void OutOfRange(const char* key, Type type, const std::string& lo, const std::string& hi, const Json& found);
    // True when the value may be clamped rather than refused; then notes it.
    bool ClampNoted(const char* key, JsonOutOfRange outOfRange, const Json& found, const std::string& bound);
    std::string MemberPlace(const char* key) const;

    std::shared_ptr<State> state_;
    std::string place_;
};

// One member of a record as its text names it. A table of these is the one place the record's
// members are named: ReadFields and WriteFields both walk it, in its order. A list member holds
// records of a type E that has `static std::span<const JsonField<E>> Fields()`. Bounds apply to
// numbers (`outOfRange` says whether a value outside them is refused or clamped), `hi` also to a
// list's length, allowEmpty to texts.
template <class Record, class... Lists>
struct JsonField {
    using Member = std::variant<int Record::*, float Record::*, bool Record::*, std::string Record::*,
                                std::vector<Lists> Record::*...>;
    const char* name;
    Member member;
    double lo = std::numeric_limits<double>::lowest();
    double hi = std::numeric_limits<double>::max();
    bool allowEmpty = true;
    JsonOutOfRange outOfRange = JsonOutOfRange::Refuse;
};

namespace json_fields {

// A float as the shortest decimal that reads back to it (0.7, not 0.699999988), so the text shows
// the value that was set; 1.0 stays 1.0.
double ShortestDecimal(float value);
int IntBound(double bound);
float FloatBound(double bound);

template <class Record, class Table>
void Read(JsonReader& reader, const Json& object, Record& record, const Table& fields);
template <class Record, class Table>
Json Write(const Record& record, const Table& fields);

template <class F>
void ReadValue(JsonReader& r, const Json& o, const F& f, int& v) {
    r.Int(o, f.name, v, IntBound(f.lo), IntBound(f.hi), f.outOfRange);
}
template <class F>
void ReadValue(JsonReader& r, const Json& o, const F& f, float& v) {
    r.Float(o, f.name, v, FloatBound(f.lo), FloatBound(f.hi), f.outOfRange);
}
template <class F>
void ReadValue(JsonReader& r, const Json& o, const F& f, bool& v) { r.Bool(o, f.name, v); }
template <class F>
void ReadValue(JsonReader& r, const Json& o, const F& f, std::string& v) { r.String(o, f.name, v, f.allowEmpty); }
std::size_t CountBound(double bound);
// A present list replaces the whole list; a malformed entry is read as a default one so the
// others keep their index. Entries beyond the bound `hi` are never looked at.
template <class F, class E>
void ReadValue(JsonReader& r, const Json& o, const F& f, std::vector<E>& v) {
    const Json* list = r.Array(o, f.name);
    if (!list) return;
    std::vector<E> items(r.ListLength(f.name, *list, CountBound(f.hi)));
    for (std::size_t i = 0; i < items.size(); ++i) {
        JsonReader entry = r.Element(f.name, i);
        if (entry.IsObject((*list)[i])) Read(entry, (*list)[i], items[i], E::Fields());
    }
    v = std::move(items);
}

inline Json WriteValue(int v) { return v; }
inline Json WriteValue(float v) { return ShortestDecimal(v); }
inline Json WriteValue(bool v) { return v; }
inline Json WriteValue(const std::string& v) { return v; }
template <class E>
Json WriteValue(const std::vector<E>& v) {
    Json list = Json::array();
    for (const E& e : v) list.push_back(Write(e, E::Fields()));
    return list;
}

template <class Record, class Table>
void Read(JsonReader& reader, const Json& object, Record& record, const Table& fields) {
    for (const auto& f : fields)
        std::visit([&](auto member) { ReadValue(reader, object, f, record.*member); }, f.member);
}

template <class Record, class Table>
Json Write(const Record& record, const Table& fields) {
    Json out = Json::object();
    for (const auto& f : fields) std::visit([&](auto member) { out[f.name] = WriteValue(record.*member); }, f.member);
    return out;
}

} // namespace json_fields

// Reads the members a table names from `object` into `record`, by the reader's policy.
template <class Record, class Table>
void ReadFields(JsonReader& reader, const Json& object, Record& record, const Table& fields) {
    json_fields::Read(reader, object, record, fields);
}

// The record as an object with the table's members in the table's order.
template <class Record, class Table>
Json WriteFields(const Record& record, const Table& fields) {
    return json_fields::Write(record, fields);
}

} // namespace engine
