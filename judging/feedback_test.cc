/*
 * Plays a group through runGroup with scripted keys and reads the result off the screen, the
 * colours, the tones and the counters. The runs stop when the script is used up, so scriptEnded is
 * the expected end and the last screen shows where the code was waiting. Functions attached with
 * then inspect the screen between keys. The answers go to question 1, whose right letter is B.
 */
#include "judging/feedback.h"

#include "driver/group_run.h"
#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

// DRILLA Vocabulary, group A: key B E A B D A A A B; question 1's answer is B.
class FeedbackTest : public EngineTest {
 protected:
  void SetUp() override {
    use(drillaEdition());
    backend().create("MESS2A6", "0\r\n");
    // Field 7 of question 1 is the hint; 240 characters at 40 a row fill rows 17 to 22, right down
    // to the rule on row 23.
    backend().create("VRB2A1", questionFile(9, [](int q, int f) {
                       if (q == 1 && f == 7)
                         return std::string(240, 'h');  // a hint of six full rows
                       return plainField(q, f);
                     }));
    enterGroup("A", 1);
  }
  End runTheGroup() {
    return run([] { runGroup(); });
  }
};

TEST_F(FeedbackTest, AfterAWrongFirstAnswer) {
  keys().press({"C"}).then([this] {
    EXPECT_EQ(text(24, 16, 31), "Hit any key to continue ... ...");
    // drawTimerBar fills columns 16 to 39, and the marker at zero elapsed time stands in column
    // 40, hence 24 bar cells and one marker.
    EXPECT_EQ(text(2, 16, 25), std::string(24, '\xCD') + "\xAE") << "the bar drawn full again";
  });
  keys().press({"x"});
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(snapshot(),
            "01|                    QUESTION 1            Verbal Skill Building: Vocabulary\n"
            "02|                                         Group A\n"
            "07|               S1\n"
            "09|               EXPLANATION OF INCORRECT ANSWER  C :\n"
            "10|               X1c\n"
            "16|               HINT:\n"
            "17|               " +
                std::string(40, 'h') +
                "\n"
                "18|               " +
                std::string(40, 'h') +
                "\n"
                "19|               " +
                std::string(40, 'h') +
                "\n"
                "20|               " +
                std::string(40, 'h') +
                "\n"
                "21|               " +
                std::string(40, 'h') +
                "\n"
                "22|               " +
                std::string(40, 'h') +
                "\n"
                "23|" +
                std::string(80, '\xC4') +
                "\n"
                "24|               Try this question again [Y/N]?  N\n");
  EXPECT_EQ(colours(9), "               nnnnnnnnnnn nn nnnnnnnnn nnnnnn bbbn");
  // The heading's 32 characters start at column 16, so the letter field begins at 48; its blanks
  // carry the bar pair too.
  EXPECT_TRUE(pairAt(9, 48, 3, kBar));
  EXPECT_TRUE(pairAt(10, 16, 3, kHighlight));
  EXPECT_TRUE(pairAt(17, 16, 40, kHighlight));
  EXPECT_TRUE(pairAt(24, 16, 31, kHighlight));
  EXPECT_TRUE(pairAt(24, 47, 3, kBar));
}

TEST_F(FeedbackTest, AfterARightFirstAnswer) {
  keys().press({"B", "x"});
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(text(16, 16, 19), "CORRECT ANSWER  B :");
  EXPECT_TRUE(pairAt(16, 31, 3, kBar));
  EXPECT_EQ(text(17, 16, 3), "X1b");
  EXPECT_TRUE(pairAt(17, 16, 3, kHighlight));
  // A right answer skips explainWrongAnswer, so nothing stands between the stem and the answer
  // heading.
  for (int r = 8; r <= 15; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  // The navigation wait follows at once.
  EXPECT_EQ(text(22, 16, 41), "1 Taken:   1 Right  0 Wrong   Score: 100%");
  EXPECT_EQ(text(24, 61, 16), "] Next question:");
}

TEST_F(FeedbackTest, FiveWrongAnswersEndWithTheCorrectAnswer) {
  // Each wrong letter takes three keys: the letter, x to pass the report, Y to try again.
  for (const char* letter : {"A", "C", "D", "E"}) keys().press({letter, "x", "Y"});
  // The four wrong letters are used up, so A is given again; a repeat still counts as the fifth
  // attempt, after which no retry is offered.
  keys().press({"A", "x"});
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(state.attemptCount, 5);
  EXPECT_EQ(text(9, 16, 36), "EXPLANATION OF INCORRECT ANSWER  A :");
  EXPECT_EQ(text(10, 16, 3), "X1a");
  EXPECT_EQ(text(16, 16, 19), "CORRECT ANSWER  B :");
  EXPECT_EQ(text(17, 16, 3), "X1b");
  EXPECT_EQ(text(22, 16, 39), "1 Taken:   0 Right  1 Wrong   Score: 0%");
}

TEST_F(FeedbackTest, RightAtTheThirdTryCountsTheFirstWrong) {
  keys().press({"A", "x", "y", "C", "x", "Y"}).then([this] {
    EXPECT_EQ(colours(8), "               hhhhhh");   // A tried
    EXPECT_EQ(colours(10), "               nnn nn");  // B not yet
    EXPECT_EQ(colours(12), "               hhhhhh");  // C given last
    EXPECT_EQ(colours(18), "               nnn nnnn");
  });
  keys().press({"B", "x"});
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(text(16, 16, 19), "CORRECT ANSWER  B :");
  // The first answer, A, has already settled the score, so the later B adds nothing to rightCount.
  EXPECT_EQ(state.rightCount, 0);
  EXPECT_EQ(state.wrongCount, 1);
  EXPECT_EQ(state.takenCount, 1);
}

TEST_F(FeedbackTest, RetryKeys) {
  struct Case {
    const char* key;
    const char* outcome;  // "retry", "done", or "" (clicked, still waiting)
  };
  for (const Case& c :
       {Case{"Y", "retry"}, Case{"y", "retry"}, Case{"N", "done"}, Case{"n", "done"},
        Case{"Enter", "done"}, Case{"x", ""}, Case{"Left", ""}, Case{"Space", ""}}) {
    SCOPED_TRACE(c.key);
    // GoogleTest calls SetUp once per test, so the loop calls it again to give every key a new
    // group.
    SetUp();
    keys().press({"A", "x", c.key});
    keys().wait(0);
    EXPECT_EQ(runTheGroup(), End::scriptEnded);
    std::string outcome = "";
    // The outcome is told from row 24: the navigation prompt, an empty row with the stem above it,
    // or the retry question still standing.
    if (text(24, 61, 16) == "] Next question:") {
      outcome = "done";  // the navigation wait, on to question 2
      EXPECT_EQ(text(24, 77, 3), " 2 ");
    } else if (text(7, 16, 2) == "S1" && row(24) == std::string(80, ' ')) {
      outcome = "retry";  // the question again, the timer running
      EXPECT_EQ(text(2, 16, 25), std::string(24, '\xCD') + "\xAE");
      EXPECT_EQ(colours(8), "               hhhhhh") << "A marked as tried";
    } else {
      EXPECT_EQ(text(24, 16, 30), "Try this question again [Y/N]?");
    }
    EXPECT_EQ(outcome, c.outcome);
    // A key that is taken leaves one tone in all; the click of a refused key makes it two.
    EXPECT_EQ(backend().tones.size(), std::string(c.outcome).empty() ? 2u : 1u);
  }
}

TEST_F(FeedbackTest, EscapeAtTheContinuePromptAndAtTheRetryQuestion) {
  keys().press({"A", "Escape", "N"}).then([this] {
    EXPECT_EQ(text(24, 16, 31), "Hit any key to continue ... ...");
    EXPECT_EQ(text(22, 16, 10), "(A) Wrong.") << "the report stays";
  });
  keys().press({"x", "Escape", "n"}).then([this] {
    EXPECT_EQ(row(23), std::string(80, '\xC4'));
    EXPECT_EQ(text(24, 16, 34), "Try this question again [Y/N]?  N ");
  });
  // With the retry question back, this N declines the retry, whereas the earlier n declined
  // quitting; the run then goes on to the navigation wait.
  keys().press({"N"});
  EXPECT_EQ(runTheGroup(), End::scriptEnded);
  EXPECT_EQ(state.inputMode, 1);
}

}  // namespace
}  // namespace drill::testing
