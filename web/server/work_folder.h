// The server's own folder for its sessions' folders, $TMPDIR/drill-web.XXXXXX.
// It holds a file "owner" naming the server that made it (its process id and
// the time the process started), so that a server that comes later can tell
// the folders of servers that are gone (killed, say) and remove them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace drillweb {

// What "owner" says of the running process: "PID START", START the process's
// start time in clock ticks since boot (so a process id used again is told
// apart). Empty when /proc cannot say.
std::string ownerRecord(pid_t pid);

// Makes a new work folder under `parent`, owned by this process; false with
// `error` set.
bool makeWorkFolder(const std::filesystem::path& parent, std::filesystem::path& made,
                    std::string& error);

// Makes `root` again, with its owner file, when it has gone (a cleaner of old
// temporary files removed it, say); true when it is there afterwards.
bool keepWorkFolder(const std::filesystem::path& root, std::string& error);

// Removes the work folders under `parent` that servers no longer running
// left: folders of this user, named drill-web.*, whose owner file names a
// process that is gone or is no drill-web. Folders without an owner file, of
// other users, or of a server still running are left alone. Says what it did
// and what failed through `log`; returns how many it removed.
int removeAbandonedWorkFolders(const std::filesystem::path& parent,
                               const std::function<void(const std::string&)>& log);

}  // namespace drillweb
