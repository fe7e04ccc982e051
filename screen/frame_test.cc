/*
 * Draws single screen elements and reads back their characters, colour pairs and cursor position.
 * The tests put known content on the screen or values in the state first, so that both what a
 * routine writes and what it must leave alone can be seen.
 */
#include "screen/frame.h"

#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

class FrameTest : public EngineTest {};

TEST_F(FrameTest, NavigationLine) {
  enterGroup("C", 1);  // 18 questions
  // The questions are picked for the width of the field: 9 leads to the two-digit 10, and 18 wraps
  // to the one-digit 1.
  for (auto [question, next, field] :
       {std::tuple{3, 4, std::string(" 4 ")}, std::tuple{9, 10, std::string(" 10 ")},
        std::tuple{17, 18, std::string(" 18 ")}, std::tuple{18, 1, std::string(" 1 ")}}) {
    con().clearScreen();
    // A mark in column 80 shows how far the field reaches: " 4 " ends in column 79 and leaves it,
    // " 10 " covers it.
    con().locate(24, 80);
    con().print("x", false);
    state.questionNumber = question;
    drawNavigationLine();
    EXPECT_EQ(state.nextQuestion, next);
    EXPECT_EQ(row(23), std::string(80, '\xC4'));
    EXPECT_TRUE(pairAt(23, 1, 80, kHighlight));
    EXPECT_EQ(text(24, 1, 76),
              " [\x1B] Last passed   [\x1A] Next passed   [\x18] End of group   "
              "[\x11\xC4\xD9] Next question:");
    EXPECT_TRUE(pairAt(24, 2, 75, kHighlight));
    EXPECT_EQ(text(24, 77, static_cast<int>(field.size())), field);
    EXPECT_TRUE(pairAt(24, 77, static_cast<int>(field.size()), kBar));
    if (field.size() == 3) {
      EXPECT_EQ(text(24, 80, 1), "x") << "column 80 keeps what was there";
    }
  }
}

TEST_F(FrameTest, QuestionHeaderPlacesTheTitleBarBySection) {
  struct Case {
    const Edition* edition;
    const char* letter;
    int group;
    int barColumn;
    int barEnd;
    const char* label;
  };
  // Each program is tried with both of its sections, since section and program together decide the
  // bar's column, its length and the form of the group label. For section D the bar runs from
  // column 32 to 77, the 46 characters of the title with its leading and trailing blank.
  for (const Case& c : {Case{&drillbEdition(), "C", 1, 45, 76, "A. Function"},
                        Case{&drillbEdition(), "D", 12, 32, 77, "C. Inference"},
                        Case{&drillaEdition(), "A", 1, 42, 76, "Group A"},
                        Case{&drillaEdition(), "B", 16, 32, 75, "Group G"}}) {
    SCOPED_TRACE(c.letter);
    use(*c.edition);
    enterGroup(c.letter, c.group);
    drawQuestionHeader();
    EXPECT_EQ(text(1, c.barColumn, c.barEnd - c.barColumn + 1), " " + state.sectionTitle);
    EXPECT_TRUE(pairAt(1, c.barColumn, c.barEnd - c.barColumn + 1, kBar));
    EXPECT_TRUE(pairAt(1, c.barEnd + 1, 80 - c.barEnd, kNormal));
    EXPECT_EQ(text(2, 42, static_cast<int>(std::string(c.label).size())), c.label);
    EXPECT_TRUE(pairAt(2, 1, 80, kNormal));
  }
}

TEST_F(FrameTest, QuestionLabelAndItsTrailingBlankOverTheBar) {
  // Section D is used because its bar starts in column 32, the last column of a label with a
  // two-digit number.
  enterGroup("D", 11);
  drawQuestionHeader();
  state.questionNumber = 12;
  drawQuestionLabel();
  EXPECT_EQ(text(1, 21, 12), "QUESTION 12 ");
  // In Reading Comprehension the label's trailing blank lands on the bar's
  // first cell, in the normal pair.
  EXPECT_TRUE(pairAt(1, 21, 12, kNormal));
  EXPECT_TRUE(pairAt(1, 33, 45, kBar));
  // The label is printed with a line end, which takes the cursor to the start of row 2.
  EXPECT_EQ(screen().cursorRow, 2);
  EXPECT_EQ(screen().cursorCol, 1);
}

TEST_F(FrameTest, ClearBottomRowsLeavesTheRestAlone) {
  startWith("C\r\n");
  for (int r = 1; r <= 24; ++r) {
    con().locate(r, 1);
    // Each row gets its own letter, so a scroll or a shifted row would change the snapshot.
    con().print(std::string(80, char('a' + r)), false);
  }
  std::string before = snapshot();
  clearBottomRows();
  std::string after = snapshot();
  // The expected snapshot is the earlier one cut off where row 23 begins: rows 1 to 22 must be
  // unchanged, and the blanked rows add nothing.
  EXPECT_EQ(after, before.substr(0, before.find("23|")));
}

}  // namespace
}  // namespace drill::testing
