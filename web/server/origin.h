// Which pages may open a session. A browser names the page that opens a
// WebSocket in the Origin header; sessions are accepted only from pages the
// server itself served (the address the connection reached, or localhost when
// that address is a loopback one) or from origins the operator allowed. The
// Host header is not trusted for this, so a name that an attacker points at
// the server's address gains nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drillweb {

// `localAddress` is the address the connection reached, as text ("127.0.0.1",
// "::1"); `localPort` its port. Origins compare without regard to case and
// with or without their default port (80 for http, 443 for https); a
// missing Origin is refused.
bool originAllowed(std::string_view origin, const std::string& localAddress, bool localIsLoopback,
                   unsigned short localPort, const std::vector<std::string>& allowed);

}  // namespace drillweb
