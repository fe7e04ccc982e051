// drill-web: serves the drills to browsers. See docs/web.md.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <boost/asio/io_context.hpp>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "web/server/limits.h"
#include "web/server/resume_token.h"
#include "web/server/server.h"
#include "web/server/work_folder.h"

#ifndef DRILL_VERSION
#define DRILL_VERSION "unknown"
#endif

namespace fs = std::filesystem;
using namespace drillweb;

namespace {

int usage(const std::string& message) {
  std::cerr << "drill-web: " << message << "\nTry 'drill-web --help'.\n";
  return 2;
}

int failure(const std::string& message) {
  std::cerr << "drill-web: " << message << "\n";
  return 1;
}

fs::path programFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

// The first of `candidates` that is a folder, or the first one when none is.
fs::path firstFolder(const std::vector<fs::path>& candidates) {
  for (const fs::path& p : candidates) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) return p;
  }
  return candidates.front();
}

bool readFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return true;
}

// The page and the terminal emulator it uses, read once at start-up.
bool loadPage(const fs::path& folder, PageFiles& page, std::string& error) {
  struct Entry {
    const char* path;
    const char* file;
    const char* type;
  };
  static const Entry kFiles[] = {
      {"/", "index.html", "text/html; charset=utf-8"},
      {"/page.js", "page.js", "text/javascript; charset=utf-8"},
      {"/connection.js", "connection.js", "text/javascript; charset=utf-8"},
      {"/palette.js", "palette.js", "text/javascript; charset=utf-8"},
      {"/sound.js", "sound.js", "text/javascript; charset=utf-8"},
      {"/keybar.js", "keybar.js", "text/javascript; charset=utf-8"},
      {"/layout.js", "layout.js", "text/javascript; charset=utf-8"},
      {"/page.css", "page.css", "text/css; charset=utf-8"},
      {"/xterm.js", "xterm.js", "text/javascript; charset=utf-8"},
      {"/xterm.css", "xterm.css", "text/css; charset=utf-8"},
  };
  for (const Entry& e : kFiles) {
    PageFile file{e.type, {}};
    if (!readFile(folder / e.file, file.body)) {
      error = "cannot read " + (folder / e.file).string() +
              (std::string(e.file).rfind("xterm", 0) == 0
                   ? " (the terminal emulator is installed by scripts/setup.sh)"
                   : "");
      return false;
    }
    page[e.path] = std::move(file);
  }
  return true;
}

// Threads of this user now: the kernel's process limit counts them all, so a
// session's limit is set above what the user already runs.
struct RunAs {
  bool set = false;
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The user --user names; false with `error` set when there is no such user,
// or when drill-web runs neither as root nor as that user already.
bool resolveUser(const std::string& name, RunAs& as, std::string& error) {
  errno = 0;
  struct passwd* pw = getpwnam(name.c_str());
  if (!pw) {
    error = "--user " + name + ": no such user";
    return false;
  }
  as = {true, name, pw->pw_uid, pw->pw_gid};
  if (geteuid() != 0 && geteuid() != as.uid) {
    error = "--user " + name + ": only root can start drill-web as another user";
    return false;
  }
  return true;
}

// Gives the user the server's work folder (made as root, before the drop).
bool handOver(const fs::path& root, const RunAs& as, std::string& error) {
  for (const fs::path& path : {root, root / "owner"}) {
    if (chown(path.c_str(), as.uid, as.gid) != 0) {
      error = "cannot give " + path.string() + " to " + as.name + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Becomes the user, with its groups and none of root's, for good: once
// listening, before anyone is let in.
bool dropTo(const RunAs& as, std::string& error) {
  if (geteuid() == as.uid && getuid() == as.uid) return true;
  if (initgroups(as.name.c_str(), as.gid) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0) {
    error = "cannot run as " + as.name + ": " + std::strerror(errno);
    return false;
  }
  if (as.uid != 0 && setuid(0) == 0) {
    error = "cannot run as " + as.name + ": root could be taken back";
    return false;
  }
  return true;
}

long userTasks(uid_t uid) {
  long count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    struct stat st {};
    if (stat(entry.path().c_str(), &st) != 0 || st.st_uid != uid) continue;
    std::error_code taskError;
    for ([[maybe_unused]] const auto& task :
         fs::directory_iterator(entry.path() / "task", taskError)) {
      ++count;
    }
  }
  return count;
}

// Two descriptors a session (its socket and its terminal) and one for each
// page request: the soft limit goes up to the hard one. Returns the limit now.
long raiseOpenFiles() {
  struct rlimit r {};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return -1;
  if (r.rlim_cur < r.rlim_max) {
    rlimit raised = r;
    raised.rlim_cur = r.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
  }
  return r.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long>(r.rlim_cur);
}

// The system's pseudo-terminals not yet in use; -1 when unknown.
long freePseudoTerminals() {
  long max = -1, used = -1;
  std::ifstream("/proc/sys/kernel/pty/max") >> max;
  std::ifstream("/proc/sys/kernel/pty/nr") >> used;
  return max < 0 || used < 0 ? -1 : max - used;
}

// How many sessions the limits allow at once, and which limit says so.
std::string sessionsAllowed(int maxSessions, long openFiles) {
  long allowed = maxSessions;
  std::string by = "--max-sessions";
  if (openFiles >= 0) {
    long byFiles = (openFiles - limits::kFilesSpare) / limits::kFilesPerSession;
    if (byFiles < allowed) {
      allowed = std::max(0L, byFiles);
      by = "the open-file limit of " + std::to_string(openFiles);
    }
  }
  long ptys = freePseudoTerminals();
  if (ptys >= 0 && ptys < allowed) {
    allowed = ptys;
    by = "the system's free pseudo-terminals";
  }
  return "the limits allow " + std::to_string(allowed) + " sessions at once (set by " + by +
         "; past it the page says the drills are full)";
}

// The courseware must pass the check `drill --courseware` makes, or a
// student meets the fault only inside a drill: a chosen folder may be partial
// (its files are checked, and the standard courseware fills in the rest),
// and the courseware a session sees must be complete. The check is drillkit's,
// run as the launcher runs it (no shell); its report goes to our standard
// error. Returns false when drillkit finds faults or cannot run.
bool coursewareChecks(const fs::path& programs, const fs::path& folder, bool partial,
                      std::string& error) {
  std::string drillkit = (programs / "drillkit").string();
  std::string dir = fs::absolute(folder).string();
  std::vector<std::string> args = {"drillkit", "check"};
  if (partial) args.push_back("--partial");
  args.push_back(dir);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, drillkit.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    error = "drillkit is not installed in " + programs.string() + ", so " + folder.string() +
            " cannot be checked";
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = folder.string() + " cannot be served: drillkit check finds the faults above";
  return false;
}

// The drills sound their tones on the machine they run on. For a session in a
// browser that machine is the server, so they must not reach its sound
// devices (docs/web.md: a user without access to them, or PrivateDevices=).
bool soundReachable() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    std::string name = entry.path().filename().string();
    bool playback = name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p';
    if (playback && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

bool hasContentFiles(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && isContentFileName(entry.path().filename().string()))
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string message;
  switch (parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, message)) {
    case Parsed::help:
      std::cout << kUsage;
      return 0;
    case Parsed::version:
      std::cout << "drill-web " << DRILL_VERSION << "\n";
      return 0;
    case Parsed::bad:
      return usage(message);
    case Parsed::run:
      break;
  }

  // Installed: bin/ beside share/drill/; in the build tree: bin/ beside
  // courseware/ and web/page/.
  fs::path programs = programFolder();
  fs::path root = programs.parent_path();
  ChildPlan plan;
  plan.programs = programs;
  fs::path standard = firstFolder({root / "share/drill/courseware", root / "courseware"});
  plan.courseware = options.courseware.empty() ? standard : fs::absolute(options.courseware);
  std::error_code sameError;
  if (!options.courseware.empty() && fs::is_directory(standard, sameError) &&
      !fs::equivalent(standard, plan.courseware, sameError)) {
    plan.fillFrom = standard;
  }
  RunAs runAs;
  if (!options.user.empty() && !resolveUser(options.user, runAs, message)) return failure(message);
  plan.maxProcesses = userTasks(runAs.set ? runAs.uid : getuid()) +
                      limits::kProcessesPerSession * options.maxSessions + limits::kProcessesSpare;
  long openFiles = raiseOpenFiles();
  if (options.name.empty()) options.name = defaultMachineName();
  if (access((programs / "LOBBY").c_str(), X_OK) != 0) {
    return failure("LOBBY is not installed in " + programs.string());
  }
  if (!hasContentFiles(plan.courseware)) {
    return failure("no content files in " + plan.courseware.string());
  }
  if (!coursewareChecks(programs, plan.courseware, !plan.fillFrom.empty(), message) ||
      (!plan.fillFrom.empty() && !coursewareChecks(programs, plan.fillFrom, false, message))) {
    return failure(message);
  }
  PageFiles page;
  if (!loadPage(firstFolder({root / "share/drill/web", root / "web/page"}), page, message)) {
    return failure(message);
  }

  const char* tmp = getenv("TMPDIR");
  fs::path tmpdir = tmp && *tmp ? tmp : "/tmp";
  if (!makeWorkFolder(tmpdir, plan.workRoot, message)) return failure(message);
  if (runAs.set && !handOver(plan.workRoot, runAs, message)) {
    std::error_code removeError;
    fs::remove_all(plan.workRoot, removeError);
    return failure(message);
  }

  signal(SIGPIPE, SIG_IGN);
  boost::asio::io_context io(1);
  int status = 0;
  {
    Server server(io, options, plan, std::move(page));
    if (!server.listen(message)) {
      status = failure(message);
    } else if (runAs.set && !dropTo(runAs, message)) {
      status = failure(message);
    } else {
      server.start();
      // Servers that were killed left their sessions' folders behind.
      removeAbandonedWorkFolders(tmpdir, [&server](const std::string& line) { server.log(line); });
      server.log(sessionsAllowed(options.maxSessions, openFiles));
      if (soundReachable()) {
        server.log(
            "the sessions can reach this machine's sound devices, so the drills' "
            "tones would sound here; run drill-web as a user without access to them "
            "(see docs/web.md)");
      }
      if (geteuid() == 0) {
        server.log(
            "running as root: the sessions run as root too, and no process limit holds "
            "for root; start it with --user NAME to run as a user of its own (see docs/web.md)");
      }
      io.run();
    }
  }
  std::error_code ec;
  fs::remove_all(plan.workRoot, ec);  // what is left of the sessions' folders, and the owner file
  if (ec)
    std::cerr << "drill-web: cannot remove " << plan.workRoot.string() << ": " << ec.message()
              << "\n";
  return status;
}
