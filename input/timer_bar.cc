#include "input/timer_bar.h"

#include <algorithm>
#include <cmath>

#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/layout.h"
#include "state/state.h"

namespace drill {
namespace {

namespace L = layout;
constexpr double kDay = 24 * 60 * 60;

// Seconds since the bar was drawn at the clock reading `clock`, counting on
// across midnight.
double elapsedAt(double clock) {
  double elapsed = clock - state.barStartTime;
  return elapsed < 0 ? elapsed + kDay : elapsed;
}

}  // namespace

int markerColumn(double elapsed, double allowance) {
  return L::kBarEndColumn - static_cast<int>(std::floor(elapsed / allowance * L::kBarSteps + 0.5));
}

void drawTimerBar() {
  for (int col = L::kBarFirstColumn; col <= L::kBarLastColumn; ++col) {
    con().locate(L::kTimerRow, col);
    con().print(std::string(1, kBarChar), false);
  }
  state.barStartTime = con().clock();
}

void updateTimerDisplay() {
  double now = con().clock();
  double elapsed = elapsedAt(now);
  double allowance = state.questionTime[state.questionNumber];
  double wakeAt = std::floor(now) + 1;  // the clock's next second

  if (state.retryDeclined == 0 && state.timerStopped == 0 && allowance > 0 &&
      elapsed <= allowance) {
    int column = markerColumn(elapsed, allowance);
    con().locate(L::kTimerRow, column);
    printHighlighted(std::string(1, kMarkerChar));
    // The marker moves on when elapsed / allowance x kBarSteps reaches the next
    // half.
    // That moment, worked out in reals, can land a rounding step before the
    // column really changes; step on to the first clock reading at which it
    // does, so the poll there is neither early nor late.
    double steps = std::floor(elapsed / allowance * L::kBarSteps + 0.5);
    double nextMove = (steps + 0.5) * allowance / L::kBarSteps;
    if (nextMove <= allowance) {
      double at = now + (nextMove - elapsed);
      while (markerColumn(elapsedAt(at), allowance) == column) at = std::nextafter(at, 2 * kDay);
      wakeAt = std::min(wakeAt, at);
    }
  }

  con().locate(L::kTimerRow, L::kClockColumn);
  printHighlighted(console::timeOfDayText(now));  // the reading the marker used
  state.timerWakeAt = wakeAt;
}

}  // namespace drill
