/*
 * Checks how JsonParse and JsonDump turn text into a Json tree and back, and how they answer bad
 * input. The first tests cover member order, indentation, broken UTF-8 and the kinds of value,
 * with the library's own Json::parse as the reference. The later ones push text up to a limit and
 * one step past it, where it must be refused. A refusal is an empty optional plus a message in the
 * optional error argument, not an exception.
 */
#include "engine/storage/Json.h"
#include "support/HostileJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Json;
using engine::JsonDump;
using engine::JsonLimits;
using engine::JsonParse;
using testing_support::DeepArrays;
using testing_support::DeepObjects;
using testing_support::ManyMembers;

TEST(JsonStorage, KeepsMemberOrderWithFourSpaceIndent) {
    Json record;
    record["zeta"] = 1;
    record["alpha"] = Json::array({true, nullptr});
    record["mid"]["inner"] = "x";
    EXPECT_EQ(JsonDump(record),
              "{\n"
              "    \"zeta\": 1,\n"
              "    \"alpha\": [\n"
              "        true,\n"
              "        null\n"
              "    ],\n"
              "    \"mid\": {\n"
              "        \"inner\": \"x\"\n"
              "    }\n"
              "}");

    // Any whitespace reads back, in the file's order.
    std::string error = "stale";
    // The error string starts out as "stale" to show that a successful parse clears it.
    auto parsed = JsonParse("{\"b\":1,\t\"a\" :\n[ 2 ,3 ]}", &error);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(parsed->dump(), "{\"b\":1,\"a\":[2,3]}");
    EXPECT_EQ(JsonParse(JsonDump(record)), record);
}

TEST(JsonStorage, BadTextGivesNulloptAndWhere) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{\"a\": 1,", "line 1, column 9"},
        {"{\n  \"a\": 1,\n  \"b\": ]\n}", "line 3, column 8"},
        {"[1, 2] trailing", "line 1, column"},
        {"\"\xff\"", "line 1, column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(JsonParse(c.text, &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        // The library's own exception text carries this prefix, so its absence shows that the
        // message was reworded for the reader.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_FALSE(JsonParse(c.text));   // no error out: still no throw
    }
}

TEST(JsonStorage, DumpReplacesBrokenUtf8InsteadOfThrowing) {
    // The byte 0xff cannot occur in UTF-8. The dump puts U+FFFD in its place, which is the bytes
    // ef bf bd, and the result parses again.
    Json value = {{"name", std::string("Bo\xff")}};
    std::string text;
    ASSERT_NO_THROW(text = JsonDump(value));
    EXPECT_NE(text.find("Bo\xef\xbf\xbd"), std::string::npos) << text;
    EXPECT_TRUE(JsonParse(text));
}

// The parse builds its own tree, so it must read every kind of value exactly as the library does.
TEST(JsonStorage, ReadsEveryKindOfValueAsTheLibraryDoes) {
    // The big value is 2^64 - 1, which does not fit a signed 64-bit integer and would lose digits
    // in a double.
    const char* text = R"({"int": -7, "big": 18446744073709551615, "real": 2.5e-3, "t": true, "f": false,
        "n": null, "s": "caf\u00e9 \"q\"", "empty": {}, "list": [], "mixed": [1, [2, {"x": [3]}], "y"],
        "obj": {"z": 1, "a": {"m": [null]}}})";
    auto parsed = JsonParse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, Json::parse(text));
    EXPECT_EQ(parsed->dump(), Json::parse(text).dump()); // the same member order too
    EXPECT_TRUE(parsed->at("big").is_number_unsigned());
    EXPECT_EQ(JsonParse("42"), Json(42));
    EXPECT_EQ(JsonParse(" \"top\" "), Json("top"));
}

std::string Repeated(const std::string& part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

TEST(JsonStorage, DepthMembersValuesAndKeysAreBoundedWhereTheyCrossTheLine) {
    constexpr std::size_t depth = JsonLimits::kMaxDepth, members = JsonLimits::kMaxMembers;
    struct Case {
        std::string name;
        std::string text;
        std::string refusal; // empty: the document is read
    };
    const Case cases[] = {
        {"arrays at the limit", DeepArrays(depth), ""},
        {"arrays one past", DeepArrays(depth + 1), "nested deeper than 64 levels at line 1, column "},
        {"objects at the limit", DeepObjects(depth), ""},
        {"objects one past", DeepObjects(depth + 1), "nested deeper than 64 levels at line 1, column "},
        // The 120 KB document that took the process down.
        {"sixty thousand deep", DeepArrays(60000), "nested deeper than 64 levels"},
        {"bare nesting, exact place", std::string(depth + 1, '['),
         "nested deeper than 64 levels at line 1, column 65"},
        {"members at the limit", ManyMembers(members), ""},
        {"members one past", ManyMembers(members + 1),
         "more than 10000 members in one object at line 1, column "},
        {"a key given twice", "{\"a\": 1,\n \"b\": 2,\n \"a\": 3}",
         "duplicate key \"a\" at line 3, column 4"},
        {"the same key escaped", R"({"a": 1, "\u0061": 2})", "duplicate key \"a\""},
        {"twice in a wide object", ManyMembers(100).insert(1, "\"k99\": 0, "), "duplicate key \"k99\""},
        {"twice in a nested object", R"({"x": [{"p": 1, "p": 2}]})", "duplicate key \"p\""},
        {"a long key is cut", "{\"" + std::string(500, 'k') + "\": 1, \"" + std::string(500, 'k') + "\": 2}",
         "duplicate key \"" + std::string(40, 'k') + "...\""},
        {"one key in sibling objects", R"([{"a": 1}, {"a": 2}, {"b": {"a": 3}}])", ""},
        // The list itself is a value too.
        {"values at the limit", "[0" + Repeated(",0", JsonLimits::kMaxValues - 2) + "]", ""},
        {"values one past", "[0" + Repeated(",0", JsonLimits::kMaxValues - 1) + "]",
         "more than 1000000 values in the document at line 1, column "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<Json> parsed;
        ASSERT_NO_THROW(parsed = JsonParse(c.text, &error));
        if (c.refusal.empty()) {
            EXPECT_TRUE(parsed) << error;
            continue;
        }
        EXPECT_FALSE(parsed);
        // Only the start is compared, which lets a case leave out the column number where its
        // exact value does not matter.
        EXPECT_EQ(error.substr(0, c.refusal.size()), c.refusal) << error;
    }

    // What the limits let through is whole, in the text's order.
    auto wide = JsonParse(ManyMembers(members));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), members);
    EXPECT_EQ(wide->begin().key(), "k0");
    EXPECT_EQ(wide->at("k9999"), 9999);
    EXPECT_EQ(*wide, Json::parse(ManyMembers(members)));
}

TEST(JsonStorage, AReaderMayTightenTheLimits) {
    JsonLimits limits;
    limits.maxDepth = 8;
    limits.maxMembers = 3;
    std::string error;
    EXPECT_TRUE(JsonParse(DeepObjects(8), &error, limits)) << error;
    EXPECT_FALSE(JsonParse(DeepObjects(9), &error, limits));
    EXPECT_NE(error.find("nested deeper than 8 levels"), std::string::npos) << error;
    EXPECT_TRUE(JsonParse(ManyMembers(3), &error, limits)) << error;
    EXPECT_FALSE(JsonParse(ManyMembers(4), &error, limits));
    EXPECT_NE(error.find("more than 3 members"), std::string::npos) << error;
    limits.maxValues = 5;
    // Lists count as values: the outer list, 1, the inner list, 2 and 3 make 5. The next text has
    // one more number in the inner list and so makes 6.
    EXPECT_TRUE(JsonParse("[1, [2], 3]", &error, limits)) << error;
    EXPECT_FALSE(JsonParse("[1, [2, 3], 4]", &error, limits));
    EXPECT_NE(error.find("more than 5 values"), std::string::npos) << error;
}

} // namespace
