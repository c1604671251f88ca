/*
 * Reads the ad setting from the settings store and casts it to AdType once it matches a known
 * value.
 */
#include "game/ads/AdType.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

#include <string>

namespace game {

AdType AdTypeSetting() {
    const int stored = engine::Prefs::GetInt(kAdTypeKey, static_cast<int>(AdType::TestAds));
    // Tested before the cast, so a stored 2 never becomes an AdType without a name.
    if (stored == static_cast<int>(AdType::TestAds) || stored == static_cast<int>(AdType::LiveAds))
        return static_cast<AdType>(stored);
    engine::Log::Warning(std::string("Setting \"") + kAdTypeKey + "\" is " + std::to_string(stored) +
                         ", neither 0 (test ads) nor 1 (live ads): using test ads");
    return AdType::TestAds;
}

} // namespace game
