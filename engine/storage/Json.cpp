#include "engine/storage/Json.h"

#include <exception>

namespace engine {

std::string JsonDump(const Json& value) {
    // A player name with broken bytes must not take the save down with it.
    return value.dump(4, ' ', false, Json::error_handler_t::replace);
}

std::string JsonErrorText(const std::exception& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest already says where
    // and what.
    std::string message = e.what();
    if (auto close = message.find("] "); message.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        message.erase(0, close + 2);
    return message;
}

std::optional<Json> JsonParse(std::string_view text, std::string* error) {
    if (error) error->clear();
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        if (error) *error = JsonErrorText(e);
    } catch (const std::exception& e) {
        if (error) *error = std::string("could not parse JSON: ") + e.what();
    }
    return std::nullopt;
}

} // namespace engine
