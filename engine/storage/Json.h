#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Saved records keep their members in declaration order, so diffs of the save file stay readable.
using Json = nlohmann::ordered_json;

// Pretty print with a 4-space indent. Invalid UTF-8 in strings is replaced, never thrown.
std::string JsonDump(const Json& value);

// Parses a whole document. Never throws: on bad text returns nullopt and, when `error` is given,
// a message with the line and column of the fault.
std::optional<Json> JsonParse(std::string_view text, std::string* error = nullptr);

// A parser's exception as the messages show it: where and what, without the library's tag.
std::string JsonErrorText(const std::exception& e);

} // namespace engine
