/*
 * Keeps a list of named textures, searched in order; publishing fills a slot and withdrawing
 * empties it without removing it.
 */
#include "engine/render/RenderTextures.h"

#include "engine/core/EngineState.h"

#include <string>
#include <vector>

namespace engine {

namespace {

struct Entry {
    std::string name;
    RenderTexture texture;   // id 0: withdrawn
};

// What the running engine's renderer has drawn; a new engine starts with nothing listed.
EngineState<std::vector<Entry>> g_entries;

std::vector<Entry>& Entries() { return *g_entries; }

Entry* Slot(std::string_view name) {
    for (Entry& e : Entries())
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace

void RenderTextures::Publish(std::string_view name, const RenderTexture& texture) {
    if (name.empty()) return;
    if (Entry* e = Slot(name)) e->texture = texture;
    else Entries().push_back({std::string(name), texture});
}

void RenderTextures::Withdraw(std::string_view name) {
    // The entry stays with id 0, so Find misses it and the next Publish under this name reuses it.
    if (Entry* e = Slot(name)) e->texture = RenderTexture{};
}

const RenderTexture* RenderTextures::Find(std::string_view name) {
    const Entry* e = Slot(name);
    // The pointer leads into the vector: use it before the next Publish, since a new name can make
    // the vector grow and move its entries.
    return e && e->texture.id != 0 ? &e->texture : nullptr;
}

} // namespace engine
