/*
 * Replaces a file by writing a hidden temporary beside it, syncing that, and renaming it over the
 * target. replaceFile first sweeps the folder, using the process id in each temporary's name to
 * spare those whose writer still runs. Both the sweep and the write rely on the same name pattern,
 * so temporaryFileFor and writerOf must change together.
 */
#include "console/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp.";

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The process id of temporary file `name` (".NAME.tmp.PID"), or 0 when the
// name is not of that form.
long writerOf(std::string_view name) {
  std::size_t mark = name.rfind(kTemporaryMark);
  // The mark must leave room for a dot and at least one character: ".A.tmp.42" has it at 2 and
  // yields 42, while ".tmp.42" has it at 0 and yields 0.
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return 0;
  std::string_view digits = name.substr(mark + kTemporaryMark.size());
  // Nine digits at most keep the value within a 32-bit pid_t.
  if (digits.empty() || digits.size() > 9) return 0;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool running(long pid) {
  // Signal 0 delivers nothing and only probes; EPERM means the process exists but belongs to
  // another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string temporaryFileFor(const std::string& path, long pid) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + std::string(kTemporaryMark) + std::to_string(pid);
}

void removeStaleTemporaries(const std::string& folder) {
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  long self = static_cast<long>(::getpid());
  while (const dirent* entry = ::readdir(dir)) {
    long pid = writerOf(entry->d_name);
    // Zero must be skipped before the probe, since kill would take it as the caller's own process
    // group.
    if (pid == 0 || pid == self || running(pid)) continue;
    struct stat info {};
    if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

bool replaceFile(const std::string& path, std::string_view contents, std::string& error) {
  std::string folder = folderOf(path);
  removeStaleTemporaries(folder);
  std::string temp = temporaryFileFor(path, static_cast<long>(::getpid()));
  ::unlink(temp.c_str());  // a stray of an earlier process that had this id
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // fchmod sets the mode regardless of the umask, and fsync must precede the rename so the new
  // name never points at unwritten data.
  bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, contents, ::write) && ::fsync(fd) == 0;
  // Kept now because close and unlink may overwrite errno.
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = std::strerror(saved);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool writeAll(int fd, std::string_view contents, WriteCall write) {
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace console
