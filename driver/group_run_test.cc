#include "driver/group_run.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

// DRILLB Reading Comprehension, group D (13, "Word from Context"): five
// questions, key EDCCD, no message before question 1... (section D has message
// 7; the tests give it a file with no pages).
class GroupRunTest : public EngineTest {
 protected:
  void SetUp() override {
    backend().create("MESS2B7", "0\r\n");
    backend().create("SK2B13", questionFile(5, plainField));
    enterGroup("D", 13);
  }
  End runTheGroup() {
    return run([] { runGroup(); });
  }
  // Checks the counts at this point of the script.
  void counts(int taken, int right, int wrong) {
    keys().then([taken, right, wrong] {
      EXPECT_EQ(state.takenCount, taken);
      EXPECT_EQ(state.rightCount, right);
      EXPECT_EQ(state.wrongCount, wrong);
    });
  }
};

TEST_F(GroupRunTest, QuestionScreenWhileTheAnswerIsAwaited) {
  backend().setClock(9 * 3600 + 30 * 60 + 15);
  keys().wait(0);  // one poll: the marker and the clock are drawn
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(snapshot(),
            "01|                    QUESTION 1  Verbal Skill Building: Reading Comprehension\n"
            "02|               \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xAE D. Word from Context      09:30:15\n"
            "07|               S1\n"
            "08|               (A) 1a\n"
            "10|               (B) 1b\n"
            "12|               (C) 1c\n"
            "14|               (D) 1d\n"
            "16|               (E) 1e\n"
            "18|               (P) Pass\n");
  EXPECT_EQ(colours(1), "                    nnnnnnnn n " + std::string(46, 'b'));
  EXPECT_EQ(colours(2),
            "               " + std::string(24, 'n') + "h nn nnnn nnnn nnnnnnn      hhhhhhhh");
  EXPECT_EQ(colours(7), "               hh");
  for (int r : {8, 10, 12, 14, 16}) EXPECT_EQ(colours(r), "               nnn nn") << r;
  EXPECT_EQ(colours(18), "               nnn nnnn");
  EXPECT_EQ(backend().opened, (std::vector<std::string>{"SWITCH", "MESS2B7", "SK2B13"}));
}

// The cursor shows only where an answer is typed: the Y/N questions and the
// second digit of a question number; every other wait hides it.
TEST_F(GroupRunTest, TheCursorShowsOnlyWhereAnAnswerIsTyped) {
  auto cursor = [this](bool shown, const char* where) {
    keys().then([this, shown, where] { EXPECT_EQ(screen().cursorVisible, shown) << where; });
  };
  keys().wait(0);
  cursor(false, "question screen");
  keys().press({"Escape"});
  cursor(true, "quit question");
  keys().press({"N"});
  cursor(false, "question screen after N");
  keys().press({"A"});  // wrong (key E)
  cursor(false, "the explanation's continue prompt");
  keys().press({"Space"});
  cursor(true, "second-try question");
  keys().press({"N"});
  cursor(false, "navigation wait");
  keys().press({"1"});
  cursor(true, "second digit of a question number");
  keys().press({"Enter"});
  cursor(false, "question 1 again");
  keys().press({"A", "Space"});
  cursor(true, "second-try question again");
  keys().press({"Y"});
  cursor(false, "question 1 for its second try");
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
}

TEST_F(GroupRunTest, NavigationWaitAfterAPass) {
  keys().press({"P"});
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(text(22, 16, 16), "No answer given.");
  EXPECT_EQ(colours(18), "               hhhhhhhh");  // blanks in the highlight pair
  EXPECT_EQ(text(24, 77, 3), " 2 ");
  EXPECT_EQ(state.inputMode, 1);
  EXPECT_EQ(state.timerStopped, 1);
}

TEST_F(GroupRunTest, CountingRulesThroughAGroup) {
  // Key: E D C C D.
  keys().press({"e"}).then([this] {
    EXPECT_EQ(text(22, 16, 12), "(E) Correct!");
    EXPECT_TRUE(pairAt(22, 16, 12, kHighlight));
    EXPECT_EQ(backend().beeps, 1);
    EXPECT_EQ(colours(16), "               hhhhhh") << "the answer is marked";
  });
  keys().press({"x"});  // the continue prompt; the correct answer is shown
  counts(1, 1, 0);
  keys().press({"Enter"});  // question 2
  keys().press({"A"}).then([this] {
    EXPECT_EQ(text(22, 16, 10), "(A) Wrong.");
    EXPECT_EQ(backend().tones.back(), (console::MemoryBackend::Tone{50, 6}));
  });
  keys().press({"x", "Y"});  // continue, second try
  counts(2, 1, 1);
  keys().press({"D", "x"});  // right at the second try: reported, not counted
  counts(2, 1, 1);
  keys().press({"Enter"});             // question 3
  keys().press({"B", "x", "Y", "P"});  // wrong, then a pass at the second try
  counts(3, 1, 2);
  keys().press({"Enter", "P"});  // question 4: a pass as first key
  counts(3, 1, 2);
  keys().then([this] { EXPECT_EQ(text(22, 16, 40), "3 Taken:   1 Right  2 Wrong   Score: 33%"); });
  keys().press({"3", "Enter"});  // back to question 3 by number
  keys().press({"C", "x"});      // a new arrival: counted again
  counts(4, 2, 2);
  keys().press({"Enter"});  // question 4 again (it was passed)
  keys().press({"C", "x"});
  counts(5, 3, 2);
  keys().press({"Enter", "D", "x", "Enter"});  // question 5, right; Enter ends the group
  keys().then([this] {
    EXPECT_EQ(text(12, 25, 14), "End of Group D");
    EXPECT_EQ(text(22, 16, 40), "6 Taken:   4 Right  2 Wrong   Score: 67%");
    EXPECT_EQ(text(24, 16, 31), "Hit any key to continue ... ...");
  });
  keys().press({"Left"});
  EXPECT_EQ(runTheGroup(), End::returned);
}

TEST_F(GroupRunTest, UpEndsTheGroupAtOnce) {
  keys().press({"B", "x", "N", "Up"});
  keys().then([this] {
    EXPECT_EQ(snapshot().substr(0, 3), "01|");
    EXPECT_EQ(text(1, 16, 46), " Verbal Skill Building: Reading Comprehension ");
    EXPECT_EQ(text(22, 16, 39), "1 Taken:   0 Right  1 Wrong   Score: 0%");
  });
  keys().press({"Escape", "N"}).then([this] {
    EXPECT_EQ(text(24, 16, 31), "Hit any key to continue ... ...") << "prompt drawn again";
  });
  keys().press({"a"});
  EXPECT_EQ(runTheGroup(), End::returned);
}

TEST_F(GroupRunTest, AfterADeclinedSecondTryTheMarkerRunsAtTheNextQuestion) {
  keys().press({"A", "x", "N", "Enter"});  // wrong, continue, no second try, question 2
  keys().wait(0);
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(text(1, 21, 10), "QUESTION 2");
  EXPECT_EQ(text(2, 16, 25), std::string(24, '\xCD') + "\xAE");
  EXPECT_TRUE(pairAt(2, 40, 1, kHighlight));
}

TEST_F(GroupRunTest, ANewRunOfTheGroupStartsWithThePassUnmarked) {
  keys().press({"P", "Up", "x"});  // pass question 1, end the group, continue
  EXPECT_EQ(runTheGroup(), End::returned);
  keys().wait(0);
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(text(1, 21, 10), "QUESTION 1");
  EXPECT_EQ(text(18, 16, 8), "(P) Pass");
  EXPECT_EQ(colours(18), "               nnn nnnn");
}

TEST_F(GroupRunTest, DeclinedQuitInTheAnswerWaitRestartsTheBar) {
  keys().wait(0).wait(10).press({"Escape"}).then([this] {
    EXPECT_EQ(text(24, 16, 25), "Quit to main menu [Y/N]? ");
  });
  keys().press({"n"}).then([this] {
    EXPECT_EQ(row(23), std::string(80, ' '));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(text(2, 16, 25), std::string(24, '\xCD') + "\xAE");
    EXPECT_EQ(text(8, 16, 6), "(A) 1a") << "the question is not redrawn but stays";
  });
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
}

TEST_F(GroupRunTest, ReturningToQuestionOneShowsTheMessageAndReloadsTheFile) {
  std::string page = "1\r\nPage one\r\n";
  for (int line = 2; line <= 9; ++line) page += "\"\"\r\n";
  backend().create("MESS2B7", page);
  keys().press({"x"});            // the message page
  keys().press({"A", "x", "Y"});  // wrong (key E), second try: no message, no reload
  keys().then([this] {
    EXPECT_EQ(backend().opened, (std::vector<std::string>{"SWITCH", "MESS2B7", "SK2B13"}));
    EXPECT_EQ(text(1, 21, 10), "QUESTION 1");
  });
  keys().press({"E", "x", "Enter"});  // right; to question 2
  keys().press({"P", "Left"});        // pass; question 1 is answered: nothing found
  keys().press({"x"});                // past "No more passed questions."
  keys().press({"1", "Enter"});       // number entry back to question 1
  keys().then([this] { EXPECT_EQ(text(4, 16, 8), "Page one"); });
  keys().press({"x"});
  keys().then([this] {
    EXPECT_EQ(backend().opened,
              (std::vector<std::string>{"SWITCH", "MESS2B7", "SK2B13", "MESS2B7", "SK2B13"}));
    EXPECT_EQ(state.takenCount, 2);
  });
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
}

}  // namespace
}  // namespace drill::testing
