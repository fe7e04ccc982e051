// Files of the real file system as ByteSources: opened without ever blocking
// (a FIFO or a device is refused, never waited on) and read in chunks, so a
// file of any size costs a fixed amount of memory.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace console {

// Opens the regular file `path` for reading; on failure returns null and sets
// `error` ("No such file or directory", "not a regular file", ...).
std::unique_ptr<ByteSource> openPosixFile(const std::string& path, std::string& error);

}  // namespace console
