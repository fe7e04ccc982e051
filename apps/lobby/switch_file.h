// Writing the hand-off file the drills read at start: the whole new contents go
// into a temporary file beside it, reach the disk, and only then replace the
// old file by rename, so a failure at any point leaves the old file or the new
// one, never part of a file.
#pragma once

#include <string>

namespace lobby {

// Replaces the file at `path` by `contents`. On failure returns false, sets
// `error` to the reason and leaves no temporary file behind.
bool replaceFile(const std::string& path, const std::string& contents, std::string& error);

}  // namespace lobby
