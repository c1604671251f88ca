#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine::bt {

namespace {

constexpr std::uint64_t kMagic = 0x62757342756c6c74ull;   // marks the pool's own blocks
constexpr std::size_t kSmallest = 32;                      // block sizes, header included
constexpr int kClasses = 9;                                // 32 .. 8192 bytes
constexpr std::uint32_t kLarge = kClasses;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct alignas(16) Header {
    std::uint64_t magic;
    std::uint32_t sizeClass;
    std::uint32_t unused;
};
static_assert(sizeof(Header) == 16, "keeps what follows 16-byte aligned");

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    std::atomic<std::uint64_t> systemAllocations{0};
};

// Never destroyed: Bullet objects freed while the program exits still come back here.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t BlockBytes(int sizeClass) { return kSmallest << sizeClass; }

void* Allocate(std::size_t size) {
    const std::size_t total = size + sizeof(Header);
    int c = 0;
    while (c < kClasses && BlockBytes(c) < total) ++c;
    Pool& pool = ThePool();
    Header* h = nullptr;
    if (c == kClasses) {
        h = static_cast<Header*>(std::malloc(total));
        if (!h) return nullptr;
        pool.systemAllocations.fetch_add(1, std::memory_order_relaxed);
        h->sizeClass = kLarge;
    } else {
        std::lock_guard lock(pool.mutex);
        if (!pool.free[c]) {
            const std::size_t block = BlockBytes(c);
            auto* slab = static_cast<unsigned char*>(std::malloc(kSlabBytes));
            if (!slab) return nullptr;
            pool.systemAllocations.fetch_add(1, std::memory_order_relaxed);
            // Slabs stay for the process: the pool only grows to the world's peak.
            for (std::size_t at = kSlabBytes; at >= block; at -= block) {
                auto* b = reinterpret_cast<FreeBlock*>(slab + at - block);
                b->next = pool.free[c];
                pool.free[c] = b;
            }
        }
        FreeBlock* b = pool.free[c];
        pool.free[c] = b->next;
        h = reinterpret_cast<Header*>(b);
        h->sizeClass = static_cast<std::uint32_t>(c);
    }
    h->magic = kMagic;
    return h + 1;
}

void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->magic != kMagic) {
        std::free(p);   // from the C library, before the pool was installed
        return;
    }
    h->magic = 0;
    const std::uint32_t c = h->sizeClass;
    if (c >= kLarge) {
        std::free(h);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto* b = reinterpret_cast<FreeBlock*>(h);   // the link takes the header's place
    b->next = pool.free[c];
    pool.free[c] = b;
}

} // namespace

void InstallBulletPool() {
    static const bool installed = [] {
        ThePool();
        btAlignedAllocSetCustom(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

std::uint64_t BulletPoolSystemAllocations() { return ThePool().systemAllocations.load(std::memory_order_relaxed); }

namespace {
// Before main, ahead of any Bullet object the program makes.
const bool g_installedEarly = (InstallBulletPool(), true);
} // namespace

} // namespace engine::bt
