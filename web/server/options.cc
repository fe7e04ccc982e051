/*
 * Turns the command line into an Options value in one pass from left to right, stopping at the
 * first fault or at a request for help or the version. Each argument is split into a name and a
 * value, the name is checked against a list, and a chain of branches converts the value and stores
 * it. Numbers go through one strict range check, and the listening address through a splitter that
 * uses the same check for its port. Fields not named keep what the caller put there, normally the
 * defaults, and arguments read before a fault have already been stored.
 */
#include "web/server/options.h"

#include <charconv>

#include "web/server/resume_token.h"

namespace drillweb {

// The defaults are written out by hand here, so a change to one in limits.h or Options needs the
// same change in this text. The extern declaration in the header is what makes this constant
// visible to other sources.
const char* const kUsage =
    R"(usage: drill-web [OPTION]...
Serves the drills to browsers: every visitor gets a private session of LOBBY
and the drills in a terminal on the page.

  --listen ADDR:PORT     address to listen on (default 127.0.0.1:8080;
                         [::1]:8080 for IPv6, 0.0.0.0:8080 for all interfaces;
                         port 0 takes any free port)
  --courseware DIR       folder of content files linked into every session
                         (default: the installed courseware)
  --max-sessions N       sessions at once (default 64)
  --per-address N        sessions at once from one client network: an IPv4
                         address or an IPv6 /64 (default 40)
  --idle-minutes M       end a session after M minutes without a key (default 30)
  --resume-seconds S     keep a session whose connection dropped for S seconds,
                         so the page can resume it (default 120; 0: end it)
  --name NAME            this machine's name in resume tokens, for a proxy in
                         front of several (default: the host name)
  --allow-origin ORIGIN  also accept sessions from pages of ORIGIN, for example
                         https://drills.example.org (may be repeated)
  --trusted-proxy ADDR   a reverse proxy at ADDR names the client in X-Real-IP
                         (may be repeated)
  --user NAME            started as root: listen, then run as NAME (with its
                         groups) before anyone is let in; the sessions run as
                         NAME too
  --help                 show this help and exit
  --version              show the version and exit

Exit status: 0 after SIGTERM, SIGINT, SIGHUP or SIGQUIT, 1 on failure, 2 on bad
usage. SIGUSR1 writes a status line to the log.
)";

namespace {

// The whole text must be a number within min and max, both included. "5x" fails because parsing
// stops before the x; an empty text, a leading space or plus sign, and a number too large for long
// fail too. `value` may have been written even when the result is false.
bool toInt(const std::string& text, long min, long max, long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= min && value <= max;
}

// Splits at the last colon, so "[::1]:9000" gives the host "[::1]", stored as "::1", and port
// 9000. "::1:8080" would leave "::1" without brackets and is refused, as are "8080" and ":8080".
// Options is written only when both halves are good.
bool splitListen(const std::string& text, Options& options) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs its brackets
  }
  long port = 0;
  if (!toInt(text.substr(colon + 1), 0, 65535, port)) return false;  // 0: any free port
  options.listenHost = host;
  options.listenPort = static_cast<unsigned short>(port);
  return true;
}

}  // namespace

// When an option is repeated the last value wins, except for --allow-origin and --trusted-proxy,
// which collect every value. `message` is set only for Parsed::bad.
Parsed parseOptions(const std::vector<std::string>& args, Options& options, std::string& message) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so later arguments are not looked at, while a fault in an earlier one has
    // already been reported.
    if (arg == "--help" || arg == "-h") return Parsed::help;
    if (arg == "--version") return Parsed::version;
    if (arg.rfind("--", 0) != 0) {
      message = "unexpected argument '" + arg + "'";
      return Parsed::bad;
    }
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    // Only the first '=' separates, so a value may contain others. "--name=" counts as an empty
    // value given in place, and the next argument is not taken for it.
    if (std::size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Every name here needs its own branch below, apart from the two idle options: the final else
    // would read any other name as an idle limit in seconds.
    static const char* const kWithValue[] = {
        "--listen",       "--courseware",   "--max-sessions",  "--per-address",    "--idle-minutes",
        "--idle-seconds", "--allow-origin", "--trusted-proxy", "--resume-seconds", "--name",
        "--user"};
    bool known = false;
    for (const char* n : kWithValue) known = known || name == n;
    if (!known) {
      message = "unknown option '" + name + "'";
      return Parsed::bad;
    }
    if (!inlineValue) {
      if (i + 1 == args.size()) {
        message = name + " needs a value";
        return Parsed::bad;
      }
      // Takes the next argument whatever it looks like, so the "-1" in "--per-address -1" reaches
      // the range check; moving `i` keeps it from being read as an option.
      value = args[++i];
    }
    long number = 0;
    if (name == "--listen") {
      if (!splitListen(value, options)) {
        message = "--listen needs ADDR:PORT, not '" + value + "'";
        return Parsed::bad;
      }
    } else if (name == "--courseware") {
      options.courseware = value;
    } else if (name == "--user") {
      if (value.empty()) {
        message = "--user needs a user name";
        return Parsed::bad;
      }
      options.user = value;
    } else if (name == "--allow-origin") {
      options.allowOrigins.push_back(value);
    } else if (name == "--trusted-proxy") {
      options.trustedProxies.push_back(value);
    } else if (name == "--name") {
      if (!validMachineName(value)) {
        message = "--name needs 1 to 63 letters, digits and '-', not '" + value + "'";
        return Parsed::bad;
      }
      options.name = value;
    } else if (name == "--resume-seconds") {
      // Zero is allowed, unlike for the counts and the idle limit, and means no holding at all.
      // The upper bound is a day, 86400 seconds.
      if (!toInt(value, 0, 24L * 3600, number)) {
        message = "--resume-seconds needs a whole number from 0, not '" + value + "'";
        return Parsed::bad;
      }
      options.resumeGrace = std::chrono::seconds(number);
    } else if (name == "--max-sessions" || name == "--per-address") {
      // The upper bound of 100000 also keeps the narrowing to int below from losing anything.
      if (!toInt(value, 1, limits::kMaxSessionsBound, number)) {
        message = name + " needs a whole number from 1, not '" + value + "'";
        return Parsed::bad;
      }
      (name == "--max-sessions" ? options.maxSessions : options.perAddress) = int(number);
    } else {
      // The bound is 100 days in either unit: 8640000 seconds, or 8640000 / 60 = 144000 minutes.
      // "--idle-minutes 5" is stored as 5 x 60 = 300 seconds.
      long perUnit = name == "--idle-minutes" ? 60 : 1;
      if (!toInt(value, 1, 100L * 24 * 3600 / perUnit, number)) {
        message = name + " needs a whole number from 1, not '" + value + "'";
        return Parsed::bad;
      }
      options.idle = std::chrono::seconds(number * perUnit);
    }
  }
  return Parsed::run;
}

}  // namespace drillweb
