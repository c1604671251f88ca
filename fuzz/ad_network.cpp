// The ad network document: never a crash, and what it accepts is a network the game can run on:
// every value within its bounds, every full-screen show ending, every unit name well formed.
#include "FuzzCheck.h"

#include "engine/services/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>

using engine::AdErrorCode;
using engine::AdNetworkConfig;

namespace {

// Both ends are allowed; NaN and infinities fail.
bool InBounds(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Only character codes 33 to 126 pass, so spaces, control characters and the bytes of non-ASCII
// UTF-8 text all fail, whether char is signed or not.
bool WellFormedUnit(const std::string& unit) {
    return !unit.empty() && unit.size() <= AdNetworkConfig::kMaxUnitLength &&
           std::all_of(unit.begin(), unit.end(), [](char c) { return c > ' ' && c < 127; });
}

bool LoadError(AdErrorCode code) { return code != AdErrorCode::None && engine::InfoOf(code).load; }

} // namespace

// A refused document is a valid outcome and ends the run early; the rules below bind only what
// Parse accepts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const std::optional<AdNetworkConfig> config = AdNetworkConfig::Parse(text, "fuzz input");
    if (!config) return 0;

    FUZZ_CHECK(text.size() <= AdNetworkConfig::kMaxDocumentBytes);
    // Parsed again as plain JSON, because the nesting depth can only be measured on the document
    // tree, not on the finished config.
    const std::optional<engine::Json> doc = engine::JsonParse(text);
    FUZZ_CHECK(doc && doc->is_object());
    FUZZ_CHECK(fuzz::Depth(*doc) <= AdNetworkConfig::kMaxDepth);

    const double maxSeconds = AdNetworkConfig::kMaxSeconds;
    FUZZ_CHECK(InBounds(config->rewardedCountdownSeconds, 0, maxSeconds));
    FUZZ_CHECK(InBounds(config->reward.amount, 0, 1000000));
    FUZZ_CHECK(config->units.size() <= AdNetworkConfig::kMaxUnits);
    for (const std::string& unit : config->units) FUZZ_CHECK(WellFormedUnit(unit));
    FUZZ_CHECK(config->unitFailures.size() <= AdNetworkConfig::kMaxUnits);
    // Listing a unit here means its load fails, so None is rejected, while failWith below may be
    // None.
    for (const auto& [unit, code] : config->unitFailures) FUZZ_CHECK(WellFormedUnit(unit) && LoadError(code));

    for (const engine::AdFormatInfo& info : engine::AdFormats()) {
        const engine::AdFormatSettings& f = (*config)[info.format];
        FUZZ_CHECK(InBounds(f.latencySeconds, 0, maxSeconds));
        FUZZ_CHECK(InBounds(f.fillRate, 0, 1));
        FUZZ_CHECK(f.failWith == AdErrorCode::None || LoadError(f.failWith));
        // A format that is not full screen must carry no show script, and skips the checks that
        // demand one.
        if (!info.fullScreen) {
            FUZZ_CHECK(f.headlessShow.empty());
            continue;
        }
        FUZZ_CHECK(!f.headlessShow.empty() && f.headlessShow.size() <= AdNetworkConfig::kMaxScriptSteps);
        // One Closed or FailedToShow step anywhere in the script is enough; it need not be the
        // last. A script with neither would break the rule that a show ends.
        bool ends = false;
        for (const engine::AdShowStep& step : f.headlessShow) {
            FUZZ_CHECK(InBounds(step.seconds, 0, maxSeconds));
            ends = ends || step.kind == engine::AdShowEventKind::Closed ||
                   step.kind == engine::AdShowEventKind::FailedToShow;
        }
        FUZZ_CHECK(ends);
    }
    return 0;
}
