#pragma once

#include <cstdint>

namespace bench {

// Calls of malloc, calloc and realloc made by the whole program so far: what operator new
// asks for and what C and third-party code (Bullet's allocator) asks for directly.
std::uint64_t MallocCount();

} // namespace bench
