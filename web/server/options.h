// drill-web's command line: where it listens, which courseware it links into
// each session's folder, and the limits that keep one machine's sessions
// within bounds.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "web/server/limits.h"

namespace drillweb {

struct Options {
  std::string listenHost = "127.0.0.1";  // never all interfaces unless asked
  unsigned short listenPort = 8080;
  std::string courseware;                     // empty: the installed or built courseware
  int maxSessions = limits::kMaxSessions;     // sessions at once on this server
  int perAddress = limits::kPerNetwork;       // sessions at once from one client network
  std::chrono::seconds idle = limits::kIdle;  // a session without a key this long is ended
  std::chrono::seconds resumeGrace = limits::kResumeGrace;  // a dropped session is held this long
  std::string name;                         // this machine's name in resume tokens (empty:
                                            // the host name)
  std::vector<std::string> allowOrigins;    // page origins accepted besides the server's own
  std::vector<std::string> trustedProxies;  // peers whose X-Real-IP names the client
  std::string user;  // started as root: the user (and groups) to run as once listening
};

enum class Parsed { run, help, version, bad };

// Reads argv into `options`. On `bad`, `message` says what is wrong.
// --idle-seconds (not in the help) sets the idle limit in seconds, for tests.
Parsed parseOptions(const std::vector<std::string>& args, Options& options, std::string& message);

extern const char* const kUsage;

}  // namespace drillweb
