// Reading a whole file the tool works on (a courseware source, a content file
// to preview) with the programs' own file access: only regular files are
// opened, never waited on, and a file larger than the tool will hold is refused
// before it is read in full.
#pragma once

#include <cstddef>
#include <string>

namespace drillkit {

// Larger than any courseware source or content file; the programs show at most
// a few kilobytes of either.
inline constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// The bytes of the regular file `path`, at most `limit` of them. False with
// `error` set ("No such file or directory", "is a directory", "not a regular
// file", "larger than 16 MiB: not a courseware file") otherwise.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t limit = kMaxFileBytes);

}  // namespace drillkit
