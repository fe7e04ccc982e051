// Which pages may open a session: the server's own address (and localhost on
// a loopback address) and the allowed origins, nothing else.
#include "web/server/origin.h"

#include <gtest/gtest.h>

namespace drillweb {
namespace {

TEST(Origin, OwnAddressAndAllowedOriginsOnly) {
  struct Case {
    const char* origin;
    const char* local;
    // Given by hand, not worked out from `local`, so it must agree with the row's address. The two
    // localhost rows differ in outcome through it.
    bool loopback;
    bool allowed;
  };
  const std::vector<std::string> allow = {"https://drills.example.org"};
  // Several refused rows change one part of an accepted origin: port 8081 for 8080, https for http
  // on the server's own address, http for https on the allowed one. The last row begins with the
  // allowed origin and goes on, so a prefix comparison would wrongly let it in.
  const Case cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1", true, true},
      {"http://LOCALHOST:8080", "127.0.0.1", true, true},
      {"http://[::1]:8080", "::1", true, true},
      {"http://192.0.2.7:8080", "192.0.2.7", false, true},
      {"https://drills.example.org", "127.0.0.1", true, true},
      {"https://Drills.Example.org/", "127.0.0.1", true, true},
      {"", "127.0.0.1", true, false},
      {"null", "127.0.0.1", true, false},
      {"http://127.0.0.1:8081", "127.0.0.1", true, false},
      {"https://127.0.0.1:8080", "127.0.0.1", true, false},
      {"http://localhost:8080", "192.0.2.7", false, false},
      {"http://evil.example:8080", "127.0.0.1", true, false},
      {"http://drills.example.org", "127.0.0.1", true, false},
      {"https://drills.example.org.evil.example", "127.0.0.1", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(originAllowed(c.origin, c.local, c.loopback, 8080, allow), c.allowed)
        << c.origin << " at " << c.local;
  }
}

// A scheme's default port written or left out names the same origin, on
// either side; any other port does not.
TEST(Origin, DefaultPortWrittenOrNotAlike) {
  struct Case {
    const char* origin;
    unsigned short port;
    const char* allow;
    bool allowed;
  };
  const Case cases[] = {
      {"http://127.0.0.1", 80, "", true},
      {"http://127.0.0.1:80", 80, "", true},
      {"http://localhost", 80, "", true},
      {"http://127.0.0.1", 8080, "", false},
      {"http://127.0.0.1:8080", 80, "", false},
      {"https://127.0.0.1", 80, "", false},
      {"https://drills.example.org", 8080, "https://drills.example.org:443", true},
      {"https://drills.example.org:443", 8080, "https://drills.example.org", true},
      {"http://drills.example.org", 8080, "http://drills.example.org:80", true},
      {"https://drills.example.org:80", 8080, "https://drills.example.org", false},
      {"http://drills.example.org:443", 8080, "http://drills.example.org", false},
      {"https://drills.example.org:4430", 8080, "https://drills.example.org:443", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> allow;
    // The list holds one origin at most; without one, only the server's own address can match.
    if (*c.allow) allow.push_back(c.allow);
    // The address is a loopback one in each row, so localhost counts as the server's own too.
    EXPECT_EQ(originAllowed(c.origin, "127.0.0.1", true, c.port, allow), c.allowed)
        << c.origin << " at port " << c.port << " allowing " << c.allow;
  }
}

}  // namespace
}  // namespace drillweb
