/*
 * Turns a wake-up time into a poll timeout, undoing the midnight wrap before rounding.
 */
#include "console/terminal/wait_time.h"

#include <cmath>

#include "console/backend.h"

namespace console::terminal {

int waitTimeoutMs(double wakeAt, double now, double startedAt) {
  if (wakeAt == kNoWakeUp) return -1;
  constexpr double kDay = 86400;
  if (now < startedAt) return 0;
  double left = wakeAt - now;
  if (left > kDay / 2) left -= kDay;
  // Now 86399.75, wake-up 0.5: -86399.25 becomes 0.75, giving 750 ms.
  if (left < -kDay / 2) left += kDay;
  if (left <= 0) return 0;
  double ms = std::ceil(left * 1000);
  // Capped while still a double, so the cast stays within int.
  return ms >= kLongestWaitMs ? kLongestWaitMs : ms < 1 ? 1 : static_cast<int>(ms);
}

}  // namespace console::terminal
