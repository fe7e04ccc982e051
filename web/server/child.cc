#include "web/server/child.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "web/server/limits.h"
#include "web/server/work_folder.h"

#ifndef CLOSE_RANGE_UNSHARE
#include <linux/close_range.h>
#endif
#include <sys/syscall.h>

#include "drill/content_files.h"

namespace drillweb {
namespace fs = std::filesystem;

bool isContentFileName(std::string_view name) {
  return std::find(std::begin(drill::kContentFileNames), std::end(drill::kContentFileNames),
                   name) != std::end(drill::kContentFileNames);
}

namespace {

// Reads errno, so call it before any clean-up that could overwrite the failed call's value.
std::string reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool outOfDescriptors(const std::error_code& ec) {
  return ec.value() == EMFILE || ec.value() == ENFILE;
}

bool linkCourseware(const fs::path& courseware, const fs::path& folder,
                    std::vector<std::string>& linked, std::string& error, bool& exhausted) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(courseware, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    // Only the files the drills open are linked: anything else in the folder
    // (the build's own files, notes, a SWITCH left by playing there, which
    // would send LOBBY's write into the courseware) is not for the programs.
    if (!isContentFileName(name)) continue;
    // (A file the folder has already, from the courseware filled in here,
    // stays.)
    if (fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found) continue;
    fs::create_symlink(fs::absolute(entry.path()), folder / name, ec);
    if (!ec) linked.push_back(name);
    if (ec) {
      exhausted = outOfDescriptors(ec);
      error = "cannot link " + name + ": " + ec.message();
      return false;
    }
  }
  if (ec) {
    exhausted = outOfDescriptors(ec);
    error = "cannot read the courseware folder " + courseware.string() + ": " + ec.message();
    return false;
  }
  return true;
}

struct Limit {
  int resource;
  rlim_t value;
};

// Everything below runs in the child between fork and exec: system calls only.
[[noreturn]] void becomeLobby(const char* slavePath, const char* folder, const char* lobby,
                              char* const* env, const Limit* limits, std::size_t limitCount) {
  // The signal mask and ignored signals survive exec: without the resets LOBBY would inherit the
  // server's ignored SIGPIPE.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);

  if (setsid() < 0) _exit(126);
  int slave = open(slavePath, O_RDWR);
  if (slave < 0) _exit(126);
  ioctl(slave, TIOCSCTTY, 0);
  // No output flow control: a Ctrl-S from the page is a key, never a stop of
  // every update with no sign (the drills turn it off too, but a terminal
  // starts with it off before they run).
  struct termios modes {};
  if (tcgetattr(slave, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(slave, TCSANOW, &modes);
  }
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  syscall(SYS_close_range, 3U, ~0U, 0U);
  if (chdir(folder) < 0) _exit(126);
  for (std::size_t i = 0; i < limitCount; ++i) {
    struct rlimit r {
      limits[i].value, limits[i].value
    };
    setrlimit(limits[i].resource, &r);
  }
  char* const argv[] = {const_cast<char*>("LOBBY"), nullptr};
  execve(lobby, argv, env);
  static const char kMessage[] = "\r\ndrill-web: the drills cannot be started here.\r\n";
  ssize_t ignored = write(2, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(127);
}

}  // namespace

std::string removeFolder(Child& child) {
  if (child.folder.empty()) return {};
  std::string folder = child.folder.string();
  for (const std::string& name : child.linked) unlink((folder + "/" + name).c_str());
  unlink((folder + "/SWITCH").c_str());
  std::string error;
  if (rmdir(folder.c_str()) != 0 && errno != ENOENT) {
    if (errno == ENOTEMPTY || errno == EEXIST) {
      std::error_code ec;
      fs::remove_all(child.folder, ec);  // links inside are removed, never followed
      if (ec) error = ec.message();
    } else {
      error = std::strerror(errno);
    }
  }
  child.folder.clear();
  child.linked.clear();
  return error.empty() ? std::string() : "cannot remove " + folder + ": " + error;
}

bool startChild(const ChildPlan& plan, const std::string& zone, Child& child, std::string& error,
                bool& exhausted) {
  exhausted = false;
  // The work root goes when a cleaner of old temporary files finds it idle.
  if (!keepWorkFolder(plan.workRoot, error)) return false;
  std::string pattern = (plan.workRoot / "session-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = reason("cannot make a session folder");
    return false;
  }
  fs::path folder(name.data());
  child.folder = folder;
  if (!linkCourseware(plan.courseware, folder, child.linked, error, exhausted) ||
      (!plan.fillFrom.empty() &&
       !linkCourseware(plan.fillFrom, folder, child.linked, error, exhausted))) {
    if (std::string left = removeFolder(child); !left.empty()) error += "; " + left;
    return false;
  }

  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char slavePath[128];
  struct winsize size {};
  size.ws_row = limits::kRows;
  size.ws_col = limits::kColumns;
  if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0 ||
      ptsname_r(master, slavePath, sizeof slavePath) != 0 || ioctl(master, TIOCSWINSZ, &size) < 0) {
    exhausted = errno == EAGAIN || errno == ENOSPC || errno == EMFILE || errno == ENFILE;
    error = reason("cannot open a pseudo-terminal");
    if (master >= 0) close(master);
    if (std::string left = removeFolder(child); !left.empty()) error += "; " + left;
    return false;
  }

  // Built before the fork: the child only makes system calls.
  std::string lobby = (plan.programs / "LOBBY").string();
  // DRILL_WEB_SESSION: LOBBY words its reports for a visitor (no server paths).
  // DRILL_SOUND=page: tones go to the page in the terminal's output, never to
  // the server's sound card.
  std::vector<std::string> envText = {
      "TERM=xterm-256color",     "LANG=C.UTF-8",
      "HOME=" + folder.string(), "PATH=" + plan.programs.string(),
      "DRILL_WEB_SESSION=1",     "DRILL_SOUND=page",
  };
  // The student's time zone, or the server's own when it names one.
  const char* serverZone = getenv("TZ");
  if (!zone.empty()) {
    envText.push_back("TZ=" + zone);
  } else if (serverZone && *serverZone) {
    envText.push_back(std::string("TZ=") + serverZone);
  }
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<Limit> resources = {
      {RLIMIT_CPU, limits::kCpuSeconds},
      {RLIMIT_FSIZE, limits::kFileSize},
      {RLIMIT_NOFILE, limits::kOpenFiles},
      {RLIMIT_CORE, 0},
      {RLIMIT_NPROC, static_cast<rlim_t>(plan.maxProcesses)},
  };
#ifndef DRILL_WEB_NO_ADDRESS_LIMIT
  // Sanitizer builds of the programs reserve far more address space than this.
  resources.push_back({RLIMIT_AS, limits::kAddressSpace});
#endif
  std::string folderText = folder.string();

  pid_t pid = fork();
  if (pid < 0) {
    exhausted = errno == EAGAIN || errno == ENOMEM;
    error = reason("cannot start a process");
    close(master);
    if (std::string left = removeFolder(child); !left.empty()) error += "; " + left;
    return false;
  }
  if (pid == 0) {
    becomeLobby(slavePath, folderText.c_str(), lobby.c_str(), env.data(), resources.data(),
                resources.size());
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  child.pid = pid;
  child.master = master;
  child.folder = folder;
  return true;
}

}  // namespace drillweb
