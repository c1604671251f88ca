/*
 * Names the one saved member of an environment's lock.
 */
#include "game/core/Status.h"

namespace game {

std::span<const engine::JsonField<Status>> Status::Fields() {
    static const engine::JsonField<Status> fields[] = {{"locked", &Status::locked}};
    return fields;
}

} // namespace game
