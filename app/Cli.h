#pragma once

#include <iosfwd>

namespace app {

// The command line of busrun; returns the process exit status (2 for bad usage or bad input).
int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace app
