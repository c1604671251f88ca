#pragma once

#include <cstdint>

namespace engine::bt {

// Bullet's heap, pooled. Pairs, collision algorithms and broadphase nodes come and go all the
// time in play (cars recycled, bodies meeting and parting); from the pool those blocks are reused
// instead of going back to the C library each time, so a steady world steps without mallocs.
//
// Installed before main and for the whole process, never removed: a Bullet object may outlive
// any world, and whatever the pool handed out must come back to it. A block Bullet got before
// the pool (none, unless a static initialiser uses Bullet) goes back to the C library.
void InstallBulletPool();

// How often the pool has asked the C library for memory: slabs and blocks too big to pool.
std::uint64_t BulletPoolSystemAllocations();

} // namespace engine::bt
