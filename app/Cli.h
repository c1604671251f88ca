#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

// The command line of busrun; returns the process exit status (2 for bad usage or bad input).
int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

// Why files could not be made in `folder`, checked before a command writes anything; empty when
// they can. Folders still missing count as makeable when the nearest one there takes new files.
// Nothing is left behind.
std::string FolderProblem(const std::filesystem::path& folder);

} // namespace app
