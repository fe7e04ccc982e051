// The passed-question searches of the navigation wait: the nearest passed or
// unanswered question after or before the current one, and the message when
// there is none in that direction.
#include "input/passed_nav.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

const std::string kNoMore = "No more passed questions.  Hit any key to continue ... ...";

class PassedNavTest : public EngineTest {
 protected:
  // A DRILLA group of nine questions whose answers so far are `given`, one
  // character per question ("-" not reached, "P" passed), at question `current`.
  void prepare(const std::string& given, int current) {
    use(drillaEdition());
    enterGroup("A", 3);
    for (int q = 1; q <= 9; ++q) state.givenAnswer[q] = given.substr(q - 1, 1);
    state.questionNumber = current;
    state.takenCount = 6;
    state.rightCount = 4;
    state.wrongCount = 2;
    con().locate(24, 1);
    con().print(std::string(80, '#'), false);
  }

  void expectMessage() {
    EXPECT_EQ(row(24), std::string(15, ' ') + kNoMore + std::string(65 - kNoMore.size(), ' '));
    EXPECT_TRUE(pairAt(24, 1, 15, kNormal));
    EXPECT_TRUE(pairAt(24, 16, static_cast<int>(kNoMore.size()), kHighlight));
  }
};

TEST_F(PassedNavTest, Searches) {
  struct Case {
    std::string given;
    int current;
    bool forward;
    int found;  // 0: none in that direction
  };
  const std::vector<Case> cases = {
      {"ABCPAB---", 6, true, 7},  {"ABCPAB---", 6, false, 4},
      {"PPAAAAPPA", 5, true, 7},  {"PPAAAAPPA", 5, false, 2},  // the nearest one
      {"-AAAAAAAA", 2, false, 1}, {"AAAAAAAA-", 8, true, 9},
      {"AAAAPAAAA", 5, true, 0},  {"AAAAPAAAA", 5, false, 0},  // never the current one
      {"---------", 9, true, 0},  {"---------", 1, false, 0},  // no wrapping round
      {"AAACAAAAA", 6, false, 0},                              // passed once, answered since
      {"PABCDEAB-", 9, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given + " at " + std::to_string(c.current) + (c.forward ? " Right" : " Left"));
    prepare(c.given, c.current);
    state.choiceTried[16][4] = 1;  // a pass once given is no longer a pass
    if (c.found == 0) keys().press({"Space"});
    bool found = false;
    ASSERT_EQ(run([&] { found = c.forward ? goToNextPassed() : goToLastPassed(); }), End::returned);
    EXPECT_TRUE(backend().scriptDone());
    EXPECT_EQ(found, c.found != 0);
    for (int q = 1; q <= 9; ++q) EXPECT_EQ(state.givenAnswer[q], c.given.substr(q - 1, 1));
    EXPECT_EQ(state.takenCount, 6);
    EXPECT_EQ(state.rightCount + state.wrongCount, 6);
    EXPECT_TRUE(backend().tones.empty());
    if (c.found != 0) {
      EXPECT_EQ(state.questionNumber, c.found - 1);
      std::string field = console::numberText(c.found) + " ";
      EXPECT_EQ(text(24, 77, 3), field);
      EXPECT_TRUE(pairAt(24, 77, 3, kBar));
      EXPECT_EQ(backend().polls, 0);
    } else {
      EXPECT_EQ(state.questionNumber, c.current);
      expectMessage();
      EXPECT_EQ(backend().polls, 1);
    }
  }
}

TEST_F(PassedNavTest, EscapeThenNoShowsTheMessageAgain) {
  prepare("AAAAAAAAA", 5);
  keys()
      .press({"Escape"})
      .then([&] { EXPECT_EQ(text(24, 16, 25), "Quit to main menu [Y/N]? "); })
      .press({"N"})
      .then([&] { expectMessage(); })
      .press({"Enter"});
  bool found = true;
  ASSERT_EQ(run([&] { found = goToNextPassed(); }), End::returned);
  EXPECT_FALSE(found);
  EXPECT_TRUE(backend().scriptDone());
  EXPECT_EQ(state.questionNumber, 5);
  expectMessage();
  // The normal pair is in effect again.
  con().locate(24, 79);
  con().print("x", false);
  EXPECT_TRUE(pairAt(24, 79, 1, kNormal));
}

}  // namespace
}  // namespace drill::testing
