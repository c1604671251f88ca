#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Saved records keep their members in declaration order, so diffs of the save file stay readable.
using Json = nlohmann::ordered_json;

// What a parse accepts before it builds anything. Dumps, copies and comparisons of a tree walk it
// recursively, so the depth stays far below what the stack can take; every value is a node of
// the tree, so their count bounds its memory and the time it takes to build. The defaults are far
// above what any of our documents needs.
struct JsonLimits {
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxMembers = 10000; // per object
    static constexpr std::size_t kMaxValues = 1000000; // in the whole document, containers too
    int maxDepth = kMaxDepth;
    std::size_t maxMembers = kMaxMembers;
    std::size_t maxValues = kMaxValues;
};

// Pretty print with a 4-space indent. Invalid UTF-8 in strings is replaced, never thrown.
std::string JsonDump(const Json& value);

// Parses a whole document. Never throws: on bad text returns nullopt and, when `error` is given,
// a message with the line and column of the fault. A document nested deeper, with an object
// wider or with more values than `limits`, or with a key given twice in one object, is refused
// where it first does so, before the rest is built.
std::optional<Json> JsonParse(std::string_view text, std::string* error = nullptr,
                              const JsonLimits& limits = {});

// A parser's exception as the messages show it: where and what, without the library's tag.
std::string JsonErrorText(const std::exception& e);

} // namespace engine
