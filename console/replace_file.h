// Replacing a whole file so that a reader, or a crash at any moment, sees the
// old file or the new one and never part of one: the new contents go into a
// temporary file beside the old, reach the disk, and then take its place by
// rename. Used by LOBBY for SWITCH and by drillkit for the content files.
//
// The temporary file is ".NAME.tmp.PID" in the same folder (PID the writing
// process), mode 0644. A writer that is killed between creating and renaming
// it leaves it behind; every later replacement in that folder removes such
// files whose process is no longer running, so strays last only until the
// next write, and being hidden and never named like a file the programs open,
// they are harmless meanwhile.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Replaces the file at `path` by `contents`. On failure returns false, sets
// `error` to the reason and leaves no temporary file behind.
bool replaceFile(const std::string& path, std::string_view contents, std::string& error);

// The temporary file name replaceFile uses for `path` in process `pid`.
std::string temporaryFileFor(const std::string& path, long pid);

// Writes all of `contents` to `fd` with `write` (::write outside the tests),
// again after an interruption. False with errno set on failure; a write that
// takes no byte at all sets EIO, so a caller never reports a stale errno.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
bool writeAll(int fd, std::string_view contents, WriteCall write);

// Removes from `folder` the temporary files of replaceFile left by processes
// that are no longer running (only regular files of this user).
void removeStaleTemporaries(const std::string& folder);

}  // namespace console
