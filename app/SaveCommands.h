#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

// `busrun save show|export FILE|import FILE`. Each assumes a running engine (its data folder is
// the one acted on) and loads progress first, as the game does at start. Return 0 on success,
// 2 on a bad file or a failed write (one message on err, nothing stored is changed).
int SaveShow(std::ostream& out, std::ostream& err);
int SaveExport(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
int SaveImport(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

} // namespace app
