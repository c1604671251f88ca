#pragma once

#include "engine/storage/DataDirLock.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace app {

// The data folder a command acts on: the one given, else DataDir's usual place.
std::filesystem::path DataFolderFor(const std::filesystem::path& dataDir);

// The data folder's lock for a command that writes there (a game run, an import), taken before
// anything is changed and held while the command runs; the engine's store shares it. Null after
// one message on err, starting with `who`, when another process holds the folder or its
// settings store cannot be written.
std::shared_ptr<engine::DataDirLock> ClaimDataFolder(const std::filesystem::path& dataDir, const std::string& who,
                                                     std::ostream& err);

// For a command that only reads: the lock when the folder is free, so the store may be opened
// as usual; null when the store must be read without writing (`busyNote` then says why, if
// another process holds the folder).
std::shared_ptr<engine::DataDirLock> ClaimDataFolderToRead(const std::filesystem::path& dataDir,
                                                           std::string& busyNote);

} // namespace app
