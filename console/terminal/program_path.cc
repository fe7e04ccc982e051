/*
 * Looks a program up by building one candidate path per folder and returning the first that is an
 * executable regular file. The other two functions find the folder to search first and mark
 * descriptors for closing at the exec.
 */
#include "console/terminal/program_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace console::terminal {
namespace {

// 0 when `path` is an executable regular file, else the errno to report.
int tryPath(const std::string& path) {
  struct stat info {};
  // A folder can pass the X_OK check too, so the file type is tested first; any stat failure
  // counts as not found.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ENOENT;
  return ::access(path.c_str(), X_OK) == 0 ? 0 : EACCES;
}

}  // namespace

std::string findProgram(const std::string& name, const std::string& own, const std::string& path,
                        int& error) {
  error = ENOENT;
  auto tryFolder = [&](std::string_view folder) -> std::string {
    std::string candidate = folder.empty() ? "./" + name : std::string(folder) + "/" + name;
    int result = tryPath(candidate);
    if (result == 0) return candidate;
    // EACCES sticks: a later folder without the file does not turn it back into ENOENT.
    if (result == EACCES) error = EACCES;
    return "";
  };
  if (name.empty() || name.find('/') != std::string::npos) return "";
  if (!own.empty()) {
    if (std::string found = tryFolder(own); !found.empty()) return found;
  }
  std::string_view rest = path;
  // "a::b" yields a, the current directory, then b. The test for the last entry comes after the
  // try, so a trailing colon or an empty path still yields one empty entry.
  for (;;) {
    std::size_t colon = rest.find(':');
    if (std::string found = tryFolder(rest.substr(0, colon)); !found.empty()) return found;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return "";
}

std::string ownFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string exe(buf, static_cast<std::size_t>(n));
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

void closeAllButStandardOnExec() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Kernels before 5.11: one descriptor at a time, as listed by the kernel.
  DIR* folder = ::opendir("/proc/self/fd");
  if (!folder) {
    for (int fd = 3; fd < 1024; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    int fd = std::atoi(entry->d_name);
    // atoi turns "." and ".." into 0, which this skips along with the standard three; the
    // listing's own descriptor goes away with closedir.
    if (fd > 2 && fd != ::dirfd(folder)) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  ::closedir(folder);
}

}  // namespace console::terminal
