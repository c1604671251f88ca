#pragma once

#include "engine/core/Log.h"
#include "engine/storage/Json.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// A rule of the reader that the input broke: printed and aborted, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #cond);   \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// How deep a parsed document nests (a scalar is 0, an empty object 1), walked without recursion
// so a deep document cannot overflow the checker's own stack.
template <class JsonType>
int Depth(const JsonType& root) {
    struct Item {
        const JsonType* value;
        int depth;
    };
    std::vector<Item> todo{{&root, 0}};
    int deepest = 0;
    while (!todo.empty()) {
        Item item = todo.back();
        todo.pop_back();
        if (!item.value->is_structured()) continue;
        deepest = std::max(deepest, item.depth + 1);
        for (const JsonType& child : *item.value) todo.push_back({&child, item.depth + 1});
    }
    return deepest;
}

} // namespace fuzz
