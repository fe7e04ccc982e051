// What the page is told: the WebSocket close codes it tells apart, and the
// name the server answers under (its Server header).
#pragma once

namespace drillweb {

inline constexpr const char* kServerName = "drill-web";

enum CloseCode : unsigned short {
  kClosedEnded = 1000,        // LOBBY ended well: the student left the drills
  kClosedStopping = 1001,     // the server is stopping
  kClosedPolicy = 1008,       // the page sent a text message
  kClosedTooBig = 1009,       // the page sent an oversized message
  kClosedFull = 4001,         // --max-sessions reached
  kClosedNetworkBusy = 4002,  // --per-address reached for the client's network
  kClosedIdle = 4003,         // no key for --idle-minutes
  kClosedCannotStart = 4004,  // the session could not be started
  kClosedFailed = 4005,       // LOBBY or a drill ended with a failure status or by a signal
  kClosedHoldOver = 4006,     // (never sent: the page had gone) the hold ran out
};

}  // namespace drillweb
