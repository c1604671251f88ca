#pragma once

#include "app/SimCommand.h"

#include <iosfwd>

namespace app {

// `busrun sim --mode 3`: one pick-up level (options.level, zero-based) played headless by the
// PickupAutopilot, and its report: stops served, passengers carried, crashes, coins, ending.
// The options have been checked.
int RunPickupSim(const SimOptions& options, std::ostream& out, std::ostream& err);

} // namespace app
