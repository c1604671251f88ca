#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// Documents shaped to break a parser. The nesting is followed by another member because growing
// the object that holds a deep tree is what used to copy it, recursively, off the stack.

// {"deep": [[...]], "next": 1}, `depth` levels in all, the outer object counted.
inline std::string DeepArrays(std::size_t depth) {
    return "{\"deep\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ", \"next\": 1}";
}

// {"a": {"a": ... {} ...}, "next": 1}, `depth` levels in all.
inline std::string DeepObjects(std::size_t depth) {
    if (depth < 2) return "{\"next\": 1}";
    std::string text;
    text.reserve(depth * 7 + 16);
    for (std::size_t i = 1; i < depth; ++i) text += "{\"a\": ";
    text += "{}";
    text.append(depth - 2, '}');
    return text + ", \"next\": 1}";
}

// {"k0": 0, "k1": 1, ...} with `count` members.
inline std::string ManyMembers(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

} // namespace testing_support
