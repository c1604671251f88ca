#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

// Reads members of saved progress into fields, one member at a time: a member of the wrong type
// leaves its field alone and is noted, so one bad value never costs the rest of the progress.
class SaveJsonReader {
public:
    using Json = nlohmann::ordered_json;

    explicit SaveJsonReader(std::vector<std::string>& problems, std::string prefix = {});

    // A reader for the members of an element, naming problems as "Players[2].isLocked".
    SaveJsonReader Element(std::string_view arrayName, std::size_t index) const;

    void Int(const Json& object, const char* key, int& field);
    void Float(const Json& object, const char* key, float& field);
    void Bool(const Json& object, const char* key, bool& field);
    // null stands for "none", which the game keeps as an empty string.
    void String(const Json& object, const char* key, std::string& field);
    // The member when it is an array; null when it is missing or (noted) of another type.
    const Json* Array(const Json& object, const char* key);
    // True when `value` is an object; otherwise the element is noted as malformed.
    bool ElementIsObject(const Json& value, std::string_view arrayName, std::size_t index);

    void Note(std::string_view member, std::string_view problem);

private:
    const Json* Member(const Json& object, const char* key) const;
    void WrongType(const char* key, const char* expected, const Json& found);

    std::vector<std::string>* problems_;
    std::string prefix_;
};

} // namespace game
