// Every limit and timeout of drill-web in one place: the defaults of the
// options, the bounds of the protocol, the timers of a session's life, and the
// resource limits each session's processes run under. docs/web.md explains
// each one.
#pragma once

#include <chrono>
#include <cstddef>

namespace drillweb::limits {

using std::chrono::milliseconds;
using std::chrono::seconds;

// --- defaults of the options ---
// Sessions at once on one server (--max-sessions).
inline constexpr int kMaxSessions = 64;
// Sessions at once from one client network (--per-address). A class behind
// one address (a school's router) must fit, so it is well above a class size.
inline constexpr int kPerNetwork = 40;
// A session without a key this long is ended (--idle-minutes).
inline constexpr seconds kIdle{30 * 60};
// A session whose connection dropped is kept this long for a resume
// (--resume-seconds; 0 ends it at once).
inline constexpr seconds kResumeGrace{120};
// Upper bound of --max-sessions and --per-address.
inline constexpr long kMaxSessionsBound = 100000;

// --- the protocol ---
// A key, or a paste of a few lines, fits easily; anything larger is refused.
inline constexpr std::size_t kMaxMessage = 4096;
// Page requests are small GETs.
inline constexpr std::size_t kMaxHeader = 8192;
inline constexpr std::size_t kMaxBody = 4096;
// Each request has this long to arrive.
inline constexpr seconds kHttpTimeout{30};
// The server pings a quiet session's browser; one that does not answer
// within this time is taken as gone (a dropped network without a word).
inline constexpr seconds kPingIdle{60};
// Past this many page connections at once (besides the sessions), new ones
// are closed unread: kHttpConnectionsPerSession x --max-sessions + kHttpSpare.
inline constexpr int kHttpConnectionsPerSession = 2;
inline constexpr int kHttpSpare = 256;
// Of those, from one client network at once: a browser opens up to six
// connections to a server, and a class behind one address (kPerNetwork
// sessions) loads the page at once; more than that is a flood.
inline constexpr int kHttpConnectionsPerNetwork = 6 * kPerNetwork;
// A refused upgrade is closed with its code, and its socket dropped this long
// after the close frame whether or not the page answers it.
inline constexpr std::chrono::milliseconds kRefusalLinger{1000};
// When accepting fails (out of descriptors or memory), the next try waits.
inline constexpr milliseconds kAcceptPause{100};
// The longest time zone name a page may ask for.
inline constexpr std::size_t kMaxZoneName = 64;

// --- a session's life ---
// A session whose process has not ended this long after the hang-up is
// killed with its process group.
inline constexpr seconds kReapGrace{2};
// On SIGTERM, sessions get this long to end by themselves.
inline constexpr milliseconds kShutdownGrace{400};

// --- the terminal ---
inline constexpr unsigned short kRows = 25;
inline constexpr unsigned short kColumns = 80;
// The most terminal output read at once (one WebSocket message).
inline constexpr std::size_t kOutputChunk = 16384;

// --- resources of each session's processes ---
inline constexpr long kCpuSeconds = 600;
inline constexpr long kAddressSpace = 1024L << 20;
inline constexpr long kOpenFiles = 64;
inline constexpr long kFileSize = 64L << 10;
// The kernel counts the process limit over every process of the user, so a
// session's limit is what the user runs at start plus this many per session
// and kProcessesSpare.
inline constexpr long kProcessesPerSession = 4;
inline constexpr long kProcessesSpare = 64;
// Descriptors the server holds for each session (its socket and its
// terminal's master) and for itself besides (listening socket, signals, logs).
inline constexpr long kFilesPerSession = 2;
inline constexpr long kFilesSpare = 16;

}  // namespace drillweb::limits
