// Drawing question texts in the 40-column text column: the bottom-aligned stem,
// the choices and their run-on rows, the highlight rule, the top-aligned hint
// and explanation blocks, and the answer mark redrawn after a key.
#include "screen/text_render.h"

#include "screen/colours.h"
#include "tests/support/engine_fixture.h"

namespace drill::testing {
namespace {

// A text of `n` characters in which every character tells its position.
std::string numbered(int n, char first = '(') {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('!' + (i * 7 + i / 40) % 90);
  if (n > 0) out[0] = first;
  return out;
}

class TextRenderTest : public EngineTest {
 protected:
  void SetUp() override {
    use(drillbEdition());
    enterGroup("C", 1);
    state.questionNumber = 3;
    for (int f = 1; f <= 12; ++f) state.questionText[f][3] = plainField(3, f);
    // Every row full of '#' in the bar pair, so that each written cell shows.
    con().setColours(kBar.fg, kBar.bg);
    for (int r = 1; r <= 25; ++r) {
      con().locate(r, 1);
      con().print(std::string(80, '#'), false);
    }
    setNormalPair();
  }

  bool untouched(int r) const { return row(r) == std::string(80, '#') && pairAt(r, 1, 80, kBar); }

  // Row r holds a cleared 56-column stretch with `slice` from column 16 in `pair`.
  void expectTextRow(int r, const std::string& slice, Pair pair) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(row(r), std::string(15, ' ') + slice + std::string(41 - slice.size(), ' ') +
                          std::string(24, '#'));
    EXPECT_TRUE(pairAt(r, 1, 15, kNormal));
    EXPECT_TRUE(pairAt(r, 16, static_cast<int>(slice.size()), pair));
    EXPECT_TRUE(pairAt(r, 16 + static_cast<int>(slice.size()), 41 - static_cast<int>(slice.size()),
                       kNormal));
  }
};

TEST_F(TextRenderTest, StemIsBottomAlignedOnRowsThreeToSeven) {
  struct Case {
    int length;
    char first;
    int firstRow;  // rows firstRow to 7 hold the slices; rows above are untouched
  };
  for (const Case& c : {Case{1, 'x', 7}, Case{40, 'x', 7}, Case{41, 'x', 6}, Case{85, 'x', 5},
                        Case{100, '(', 5}, Case{200, 'x', 3}, Case{250, 'x', 3}}) {
    SCOPED_TRACE("stem of " + std::to_string(c.length));
    SetUp();
    std::string stem = numbered(c.length, c.first);
    state.questionText[1][3] = stem;
    drawQuestionField(1, 2, Align::bottom);
    EXPECT_EQ(state.highlightAll, 0);
    for (int r = 1; r < c.firstRow; ++r) EXPECT_TRUE(untouched(r)) << "row " << r;
    for (int r = c.firstRow; r <= 7; ++r) {
      expectTextRow(r, stem.substr(static_cast<std::size_t>(r - c.firstRow) * 40, 40), kHighlight);
    }
    EXPECT_TRUE(untouched(8));
  }
}

TEST_F(TextRenderTest, EmptyStemDrawsNothing) {
  state.questionText[1][3] = "";
  console::Screen before = screen();
  drawQuestionField(1, 2, Align::bottom);
  EXPECT_TRUE(screen() == before);
}

TEST_F(TextRenderTest, ChoicesTakeOneRowPerSliceAndRunOn) {
  std::string a = numbered(100, '(');
  std::string b = "(B) " + numbered(41, 'b');  // 45 characters
  state.questionText[2][3] = a;
  state.questionText[3][3] = b;
  drawChoice(3);
  EXPECT_EQ(row(10), std::string(15, ' ') + b.substr(0, 40) + std::string(25, '#'));
  EXPECT_EQ(row(11), std::string(15, ' ') + b.substr(40) + std::string(60, '#'));
  EXPECT_TRUE(pairAt(10, 1, 55, kNormal));
  EXPECT_TRUE(untouched(9) && untouched(12));

  // Choice A of 100 characters takes a third row, row 10, which choice B,
  // drawn next, prints over only as far as its own first slice.
  SetUp();
  state.questionText[2][3] = a;
  state.questionText[3][3] = "(B) short";
  drawQuestion();
  EXPECT_EQ(text(8, 16, 40), a.substr(0, 40));
  EXPECT_EQ(text(9, 16, 40), a.substr(40, 40));
  EXPECT_EQ(text(10, 1, 35), std::string(15, ' ') + "(B) short" + a.substr(89, 11));
  EXPECT_EQ(text(10, 36, 45), std::string(45, '#'));
  EXPECT_EQ(row(11), std::string(80, '#'));
  EXPECT_EQ(text(18, 1, 23), std::string(15, '#') + "(P) Pass");
}

TEST_F(TextRenderTest, HugeChoiceIsNeverDrawnPastRowTwentyFour) {
  for (int field : {2, 6}) {
    SetUp();
    std::string huge = numbered(2000, '(');
    state.questionText[field][3] = huge;
    drawChoice(field);
    int firstRow = 2 * field + 4;
    for (int r = firstRow; r <= 24; ++r) {
      EXPECT_EQ(text(r, 16, 40), huge.substr(static_cast<std::size_t>(r - firstRow) * 40, 40));
    }
    EXPECT_TRUE(untouched(25));
    EXPECT_TRUE(untouched(firstRow - 1));
  }
}

TEST_F(TextRenderTest, HighlightRule) {
  struct Case {
    std::string text;
    std::string given;
    int tried;  // choice number marked as tried, 0 none
    int all;    // highlightAll
    bool highlighted;
  };
  const std::vector<Case> cases = {
      {"(A) one", "-", 0, 0, false},
      {"(A) one", "A", 0, 0, true},   // the given answer
      {"(A) one", "B", 1, 0, true},   // tried before
      {"(A) one", "B", 2, 0, false},  // another choice tried
      {"(C) in field 2", "C", 0, 0, true},
      {"(P) Pass", "A", 16, 0, true},
      {"(-) not yet", "-", 0, 0, true},  // the given answer while unanswered
      {"(-) not yet", "A", 0, 0, false},
      {"(a) lower", "-", 1, 0, false},  // a lower-case letter is never a tried mark
      {"(a) lower", "a", 0, 0, true},
      {"(A", "A", 0, 0, false},  // too short to hold "(A)"
      {"(A", "-", 1, 0, true},
      {"(F) six", "-", 6, 0, false},  // only A to E and P have tried marks
      {"(", "-", 0, 0, false},
      {"", "-", 0, 0, false},
      {"A) one", "A", 1, 0, false},
      {" (A) one", "A", 1, 0, false},
      {"plain", "-", 0, 1, true},  // highlightAll
      {"(A) one", "-", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" given " + c.given + " tried " + std::to_string(c.tried) +
                 " all " + std::to_string(c.all));
    SetUp();
    state.givenAnswer[3] = c.given;
    if (c.tried > 0) state.choiceTried[c.tried][3] = 1;
    state.highlightAll = c.all;
    state.drawText = c.text + numbered(60, ' ');  // two slices: both take the same pair
    con().locate(5, 1);
    drawSlice(1);
    con().locate(6, 1);
    drawSlice(2);
    Pair pair = c.highlighted ? kHighlight : kNormal;
    EXPECT_TRUE(pairAt(5, 1, 15, kNormal));
    EXPECT_TRUE(pairAt(5, 16, 40, pair));
    EXPECT_TRUE(pairAt(6, 16, static_cast<int>(state.drawText.size()) - 40, pair));
    // Printing goes on in the normal pair.
    con().print("z", false);
    EXPECT_TRUE(pairAt(6, static_cast<int>(state.drawText.size()) - 24, 1, kNormal));
  }
}

TEST_F(TextRenderTest, TopBlocksClearSixRows) {
  // An empty explanation blanks rows 10 to 15 in columns 1 to 56.
  state.explainedChoice = 2;
  state.questionText[9][3] = "";
  state.highlightAll = 1;
  drawExplanation(9);
  state.highlightAll = 0;
  for (int r = 10; r <= 15; ++r) expectTextRow(r, "", kHighlight);
  EXPECT_TRUE(untouched(9) && untouched(16));

  // A hint of 240 characters fills rows 17 to 22; beyond 240 nothing shows.
  for (int length : {240, 300}) {
    SetUp();
    std::string hint = numbered(length, 'h');
    state.questionText[7][3] = hint;
    state.highlightAll = 1;
    drawQuestionField(7, 16, Align::top);
    state.highlightAll = 0;
    for (int r = 17; r <= 22; ++r) {
      expectTextRow(r, hint.substr(static_cast<std::size_t>(r - 17) * 40, 40), kHighlight);
    }
    EXPECT_TRUE(untouched(16) && untouched(23));
  }

  // A short explanation under row 16, its other rows cleared.
  SetUp();
  state.explainedChoice = 5;
  state.highlightAll = 1;
  drawExplanation(16);
  state.highlightAll = 0;
  expectTextRow(17, plainField(3, 12), kHighlight);
  for (int r = 18; r <= 22; ++r) expectTextRow(r, "", kHighlight);
}

TEST_F(TextRenderTest, RedrawAnswerMark) {
  drawQuestion();
  EXPECT_TRUE(pairAt(18, 16, 8, kNormal));
  // First answer C: choice C is drawn again, highlighted; nothing else changes.
  state.givenAnswer[3] = "C";
  state.choiceTried[3][3] = 1;
  console::Screen before = screen();
  redrawAnswerMark();
  EXPECT_TRUE(pairAt(12, 16, 6, kHighlight));
  for (int r = 1; r <= 25; ++r) {
    if (r != 12) {
      EXPECT_EQ(row(r), before.rowText(r)) << "row " << r;
    }
  }
  EXPECT_TRUE(pairAt(8, 16, 6, kNormal));

  // A second try with A: the redrawn screen marks A and C, the pass line stays normal.
  state.givenAnswer[3] = "A";
  state.choiceTried[1][3] = 1;
  drawQuestion();
  EXPECT_TRUE(pairAt(8, 16, 6, kHighlight));
  EXPECT_TRUE(pairAt(10, 16, 6, kNormal));
  EXPECT_TRUE(pairAt(12, 16, 6, kHighlight));
  EXPECT_TRUE(pairAt(18, 16, 8, kNormal));

  // A pass: the pass line shows highlighted, and stays so once tried.
  state.givenAnswer[3] = "P";
  state.choiceTried[16][3] = 1;
  redrawAnswerMark();
  EXPECT_TRUE(pairAt(18, 16, 8, kHighlight));
  state.givenAnswer[3] = "B";
  drawQuestion();
  EXPECT_TRUE(pairAt(18, 16, 8, kHighlight));
  EXPECT_TRUE(pairAt(10, 16, 6, kHighlight));

  // Before any answer there is no mark to draw.
  SetUp();
  state.givenAnswer[3] = "-";
  before = screen();
  redrawAnswerMark();
  EXPECT_TRUE(screen() == before);
}

}  // namespace
}  // namespace drill::testing
