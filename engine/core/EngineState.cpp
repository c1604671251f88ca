#include "engine/core/EngineState.h"

namespace engine {

namespace {
// Constant-initialised, so slots may register from any translation unit's static start-up.
EngineStateSlot* g_first = nullptr;
} // namespace

EngineStateSlot::EngineStateSlot() : next_(g_first) { g_first = this; }

void EngineStateSlot::RebuildAll() {
    for (EngineStateSlot* s = g_first; s; s = s->next_) s->Rebuild();
}

int EngineStateSlot::Count() {
    int n = 0;
    for (const EngineStateSlot* s = g_first; s; s = s->next_) ++n;
    return n;
}

} // namespace engine
