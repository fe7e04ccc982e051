/*
 * Checks the score arithmetic on its own, then the status line as it appears on the screen. The
 * screen cases write the counts straight into the shared state and read row 22 back, so no answer
 * has to be judged first.
 */
#include "judging/judge.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class JudgeTest : public EngineTest {
 protected:
  void SetUp() override {
    enterGroup("C", 1);
    con().clearScreen();
  }
};

TEST(Score, RoundsHalvesUpExactly) {
  struct Case {
    int right, taken, percent;
  };
  // The last two cases sit on either side of a half: 1 of 200 gives 400 / 400 = 1, while 1 of 201
  // gives 401 / 402 = 0.
  for (const Case& c : {Case{2, 3, 67}, Case{1, 3, 33}, Case{1, 8, 13}, Case{0, 5, 0},
                        Case{7, 7, 100}, Case{21, 40, 53}, Case{1, 200, 1}, Case{1, 201, 0}}) {
    EXPECT_EQ(scorePercent(c.right, c.taken), c.percent) << c.right << " of " << c.taken;
  }
}

TEST_F(JudgeTest, StatusLine) {
  struct Case {
    int taken, right, wrong;
    const char* text;  // row 22 from column 16
  };
  for (const Case& c : {Case{3, 2, 1, "3 Taken:   2 Right  1 Wrong   Score: 67%"},
                        // A two-digit right count pushes "Wrong   " into column 46, where the
                        // score then starts.
                        Case{12, 10, 2, "12 Taken:  10 Right  2 Wrong  Score: 83%"},
                        Case{1, 0, 1, "1 Taken:   0 Right  1 Wrong   Score: 0%"}}) {
    // Without clearing, the colon of "12 Taken:" would stay in column 24 when the shorter "1
    // Taken:" follows.
    con().clearScreen();
    state.takenCount = c.taken;
    state.rightCount = c.right;
    state.wrongCount = c.wrong;
    drawStatusLine();
    std::string expected = c.text;
    EXPECT_EQ(text(22, 16, static_cast<int>(expected.size())), expected);
    EXPECT_TRUE(pairAt(22, 1, 80, kNormal));
  }
  // Nothing taken: the words, and rows 23 and 24 cleared.
  con().locate(23, 1);
  // Row 23 is filled first, since on a blank row the clearing could not be told from doing
  // nothing.
  con().print(std::string(80, 'x'), false);
  state.takenCount = 0;
  drawStatusLine();
  EXPECT_EQ(text(22, 16, 16), "No answer given.");
  EXPECT_EQ(row(23), std::string(80, ' '));
}

}  // namespace
}  // namespace drill::testing
