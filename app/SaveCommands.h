#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

// `busrun save show|export FILE|import FILE|backups|restore NAME`. Each assumes a running engine
// (its data folder is the one acted on) and loads progress first, as the game does at start.
// Return 0 on success, 2 on a bad file or a failed write (one message on err, nothing stored is
// changed).
int SaveShow(std::ostream& out, std::ostream& err);
// FILE "-" or /dev/stdout: the record goes to `out` and the note to `err`.
int SaveExport(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
// FILE "-" reads standard input; a pipe is read up to the size limit.
int SaveImport(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
// Lists the kept backups: name, when set aside, size, whether it reads as progress.
int SaveBackups(std::ostream& out, std::ostream& err);
// Makes a backup the progress, checked as an import is; the progress replaced becomes a backup.
int SaveRestore(const std::string& name, std::ostream& out, std::ostream& err);

} // namespace app
