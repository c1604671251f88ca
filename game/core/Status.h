#pragma once

#include "engine/storage/JsonReader.h"

#include <span>

namespace game {

// The lock of one environment in the saved progress.
struct Status {
    bool locked = true;

    // The saved members, in the saved order.
    static std::span<const engine::JsonField<Status>> Fields();

    bool operator==(const Status&) const = default;
};

} // namespace game
