/*
 * Checks how tables of fields turn structs into JSON and back, and how the reader treats bad input
 * under its two policies. WholeDocument is strict: it logs each fault with its file and place, and
 * it also warns of members nobody read. MemberByMember is lenient: it logs nothing, collects
 * faults and clamps in lists, and reads whatever it can. In both, a member that can't be read
 * leaves its field as it was, so the tests rely on the structs' default values.
 */
#include "engine/storage/JsonReader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using engine::Json;
using engine::JsonField;
using engine::JsonPolicy;
using engine::JsonReader;
using testing_support::LogCapture;

// The entry type of the lists below. Its size must be from 10 to 30, so the default of 16 is easy
// to tell from a value that was refused.
struct Wheel {
    int size = 16;
    bool spare = false;
    static std::span<const JsonField<Wheel>> Fields() {
        // Static, because the returned span only points at the array and would dangle if it were
        // an ordinary local.
        static const JsonField<Wheel> fields[] = {{"size", &Wheel::size, 10, 30}, {"spare", &Wheel::spare}};
        return fields;
    }
};

struct Car {
    std::string name = "car";
    int seats = 4;
    float speed = 1.0f;
    std::vector<Wheel> wheels;
    bool open = false;
};

// The row order is both the order of writing and the order in which faults are reported. The
// second type, Wheel, is the entry type of the wheels list. The name row ends in false, and an
// empty name is a fault in a whole document.
const JsonField<Car, Wheel> kCarFields[] = {
    {"name", &Car::name, 0, 0, false},
    {"seats", &Car::seats, 1, 9},
    {"speed", &Car::speed, 0.0, 2.5},
    {"wheels", &Car::wheels},
    {"open", &Car::open},
};

// The parse result is used unchecked, so the text must be valid JSON.
Json Parse(const char* text) { return *engine::JsonParse(text); }

// Keeps the error texts alone, in the order they were logged, so they can be compared with
// Faults().
std::vector<std::string> Errors(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
}

TEST(JsonReader, TableWritesItsMembersInOrderAndReadsThemBack) {
    Car car;
    car.name = "van";
    car.seats = 7;
    // As a double this float is about 0.699999988, yet it has to be written as 0.7.
    car.speed = 0.7f;
    car.wheels = {{18, false}, {14, true}};
    car.open = true;
    const Json text = engine::WriteFields(car, kCarFields);
    EXPECT_EQ(text.dump(), R"({"name":"van","seats":7,"speed":0.7,"wheels":[{"size":18,"spare":false},)"
                           R"({"size":14,"spare":true}],"open":true})");

    Car read;
    JsonReader r(JsonPolicy::WholeDocument, "car.json");
    LogCapture log;
    engine::ReadFields(r, text, read, kCarFields);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(log.Lines().empty());
    // Car has no comparison of its own, so the two are compared through the JSON they give.
    EXPECT_EQ(engine::WriteFields(read, kCarFields), text);
}

TEST(JsonReader, WholeDocumentFaultsEveryBadMemberWithFileEntryAndMember) {
    // Each member present is wrong in its own way, and open is left out altogether.
    const Json doc = Parse(R"({"name": "", "seats": 12, "speed": "fast", "wheels": [{"size": 9, "spare": 1}, 3]})");
    LogCapture log;
    JsonReader r(JsonPolicy::WholeDocument, "data/cars.json");
    // Adds the entry to the place named in each message. Faults met through this reader also count
    // in r, which is why r is the one checked below.
    JsonReader at = r.At("cars[2]");
    Car car;
    engine::ReadFields(at, doc, car, kCarFields);

    EXPECT_FALSE(r.ok());
    EXPECT_EQ(Errors(log), (std::vector<std::string>{
                               "data/cars.json: cars[2]: member \"name\" must not be empty",
                               "data/cars.json: cars[2]: member \"seats\" must be from 1 to 9, not 12",
                               "data/cars.json: cars[2]: member \"speed\" must be a number, not the text \"fast\"",
                               "data/cars.json: cars[2] wheels[0]: member \"size\" must be from 10 to 30, not 9",
                               "data/cars.json: cars[2] wheels[0]: member \"spare\" must be true or false, not "
                               "the whole number 1",
                               "data/cars.json: cars[2] wheels[1]: must be an object, not the whole number 3",
                               "data/cars.json: cars[2]: member \"open\" is missing",
                           }));
    // The reader keeps the same texts it logs, in the same order.
    EXPECT_EQ(r.Faults(), Errors(log));
    // Nothing read from a bad member.
    EXPECT_EQ(car.name, "car");
    EXPECT_EQ(car.seats, 4);

    // Without At the place is given as "document".
    JsonReader top(JsonPolicy::WholeDocument, "data/cars.json");
    top.Fault("must hold 1 entry");
    EXPECT_EQ(top.Faults().front(), "data/cars.json: document: must hold 1 entry");
}

TEST(JsonReader, MemberByMemberSkipsWrongMembersAndReadsTheRest) {
    // open comes before wheels here, but faults still follow the table. 5.0 is accepted for seats
    // because it has no fraction, while 20.5 is refused for a size.
    const Json doc = Parse(R"({"name": null, "seats": 5.0, "speed": [1], "open": true,
                               "wheels": [{"size": 20.5}, "x", {"spare": true, "size": 99999999999}]})");
    LogCapture log;
    JsonReader r(JsonPolicy::MemberByMember, "save");
    Car car;
    // Differs from the default 1.0, so the check below can tell a field left alone from one that
    // was reset.
    car.speed = 2.0f;
    engine::ReadFields(r, doc, car, kCarFields);

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(r.Faults(), (std::vector<std::string>{
                              "speed: expected a number, found array",
                              "wheels[0].size: expected an integer, found a fraction or out of range number",
                              "wheels[1]: expected an object, found string",
                              "wheels[2].size: integer out of range",
                          }));
    EXPECT_EQ(car.name, "");   // null is "none"
    EXPECT_EQ(car.seats, 5);
    EXPECT_FLOAT_EQ(car.speed, 2.0f);
    EXPECT_TRUE(car.open);
    // Entries keep their index; a bad one is a default entry.
    ASSERT_EQ(car.wheels.size(), 3u);
    EXPECT_EQ(car.wheels[0].size, 16);
    EXPECT_EQ(car.wheels[1].size, 16);
    // This entry's size is out of range, but its other member is still read.
    EXPECT_TRUE(car.wheels[2].spare);

    // Missing members leave their fields alone and are no fault.
    Car kept;
    // Not the default of 4, so a reset would be seen.
    kept.seats = 3;
    JsonReader quiet(JsonPolicy::MemberByMember, "save");
    engine::ReadFields(quiet, Parse("{}"), kept, kCarFields);
    EXPECT_TRUE(quiet.ok());
    EXPECT_EQ(kept.seats, 3);
}

// Saved data brings values back into their bounds; a document of content still refuses them.
TEST(JsonReader, ClampedMembersAndListBounds) {
    struct Gauge {
        int level = 5;
        float volume = 0.5f;
        std::vector<Wheel> wheels;
    };
    // For a number the bounds limit the value, for a list the count of entries: at most three
    // wheels here.
    const JsonField<Gauge, Wheel> fields[] = {
        {"level", &Gauge::level, 1, 10, true, engine::JsonOutOfRange::Clamp},
        {"volume", &Gauge::volume, 0.0, 1.0, true, engine::JsonOutOfRange::Clamp},
        {"wheels", &Gauge::wheels, 0, 3},
    };
    // Clamped values and faults are kept in separate lists. In the row with five wheels the last
    // has a size of 1, below the minimum of 10, but it is cut off with the fourth and so causes no
    // fault.
    struct Case {
        const char* text;
        int level;
        float volume;
        std::size_t wheels;
        std::vector<std::string> clamped;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {R"({"level": 4, "volume": 0.25, "wheels": [{}, {}, {}]})", 4, 0.25f, 3, {}, {}},
        {R"({"level": -3, "volume": 3})", 1, 1.0f, 0, {"level: -3 set to 1", "volume: 3 set to 1"}, {}},
        {R"({"level": 99, "volume": -0.5})", 10, 0.0f, 0, {"level: 99 set to 10", "volume: -0.5 set to 0"}, {}},
        {R"({"wheels": [{}, {}, {}, {}, {"size": 1}]})", 5, 0.5f, 3, {"wheels: 5 entries, the first 3 kept"}, {}},
        // Beyond what an int holds, or not a number: still faults, the field is left alone.
        {R"({"level": 99999999999, "volume": "loud"})", 5, 0.5f, 0, {},
         {"level: integer out of range", "volume: expected a number, found string"}},
    };
    for (const Case& c : cases) {
        // A new Gauge for each case, so a member missing from the text shows its default: 5, 0.5
        // or no wheels.
        Gauge g;
        JsonReader r(JsonPolicy::MemberByMember, "save");
        engine::ReadFields(r, Parse(c.text), g, fields);
        EXPECT_EQ(g.level, c.level) << c.text;
        EXPECT_FLOAT_EQ(g.volume, c.volume) << c.text;
        EXPECT_EQ(g.wheels.size(), c.wheels) << c.text;
        EXPECT_EQ(r.Clamped(), c.clamped) << c.text;
        EXPECT_EQ(r.Faults(), c.faults) << c.text;
    }

    LogCapture log;
    Gauge g;
    // The same table under the strict policy: Clamp has no effect, so level 0 is refused and stays
    // 5, and a list of four is refused whole instead of being cut to three.
    JsonReader whole(JsonPolicy::WholeDocument, "f");
    engine::ReadFields(whole, Parse(R"({"level": 0, "volume": 0.5, "wheels": [{}, {}, {}, {}]})"), g, fields);
    EXPECT_EQ(whole.Faults(), (std::vector<std::string>{"f: document: member \"level\" must be from 1 to 10, not 0",
                                                        "f: document: member \"wheels\" must hold at most 3 entries, not 4"}));
    EXPECT_TRUE(whole.Clamped().empty());
    EXPECT_EQ(g.level, 5);
    EXPECT_TRUE(g.wheels.empty());
}

TEST(JsonReader, WholeNumbersAreStrictOnlyInWholeDocuments) {
    // The big value is 2^64 - 1, the largest unsigned 64-bit number, so it must be refused and
    // shown in full, not wrapped into an int.
    const Json doc = Parse(R"({"n": 5.0, "big": 18446744073709551615})");
    LogCapture log;
    int n = 0;
    JsonReader whole(JsonPolicy::WholeDocument, "f");
    EXPECT_FALSE(whole.Int(doc, "n", n));
    EXPECT_FALSE(whole.Int(doc, "big", n));
    EXPECT_EQ(whole.Faults(), (std::vector<std::string>{
                                  "f: document: member \"n\" must be a whole number, not the number 5.0",
                                  "f: document: member \"big\" must be from -2147483648 to 2147483647, not "
                                  "18446744073709551615"}));
    // The same 5.0 that was refused above is read as 5 here.
    JsonReader member(JsonPolicy::MemberByMember, "f");
    EXPECT_TRUE(member.Int(doc, "n", n));
    EXPECT_EQ(n, 5);
}

TEST(JsonReader, UnreadMembersArePointedOutInWholeDocumentsOnly) {
    const Json doc = Parse(R"({"seats": 2, "seatz": 3, "inner": {"a": 1, "b": 2}})");
    LogCapture log;
    JsonReader r(JsonPolicy::WholeDocument, "f");
    int v = 0;
    // Asking for a member marks it as read, so seats is not warned about later. The next call asks
    // for one that isn't there, which logs the single error counted below.
    r.Int(doc, "seats", v);
    r.Int(doc, "missing", v);
    const Json* inner = r.Object(doc, "inner");
    ASSERT_NE(inner, nullptr);
    // The nested object is checked through its own reader, so b is reported under inner, while the
    // outer check sees inner itself as read.
    JsonReader in = r.At("inner");
    in.Int(*inner, "a", v);
    in.WarnUnread(*inner);
    r.WarnUnread(doc);
    EXPECT_TRUE(log.HasAt(engine::LogLevel::Warning, "f: inner: unknown member \"b\" is ignored"));
    EXPECT_TRUE(log.HasAt(engine::LogLevel::Warning, "f: document: unknown member \"seatz\" is ignored"));
    EXPECT_EQ(log.Lines().size(), 3u);   // the two above and the missing member's error
    // Warnings are not faults; only the missing member counts.
    EXPECT_EQ(r.faults(), 1);

    log.Clear();
    JsonReader save(JsonPolicy::MemberByMember, "save");
    save.Int(doc, "seats", v);
    // seatz and inner are unread here too, but this policy says nothing about them.
    save.WarnUnread(doc);
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
