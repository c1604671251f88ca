#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Json;
using engine::JsonDump;
using engine::JsonParse;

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
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_FALSE(JsonParse(c.text));   // no error out: still no throw
    }
}

TEST(JsonStorage, DumpReplacesBrokenUtf8InsteadOfThrowing) {
    Json value = {{"name", std::string("Bo\xff")}};
    std::string text;
    ASSERT_NO_THROW(text = JsonDump(value));
    EXPECT_NE(text.find("Bo\xef\xbf\xbd"), std::string::npos) << text;
    EXPECT_TRUE(JsonParse(text));
}

} // namespace
