/*
 * Picks the first usable ad network settings and applies them once for each engine.
 * EnsureAdNetwork tries the run's own file, then FromBundle tries the content folder and last the
 * embedded text. The run's file has to be set before the first EnsureAdNetwork call, because later
 * calls return at once.
 */
#include "scenes/AdNetworkSetup.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/services/ads/AdNetwork.h"
#include "scenes/ContentData.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace scenes {

namespace {

struct Setup {
    std::string runFile;
    bool configured = false;
};
engine::EngineState<Setup> g_setup;

std::optional<engine::AdNetworkConfig> FromBundle() {
    const std::filesystem::path file = ContentData::Directory() / kAdNetworkFile;
    std::error_code ec;
    // Passing ec makes a file system error count as no file instead of throwing. A file that is
    // there but cannot be used also falls through to the embedded text.
    if (std::filesystem::is_regular_file(file, ec))
        if (auto config = engine::AdNetworkConfig::ReadFile(file.string())) return config;
    return engine::AdNetworkConfig::Parse(ContentData::EmbeddedFile(kAdNetworkFile),
                                          std::string("built-in ") + kAdNetworkFile);
}

} // namespace

void SetAdNetworkFileForRun(const std::string& file) { g_setup->runFile = file; }

void EnsureAdNetwork() {
    Setup& setup = *g_setup;
    if (setup.configured) return;
    // Set before any source is tried, so a failed attempt is not repeated, nor its warnings logged
    // again.
    setup.configured = true;
    std::optional<engine::AdNetworkConfig> config;
    if (!setup.runFile.empty()) {
        config = engine::AdNetworkConfig::ReadFile(setup.runFile);
        if (!config) engine::Log::Warning("Ad network: " + setup.runFile + " is not used; the bundled settings apply");
    }
    if (!config) config = FromBundle();
    if (!config) {
        engine::Log::Warning("Ad network: no usable settings; the network keeps its defaults");
        return;
    }
    engine::AdNetwork::Configure(*config);
    engine::Log::Info("Ad network configured from " + (setup.runFile.empty() ? std::string(kAdNetworkFile) : setup.runFile));
}

} // namespace scenes
