/*
 * Makes the server's work folder, puts it back if it disappears, and clears out those left by
 * servers that have gone. The link between these is the owner file: writeOwner records a process
 * id and start time, and removeAbandonedWorkFolders builds the same record afresh from /proc and
 * compares the two. A folder is kept when the records match and the process is still a drill-web.
 */
#include "web/server/work_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace drillweb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnerFile = "owner";
constexpr const char* kPrefix = "drill-web.";

// Field 22 of /proc/PID/stat: when the process started.
std::string startTime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching from the end copes with a name that itself contains ")". The text after ") " begins
  // at field 3, which is why the count below starts there.
  std::size_t close = stat.rfind(')');  // the command name may hold anything
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n) {
    if (n == 22) return field;
  }
  return {};
}

// True when `pid` is running and is a drill-web.
bool isDrillWeb(pid_t pid) {
  std::error_code ec;
  // The link may be unreadable, for example for another user's process; the name in comm is then
  // used instead.
  fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (!ec) return exe.filename() == "drill-web";
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name == "drill-web";
}

bool writeOwner(const fs::path& root, std::string& error) {
  std::string record = ownerRecord(getpid()) + "\n";
  // O_NOFOLLOW makes the open fail if "owner" is a symbolic link, instead of writing to the file
  // it points at.
  int fd = open((root / kOwnerFile).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                0644);
  if (fd < 0 || write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
    error = std::string("cannot write its owner file: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

std::string ownerRecord(pid_t pid) {
  std::string start = startTime(pid);
  return start.empty() ? std::string() : std::to_string(pid) + " " + start;
}

bool makeWorkFolder(const fs::path& parent, fs::path& made, std::string& error) {
  std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
  // pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = "cannot make a folder for the sessions in " + pattern + ": " + std::strerror(errno);
    return false;
  }
  made = name.data();
  if (!writeOwner(made, error)) {
    rmdir(made.c_str());
    error = made.string() + ": " + error;
    return false;
  }
  return true;
}

bool keepWorkFolder(const fs::path& root, std::string& error) {
  struct stat info {};
  // lstat does not follow links, so a link to a folder is reported as not a folder. An existing
  // folder is accepted as it is, without looking at its owner file.
  if (lstat(root.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    error = root.string() + " is there but is not a folder";
    return false;
  }
  if (mkdir(root.c_str(), 0700) != 0) {
    error = "cannot make " + root.string() + " again: " + std::strerror(errno);
    return false;
  }
  return writeOwner(root, error);
}

int removeAbandonedWorkFolders(const fs::path& parent,
                               const std::function<void(const std::string&)>& log) {
  int removed = 0;
  std::error_code ec;
  // If `parent` cannot be opened, `ec` is set and the loop has no entries, so the result is 0.
  for (const fs::directory_entry& entry : fs::directory_iterator(parent, ec)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
      continue;  // a link, a file, or another user's
    }
    std::ifstream owner(entry.path() / kOwnerFile);
    long pid = 0;
    std::string start;
    // This also spares a folder whose server has made it but not yet written its owner file.
    if (!(owner >> pid >> start) || pid <= 0) continue;  // no owner file: not ours to judge
    std::string now = ownerRecord(static_cast<pid_t>(pid));
    // If the process is gone, `now` is empty and cannot match. If its id was reused, the start
    // differs: "812 5000" on file against "812 9000" now.
    bool same = now == std::to_string(pid) + " " + start;
    if (same && isDrillWeb(static_cast<pid_t>(pid))) continue;  // its server still runs
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);  // links inside are removed, never followed
    if (removeError) {
      log("cannot remove " + entry.path().string() + ", left by drill-web " + std::to_string(pid) +
          ": " + removeError.message());
    } else {
      ++removed;
      log("removed " + entry.path().string() + ", left by drill-web " + std::to_string(pid) +
          ", which is no longer running");
    }
  }
  return removed;
}

}  // namespace drillweb
