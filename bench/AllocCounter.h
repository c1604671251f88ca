#pragma once

#include <cstdint>

namespace bench {

// Heap allocations made by the whole program so far (every form of operator new counts).
std::uint64_t AllocationCount();

} // namespace bench
