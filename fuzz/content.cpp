// The content files: every reader takes every input (a seed of one file is a near miss for the
// others), never crashes, and what it accepts keeps the rules the game relies on.
#include "FuzzCheck.h"

#include "scenes/ContentData.h"

#include <set>
#include <string>

using scenes::ContentData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const auto isJson = [&] { return engine::JsonParse(text).has_value(); };

    if (auto vehicles = ContentData::ParseVehicles(text, "vehicles")) {
        FUZZ_CHECK(isJson());
        FUZZ_CHECK(!vehicles->empty() && vehicles->size() <= 64);
        FUZZ_CHECK(!vehicles->front().isLocked);
        std::set<std::string> ids;
        for (const scenes::VehicleEntry& v : *vehicles) {
            FUZZ_CHECK(v.id.empty() || ids.insert(v.id).second);
            FUZZ_CHECK(v.paintTextures.size() <= 16);
            // Every locked bus can be bought, by coins or by videos.
            const bool forCoins = v.unlockType == scenes::VehicleEntry::UnlockType::withCoins;
            FUZZ_CHECK(!forCoins || v.unlockCoins >= 1);
            FUZZ_CHECK(!v.isLocked || forCoins || v.videosToUnlock >= 1);
        }
        FUZZ_CHECK(ContentData::ParseVehicles(text, "vehicles again") == vehicles);
    }
    if (auto levels = ContentData::ParseLevels(text, "levels")) {
        FUZZ_CHECK(isJson());
        FUZZ_CHECK(!levels->empty() && levels->size() <= 200);
    }
    if (auto environments = ContentData::ParseEnvironments(text, "environments")) {
        FUZZ_CHECK(isJson());
        FUZZ_CHECK(environments->size() == static_cast<std::size_t>(ContentData::kEnvironmentCount));
    }
    if (auto rewards = ContentData::ParseDailyRewards(text, "daily rewards")) {
        FUZZ_CHECK(isJson());
        FUZZ_CHECK(rewards->size() == static_cast<std::size_t>(ContentData::kDailyRewardDays));
        for (const auto& r : *rewards) FUZZ_CHECK(r.amount >= 0 && r.amount <= 1000000);
        FUZZ_CHECK(rewards->back().amount >= 1);
    }
    if (auto pickup = ContentData::ParsePickupLevels(text, "pick-up levels")) {
        FUZZ_CHECK(isJson());
        FUZZ_CHECK(!pickup->empty() && pickup->size() <= 50);
        for (const scenes::PickupLevelEntry& level : *pickup) {
            // The mode counts half the stops as drops: a level is only playable with them in pairs.
            FUZZ_CHECK(level.stops.size() >= 2 && level.stops.size() % 2 == 0);
            FUZZ_CHECK(level.route.size() >= 4 && level.route.size() <= 64);
            FUZZ_CHECK(level.waypoints.size() >= 2 && level.waypoints.size() <= 400);
        }
    }
    return 0;
}
