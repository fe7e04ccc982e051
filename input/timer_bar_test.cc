// The timer bar of row 2: where the marker stands as the allowance runs out,
// what a redraw leaves, the clock, a stopped timer, a count across midnight,
// and the wake-up time the key routine may idle until.
#include "input/timer_bar.h"

#include <cmath>
#include <iomanip>

#include "screen/colours.h"
#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

constexpr char kMarker = '\xAE';
constexpr char kBar = '\xCD';

class TimerBarTest : public EngineTest {
 protected:
  void SetUp() override { start(40, 10 * 3600); }

  // A fresh answer wait: allowance `seconds`, the bar drawn at clock `at`.
  void start(double seconds, double at) {
    use(drillbEdition());
    enterGroup("C", 1);
    state.questionNumber = 2;
    state.questionTime[2] = seconds;
    state.timerStopped = 0;
    state.retryDeclined = 0;
    setNormalPair();
    con().clearScreen();
    backend().setClock(at);
    drawTimerBar();
  }

  void updateAt(double clock) {
    backend().setClock(clock);
    updateTimerDisplay();
  }

  // Columns 16 to 40 of row 2 as 'm' (marker), '=' (bar) or '.' (other).
  std::string barRow() const {
    std::string out;
    for (int c = 16; c <= 40; ++c) {
      char code = static_cast<char>(screen().at(2, c).code);
      out += code == kMarker ? 'm' : code == kBar ? '=' : '.';
    }
    return out;
  }
};

TEST_F(TimerBarTest, MarkerColumn) {
  struct Case {
    double allowance;
    double elapsed;
    int column;  // 0: no marker drawn
  };
  for (const Case& c : {
           Case{40, 0, 40},
           Case{40, 0.8, 40},
           Case{40, 0.85, 39},
           Case{40, 10, 34},
           Case{40, 20, 28},
           Case{40, 40, 16},
           Case{40, 40.01, 0},
           Case{40, 300, 0},
           Case{60, 30, 28},
           // Exact halves (elapsed / allowance x 24 = k + 0.5) go toward column 16.
           Case{60, 1.25, 39},
           Case{60, 58.75, 16},
           Case{30, 0.625, 39},
           Case{60, 60, 16},
           Case{60, 60.5, 0},
           Case{25, 12.5, 28},
           Case{25, 25, 16},
           Case{25, 25.01, 0},
           Case{30, 15, 28},
           Case{30, 29, 17},
           Case{30, 30, 16},
           Case{30, 31, 0},
       }) {
    SCOPED_TRACE("t " + std::to_string(c.elapsed) + " of " + std::to_string(c.allowance));
    start(c.allowance, 36000);
    updateAt(36000 + c.elapsed);
    std::string expected(24, '=');
    expected += '.';
    if (c.column > 0) {
      expected[static_cast<std::size_t>(c.column - 16)] = 'm';
      EXPECT_TRUE(pairAt(2, c.column, 1, kHighlight));
    }
    EXPECT_EQ(barRow(), expected);
  }
}

TEST_F(TimerBarTest, MarkersStayAndARedrawLeavesColumnForty) {
  updateAt(36000);
  updateAt(36010);
  updateAt(36020);
  EXPECT_EQ(barRow(), "============m=====m=====m");
  drawTimerBar();
  EXPECT_EQ(barRow(), "========================m");
  EXPECT_TRUE(pairAt(2, 16, 24, kNormal));
  EXPECT_TRUE(pairAt(2, 40, 1, kHighlight));
  // The count starts again at the redraw.
  updateAt(36030);
  EXPECT_EQ(barRow(), "==================m=====m");
}

TEST_F(TimerBarTest, ClockAtColumnSixtyEight) {
  updateAt(13 * 3600 + 4 * 60 + 5.5);
  EXPECT_EQ(text(2, 68, 8), "13:04:05");
  EXPECT_TRUE(pairAt(2, 68, 8, kHighlight));
  EXPECT_EQ(text(2, 76, 5), "     ");
  // The normal pair is set again afterwards.
  con().print("x", false);
  EXPECT_TRUE(pairAt(2, 76, 1, kNormal));
}

TEST_F(TimerBarTest, StoppedTimerDrawsOnlyTheClock) {
  struct Case {
    int timerStopped, retryDeclined;
  };
  for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.timerStopped) + std::to_string(c.retryDeclined));
    start(40, 36000);
    state.timerStopped = c.timerStopped;
    state.retryDeclined = c.retryDeclined;
    updateAt(36005);
    EXPECT_EQ(barRow(), std::string(24, '=') + ".");
    EXPECT_EQ(text(2, 68, 8), "10:00:05");
  }
}

TEST_F(TimerBarTest, CountAcrossMidnightKeepsTheMarkerOnTheBar) {
  start(40, 86390);  // 23:59:50
  updateAt(86395);
  updateAt(10);  // 20 seconds after the bar, past midnight
  EXPECT_EQ(text(2, 68, 8), "00:00:10");
  EXPECT_EQ(barRow(), "============m========m==.");
  updateAt(40);  // past the allowance: no further marker
  EXPECT_EQ(barRow(), "============m========m==.");
  EXPECT_EQ(text(2, 68, 8), "00:00:40");
}

// timerWakeAt is the next moment the marker or the clock changes: polling just
// before it changes nothing on the screen, polling at it changes something.
TEST_F(TimerBarTest, WakeUpIsTheNextChange) {
  struct Case {
    double allowance;
    double at;
    int stopped;
  };
  for (const Case& c : {Case{40, 36000.0, 0}, Case{25, 36000.3, 0}, Case{60, 36000.95, 0},
                        Case{30, 86380.5, 0}, Case{40, 36000.2, 1}}) {
    SCOPED_TRACE("allowance " + std::to_string(c.allowance) + " at " + std::to_string(c.at));
    start(c.allowance, c.at);
    state.timerStopped = c.stopped;
    double now = c.at;
    updateAt(now);
    int changes = 0;
    for (int step = 0; step < 120; ++step) {
      double wake = state.timerWakeAt;
      ASSERT_GT(wake, now);
      console::Screen before = screen();
      updateAt(std::fmod(wake - 1e-6, 86400));
      ASSERT_TRUE(screen() == before) << "changed before the wake-up at step " << step;
      updateAt(std::fmod(wake, 86400));
      ASSERT_FALSE(screen() == before) << "nothing changed at the wake-up at step " << step
                                       << std::setprecision(17) << ", clock " << wake;
      now = std::fmod(wake, 86400);
      ++changes;
    }
    EXPECT_EQ(changes, 120);
  }
}

}  // namespace
}  // namespace drill::testing
