// One session's private side on the machine: a folder that links every content
// file of the courseware, a pseudo-terminal of 80 x 25, and LOBBY started on it
// with exec (no shell) as the leader of a session and process group of its own,
// under resource limits, with a clean environment.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace drillweb {

// Whether `name` is a content file the drills open (the build's list of them,
// made from the programs' tables).
bool isContentFileName(std::string_view name);

struct ChildPlan {
  std::filesystem::path programs;    // folder holding LOBBY and the drills (the PATH)
  std::filesystem::path courseware;  // content files to link
  std::filesystem::path fillFrom;    // content files to link where `courseware`
                                     // has none of the name (empty: none)
  std::filesystem::path workRoot;    // parent of the session folders
  long maxProcesses = 0;             // RLIMIT_NPROC (counts the user's processes)
};

struct Child {
  pid_t pid = -1;                   // also the process group and session id
  int master = -1;                  // pseudo-terminal master, non-blocking, close-on-exec
  std::filesystem::path folder;     // the session's folder
  std::vector<std::string> linked;  // the names linked in it: removed by name, no descriptor
};

// Makes the folder and starts LOBBY, in the time zone `zone` (an IANA name
// already checked; empty: the server's own); false with `error` set (and
// nothing left behind) when any step fails. `exhausted` then says whether the
// system ran out of what a session needs (pseudo-terminals, descriptors,
// processes), which is a full server rather than a fault.
bool startChild(const ChildPlan& plan, const std::string& zone, Child& child, std::string& error,
                bool& exhausted);

// Removes a session's folder and everything in it (links are removed, never
// followed): the links and SWITCH by name, which needs no descriptor when the
// server is short of them; only a folder holding something else besides (a
// drill's temporary file, left when it was killed) is listed. Empty, or what
// went wrong; the folder is forgotten either way.
std::string removeFolder(Child& child);

}  // namespace drillweb
