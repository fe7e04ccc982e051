#include "console/terminal/wait_time.h"

#include <gtest/gtest.h>

#include "console/backend.h"

namespace console::terminal {
namespace {

TEST(WaitTime, TimeoutFromWakeUpAndClock) {
  struct Row {
    const char* what;
    double wakeAt, now, startedAt;
    int timeoutMs;
  };
  const Row rows[] = {
      {"no wake-up time", kNoWakeUp, 100, 100, -1},
      {"due", 100, 100, 100, 0},
      {"past", 99.5, 100, 99, 0},
      {"half a second", 100.5, 100, 100, 500},
      {"rounded up, never early", 100.0004, 100, 100, 1},
      {"a tenth of a millisecond left", 100.2501, 100.25, 100, 1},
      {"long waits are taken in steps", 130, 100, 100, kLongestWaitMs},
      // A wake-up time computed before midnight, polled after it: due, not a
      // day ahead.
      {"computed before midnight", 86399.5, 0.25, 0.25, 0},
      {"next second across midnight", 86400, 0.001, 0.001, 0},
      // A wake-up time just after midnight, polled just before it.
      {"lies after midnight", 0.5, 86399.75, 86399.75, 750},
      // The clock went back while waiting (midnight, or set back by hand):
      // the caller gets to poll again with a new wake-up time.
      {"clock went back", 3601, 3600.2, 7200, 0},
      {"midnight passed during the wait", 86400, 0.0005, 86399.6, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(waitTimeoutMs(row.wakeAt, row.now, row.startedAt), row.timeoutMs) << row.what;
  }
}

}  // namespace
}  // namespace console::terminal
